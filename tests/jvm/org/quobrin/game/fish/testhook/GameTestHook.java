package org.quobrin.game.fish.testhook;

/** The game library's test hook: the real game, in this process, with no window. */
final class GameTestHook {
    private GameTestHook() {}

    static native boolean start(String assetRoot, String dataDir, int frameWidth, int frameHeight);
    static native void runFrames(int count);
    static native void stop();

    static native void startPurchase(int id, String name, int rmb, int type);
    static native void queryPoint();
    static native void spendPoint(int points);
    static native void enterBackground();
    static native void enterForeground();

    static native long gold();
    static native long diamonds();
    static native int points();
    static native boolean paymentInProgress();
    /** (event id, result code) pairs heard by the screens since the last call. */
    static native int[] takeResults();
    static native String[] dialogMessages();
    static native String localText(String key);
    /** Device name, package name, hardware number, as the game reads them. */
    static native String[] hostTexts();
}
