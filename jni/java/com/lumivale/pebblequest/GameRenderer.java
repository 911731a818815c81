package com.lumivale.pebblequest;

/**
 * The game's entry points for the thread that renders. On a phone a GLSurfaceView.Renderer
 * calls nativeInit from onSurfaceCreated/onSurfaceChanged and nativeRender from onDrawFrame,
 * and the activity forwards its touches here; every call must come from that one thread.
 */
public final class GameRenderer {
    private GameRenderer() {}

    /** Where the game keeps its store; call before nativeInit (a phone passes getFilesDir()). */
    public static native void nativeSetWritablePath(String dir);

    /** A directory searched for pictures, sounds and levels; call before nativeInit. */
    public static native void nativeAddSearchPath(String dir);

    /** The drawing surface exists; the first call starts the game, later ones do nothing. */
    public static native void nativeInit(int widthPixels, int heightPixels);

    /** One frame; seconds since the previous one (clamped to 0.25). */
    public static native void nativeRender(float seconds);

    /** A finger: phase 0 down, 1 move, 2 up, 3 cancel; pixels from the top left. */
    public static native void nativeTouch(int phase, int id, float xPixels, float yPixels);

    /** The activity's onPause: frames stop, messages wait. */
    public static native void nativeOnPause();

    /** The activity's onResume. */
    public static native void nativeOnResume();
}
