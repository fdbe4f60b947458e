package org.quobrin.game.fish.testhook;

import static org.quobrin.game.fish.testhook.JniContractTest.check;
import static org.quobrin.game.fish.testhook.JniContractTest.sameResults;

import java.util.Arrays;

import org.quobrin.game.fish.JavaCallJni;

/**
 * No app classes on the class path: every call into Java finds nothing. The game must log,
 * skip and leave no Java exception pending (a later call would be undefined), and a purchase
 * it started stays open until an answer comes.
 */
final class MissingHost {
    private MissingHost() {}

    static void run() {
        GameTestHook.takeResults();
        long gold = GameTestHook.gold();

        GameTestHook.startPurchase(1, "金币", 6, 1);
        GameTestHook.queryPoint();
        GameTestHook.spendPoint(3);
        GameTestHook.enterBackground();
        GameTestHook.enterForeground();
        GameTestHook.runFrames(3);
        check(GameTestHook.paymentInProgress(), "no host: the purchase stays open");
        sameResults(new int[0], "no host: nothing answered");

        String[] texts = GameTestHook.hostTexts();
        check(Arrays.equals(new String[] {null, null, null}, texts), "no host: texts " + Arrays.toString(texts));
        check(GameTestHook.localText("exchange_success") != null, "no host: JNI still usable after the misses");

        JavaCallJni.getResultAfterPay(null, 400, 1);
        GameTestHook.runFrames(2);
        sameResults(new int[] {50001, 0}, "no host: a late answer still closes the purchase");
        check(GameTestHook.gold() == gold + 400, "no host: the late answer credits");
    }
}
