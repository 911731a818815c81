package com.lumivale.pebblequest;

/** Test-only natives of the JVM test's copy of the library (tests/jni/JniTestHooks.cpp). */
final class JniTestHooks {
    private JniTestHooks() {}

    static native void runStoreScene();
    static native boolean openStore();
    static native float[] productButtonPixel(int tag);
    static native String facebookID();
    static native int moves();
    static native void quit(int status);
}
