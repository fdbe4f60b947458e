package org.quobrin.game.fish.testhook;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Comparator;
import java.util.Objects;
import java.util.stream.Stream;

/**
 * The JNI contract, with a real JVM loading the real game library.
 *
 * <p>Usage: JniContractTest (host|no-host) ASSET_DIR. "host" runs with the app's Java classes on
 * the class path and checks every round trip; "no-host" runs without them and checks that the
 * game skips the calls and carries on.
 */
public final class JniContractTest {
    private static int failures;
    private static int checks;

    private JniContractTest() {}

    public static void main(String[] args) throws Exception {
        if (args.length != 2 || !(args[0].equals("host") || args[0].equals("no-host"))) {
            System.err.println("usage: JniContractTest (host|no-host) ASSET_DIR");
            System.exit(2);
        }
        System.loadLibrary("fishgame");
        System.loadLibrary("fishgame_testhook");
        Path data = Files.createTempDirectory("fish-jni-");
        try {
            if (!GameTestHook.start(args[1], data.toString(), 1136, 640)) {
                System.err.println("FAIL the game did not start (assets in " + args[1] + "?)");
                System.exit(1);
            }
            GameTestHook.runFrames(3);
            if (args[0].equals("host")) {
                RoundTrips.run();
            } else {
                MissingHost.run();
            }
            GameTestHook.stop();
        } finally {
            deleteTree(data);
        }
        System.out.printf("%s: %d checks, %d failed%n", args[0], checks, failures);
        System.exit(failures == 0 ? 0 : 1);
    }

    static void check(boolean ok, String what) {
        ++checks;
        if (!ok) {
            ++failures;
            System.out.println("FAIL " + what);
        }
    }

    static void same(Object expected, Object actual, String what) {
        check(Objects.equals(expected, actual), what + ": expected <" + expected + "> but was <" + actual + ">");
    }

    static void sameResults(int[] expected, String what) {
        int[] actual = GameTestHook.takeResults();
        check(Arrays.equals(expected, actual),
                what + ": results expected " + Arrays.toString(expected) + " but were " + Arrays.toString(actual));
    }

    static String lastDialog() {
        String[] messages = GameTestHook.dialogMessages();
        return messages.length == 0 ? null : messages[messages.length - 1];
    }

    private static void deleteTree(Path root) throws IOException {
        try (Stream<Path> paths = Files.walk(root)) {
            for (Path p : paths.sorted(Comparator.reverseOrder()).toList()) Files.deleteIfExists(p);
        }
    }
}
