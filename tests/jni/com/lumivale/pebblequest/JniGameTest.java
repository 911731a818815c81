package com.lumivale.pebblequest;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.ConcurrentLinkedQueue;

/**
 * Loads the game's JNI library into this JVM and plays the Java part's side of a log-in and
 * a purchase: the game's requests arrive through GameBridge.fromNative, the answers go back
 * through GameBridge.nativeReceive (the log-in from another thread), frames run through
 * GameRenderer. Usage: JniGameTest LIBRARY WRITABLE_DIR. Exit status 0 when every check held.
 *
 * Every run starts from an empty WRITABLE_DIR: the game's store must not carry a log-in
 * from an earlier run (the home scene restores it once its pictures have loaded, which
 * happens within the first frames or not depending on the machine's load).
 */
public final class JniGameTest {
    private static final ConcurrentLinkedQueue<String> outgoing = new ConcurrentLinkedQueue<>();
    private static final List<String> failures = new ArrayList<>();

    private static String envelope(String body) {
        return "{\"calling_method_name\":\"ReceiveSelector\",\"calling_method_params\":" + body + "}";
    }

    private static void check(boolean ok, String what) {
        if (!ok) failures.add(what);
        System.out.println((ok ? "ok   " : "FAIL ") + what);
    }

    private static void emptyDirectory(String dir) throws IOException {
        Path root = Paths.get(dir);
        if (Files.exists(root)) {
            try (var paths = Files.walk(root)) {
                for (Path p : (Iterable<Path>) paths.sorted(Comparator.reverseOrder())::iterator) Files.delete(p);
            }
        }
        Files.createDirectories(root);
    }

    private static void frames(int n) {
        for (int i = 0; i < n; i++) GameRenderer.nativeRender(1.0f / 30);
    }

    private static List<String> takeOutgoing() {
        List<String> out = new ArrayList<>();
        for (String s; (s = outgoing.poll()) != null; ) out.add(s);
        return out;
    }

    public static void main(String[] args) throws Exception {
        emptyDirectory(args[1]);
        System.load(args[0]);
        GameBridge.setListener(outgoing::add);
        GameRenderer.nativeSetWritablePath(args[1]);
        GameRenderer.nativeInit(640, 960);
        GameRenderer.nativeInit(1280, 1920);  // a re-created surface: ignored
        frames(10);

        JniTestHooks.runStoreScene();
        frames(2);

        // The Java part answers a log-in from its own thread.
        Thread host = new Thread(() -> GameBridge.nativeReceive(envelope(
            "{\"action\":\"login_facebook\",\"id\":\"5005\",\"accessToken\":\"EAAB-jvm\",\"name\":\"Zo\u00eb \ud83d\ude00\"}")));
        host.start();
        host.join();
        String before = JniTestHooks.facebookID();
        check(before.isEmpty(), "the log-in waits for the next frame (Facebook id before it: '" + before + "')");
        frames(1);
        String after = JniTestHooks.facebookID();
        check("5005".equals(after), "log-in delivered to the scene on screen (Facebook id: '" + after + "')");

        // What the Java part must never be able to do: crash the game with a bad message.
        GameBridge.nativeReceive(null);
        GameBridge.nativeReceive("not json");
        GameBridge.nativeReceive("{\"calling_method_name\":\"ReceiveSelector\",\"calling_method_params\":"
            + "[".repeat(100000) + "]".repeat(100000) + "}");
        GameBridge.nativeReceive("{\"calling_method_name\":\"ReceiveSelector\",\"calling_method_params\":"
            + "{\"x\":" + "[".repeat(5000) + "]".repeat(5000) + "}}");
        GameBridge.nativeReceive(envelope("{\"action\":\"buy_item\",\"id\":{\"x\":1}}"));
        GameBridge.nativeReceive(envelope("{\"action\":\"login_facebook\",\"id\":\"x\ud800\"}"));
        frames(2);
        check(JniTestHooks.moves() == 0, "malformed messages change nothing (moves: " + JniTestHooks.moves() + ")");

        check(JniTestHooks.openStore(), "store opened");
        frames(1);
        List<String> sent = takeOutgoing();
        check(sent.equals(List.of(envelope("{\"action\":\"{\\\"name\\\":\\\"loading_shop\\\"}\"}"))),
              "one loading_shop request: " + sent);

        GameBridge.nativeReceive(envelope("{\"action\":\"loading_shop\",\"products\":["
            + "{\"name\":\"Hammers\",\"id\":\"com.lumivale.pebblequest.hammer\",\"price\":\"0.99\"},"
            + "{\"name\":\"Moves\",\"id\":\"com.lumivale.pebblequest.move\",\"price\":99},"
            + "{\"name\":\"Lives\",\"id\":\"com.lumivale.pebblequest.life\",\"price\":\"1.99\"}]}"));
        frames(1);
        float[] middle = JniTestHooks.productButtonPixel(2);
        check(middle != null, "product buttons built");
        if (middle != null) {
            GameRenderer.nativeTouch(0, 0, middle[0], middle[1]);
            GameRenderer.nativeTouch(2, 0, middle[0], middle[1]);
        }
        frames(1);
        sent = takeOutgoing();
        check(sent.equals(List.of(envelope(
                  "{\"action\":\"{\\\"name\\\":\\\"buy_item\\\",\\\"id\\\":\\\"com.lumivale.pebblequest.move\\\"}\"}"))),
              "tapping the middle button buys the move product: " + sent);

        // The answer arrives while the app is in the background: it waits for the game's return.
        GameRenderer.nativeOnPause();
        GameBridge.nativeReceive(envelope("{\"action\":\"buy_item\",\"id\":\"com.lumivale.pebblequest.move\"}"));
        frames(5);
        check(JniTestHooks.moves() == 0, "nothing runs in the background (moves: " + JniTestHooks.moves() + ")");
        GameRenderer.nativeOnResume();
        frames(90);
        check(JniTestHooks.moves() == 5, "the purchase credited once: " + JniTestHooks.moves());

        // A Java part that throws does not take the game down.
        GameBridge.setListener(e -> { throw new IllegalStateException("host failure"); });
        float[] top = JniTestHooks.productButtonPixel(1);
        if (top != null) {
            GameRenderer.nativeTouch(0, 0, top[0], top[1]);
            GameRenderer.nativeTouch(2, 0, top[0], top[1]);
        }
        frames(5);
        check(top != null, "the store still answers after a Java exception");

        System.out.println(failures.isEmpty() ? "JNI test passed" : "JNI test FAILED: " + failures);
        System.out.flush();
        // Leave the way an app is killed: the game's native state is not torn down.
        JniTestHooks.quit(failures.isEmpty() ? 0 : 1);
    }
}
