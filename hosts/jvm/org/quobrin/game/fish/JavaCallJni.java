package org.quobrin.game.fish;

/**
 * The game's native callbacks. Call them on the rendering thread only: the game refuses an
 * answer from any other thread.
 */
public final class JavaCallJni {
    private JavaCallJni() {}

    public static native void getResultAfterPay(String info, int amount, int itemType);

    public static native void payFail();

    public static native void queryPointResult(int points, int resultCode);

    public static native void spendPointResult(int points, int resultCode);
}
