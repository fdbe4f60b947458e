package org.brenvoe.cpp;

/** The host's hardware number; whatever the test sets, null and "" included. */
public final class JniUtils {
    public static String hardwareNum = "";

    private JniUtils() {}

    public static String androidGetHardwareNum() {
        return hardwareNum;
    }
}
