package com.zu.game.utils;

/** The host's device name; whatever the test sets. */
public final class JniUtils {
    public static String deviceName = "jvm";

    private JniUtils() {}

    public static String androidGetDeviceName() {
        return deviceName;
    }
}
