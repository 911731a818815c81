package com.lumivale.pebblequest;

/**
 * The message channel between the game and the app's Java part. Every message is one JSON
 * envelope {"calling_method_name": NAME, "calling_method_params": BODY}. The game's
 * requests arrive in fromNative on the rendering thread; the Java part answers with
 * nativeReceive, from any thread.
 */
public final class GameBridge {
    /** What the Java part does with the game's requests (log-in, store, ads). */
    public interface Listener {
        void onMessage(String envelope);
    }

    private static volatile Listener listener;

    private GameBridge() {}

    public static void setListener(Listener l) {
        listener = l;
    }

    /** Called by the game. */
    static void fromNative(String envelope) {
        Listener l = listener;
        if (l != null) l.onMessage(envelope);
    }

    /** A message for the game: handled by the scene on screen during the next frame. */
    public static native void nativeReceive(String envelope);
}
