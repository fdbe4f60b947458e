package org.quobrin.game.fish.testhook;

import static org.quobrin.game.fish.testhook.JniContractTest.check;
import static org.quobrin.game.fish.testhook.JniContractTest.lastDialog;
import static org.quobrin.game.fish.testhook.JniContractTest.same;
import static org.quobrin.game.fish.testhook.JniContractTest.sameResults;

import java.util.Arrays;
import java.util.List;

import org.brenvoe.cpp.AppActivity;
import org.brenvoe.cpp.AppActivity.PayOutcome;
import org.brenvoe.cpp.AppActivity.PayRequest;
import org.quobrin.game.fish.JavaCallJni;

/** Every call of the bridge with the app's classes present, there and back. */
final class RoundTrips {
    private static final int PURCHASE = 50001;
    private static final int POINTS = 50002;
    private static final int EXCHANGED = 50003;
    // Four-byte characters included: JNI's own string constructor would mangle them.
    private static final String ITEM_NAME = "金币 ×6000 · Größe 🐟";

    private RoundTrips() {}

    static void run() throws InterruptedException {
        GameTestHook.takeResults();
        purchases();
        answerOffTheRenderingThread();
        pointsExchange();
        advertisements();
        hostTexts();
        hostThatThrows();
    }

    /** What the app does between two frames: its queued answers, on the rendering thread. */
    private static void frames() {
        GameTestHook.runFrames(1);
        AppActivity.deliverAnswers();
        GameTestHook.runFrames(2);
    }

    private record Purchase(String what, int type, PayOutcome outcome, long gold, long diamonds, int result) {}

    private static void purchases() {
        List<Purchase> cases = List.of(
            new Purchase("gold row", 1, r -> JavaCallJni.getResultAfterPay("receipt " + r.orderId(), 10000, 1), 10000, 0, 0),
            new Purchase("null info", 1, r -> JavaCallJni.getResultAfterPay(null, 500, 1), 500, 0, 0),
            new Purchase("empty info", 1, r -> JavaCallJni.getResultAfterPay("", 300, 1), 300, 0, 0),
            new Purchase("diamond row", 3, r -> JavaCallJni.getResultAfterPay("收据", 20, 3), 0, 20, 0),
            new Purchase("other item type", 2, r -> JavaCallJni.getResultAfterPay("x", 50, 2), 0, 0, 0),
            new Purchase("refused", 1, r -> JavaCallJni.payFail(), 0, 0, -1));
        long lastOrder = 0;
        for (int i = 0; i < cases.size(); ++i) {
            Purchase c = cases.get(i);
            AppActivity.forget();
            AppActivity.payOutcome = c.outcome();
            long gold = GameTestHook.gold();
            long diamonds = GameTestHook.diamonds();
            int id = 100 + i;
            GameTestHook.startPurchase(id, ITEM_NAME, 6 + i, c.type());
            check(GameTestHook.paymentInProgress(), c.what() + ": payment open until the answer");

            same(1, AppActivity.payRequests.size(), c.what() + ": pay calls");
            if (AppActivity.payRequests.size() == 1) {
                PayRequest r = AppActivity.payRequests.get(0);
                check(r.orderId() != null && r.orderId().matches("[0-9]+"), c.what() + ": order id " + r.orderId());
                long order = r.orderId() != null && r.orderId().matches("[0-9]+") ? Long.parseLong(r.orderId()) : 0;
                check(order > lastOrder, c.what() + ": order ids rise (" + lastOrder + " then " + order + ")");
                lastOrder = order;
                same(6 + i, r.price(), c.what() + ": price");
                same(ITEM_NAME, r.name(), c.what() + ": item name");
                same(id, r.id(), c.what() + ": item id");
                check(r.notifyUrl() != null && r.notifyUrl().endsWith("/GameWebServer/fortumonotify"),
                        c.what() + ": notify URL " + r.notifyUrl());
                same(c.type(), r.type(), c.what() + ": item type");
            }

            frames();
            same(gold + c.gold(), GameTestHook.gold(), c.what() + ": gold");
            same(diamonds + c.diamonds(), GameTestHook.diamonds(), c.what() + ": diamonds");
            sameResults(new int[] {PURCHASE, c.result()}, c.what());
            check(!GameTestHook.paymentInProgress(), c.what() + ": payment closed by the answer");
        }
    }

    // The app must hop to the rendering thread; an answer from elsewhere changes nothing.
    private static void answerOffTheRenderingThread() throws InterruptedException {
        AppActivity.forget();
        AppActivity.payOutcome = r -> {};
        long gold = GameTestHook.gold();
        GameTestHook.startPurchase(7, ITEM_NAME, 6, 1);
        Thread other = new Thread(() -> JavaCallJni.getResultAfterPay("elsewhere", 999, 1), "not-rendering");
        other.start();
        other.join();
        frames();
        same(gold, GameTestHook.gold(), "off-thread answer: gold");
        sameResults(new int[0], "off-thread answer");
        check(GameTestHook.paymentInProgress(), "off-thread answer: payment still open");

        JavaCallJni.getResultAfterPay("here", 999, 1);
        frames();
        same(gold + 999, GameTestHook.gold(), "rendering-thread answer after it: gold");
        sameResults(new int[] {PURCHASE, 0}, "rendering-thread answer after it");
    }

    private record Exchange(
        String what, int balance, int spend, int code, long gold, int pointsAfter, String messageKey) {}

    private static void pointsExchange() {
        List<Exchange> cases = List.of(
            new Exchange("exchange of part", 10, 7, 0, 35, 3, "exchange_success"),
            new Exchange("exchange of more than held", 5, 7, 0, 35, 0, "exchange_success"),
            new Exchange("refused -4", 10, 3, -4, 0, 10, "exchange_fail"),
            new Exchange("refused -2", 10, 3, -2, 0, 10, "exchange_fail"),
            new Exchange("other code", 10, 3, -9, 0, 10, null));
        for (Exchange c : cases) {
            AppActivity.forget();
            AppActivity.pointsBalance = c.balance();
            AppActivity.queryCode = 0;
            GameTestHook.queryPoint();
            same(1, AppActivity.queryRequests, c.what() + ": queryPoint calls");
            frames();
            same(c.balance(), GameTestHook.points(), c.what() + ": points after the query");
            sameResults(new int[] {POINTS, 0}, c.what() + ": query");

            AppActivity.spendCode = c.code();
            long gold = GameTestHook.gold();
            GameTestHook.spendPoint(c.spend());
            same(List.of(c.spend()), AppActivity.spendRequests, c.what() + ": spendPoint calls");
            frames();
            same(gold + c.gold(), GameTestHook.gold(), c.what() + ": gold");
            same(c.pointsAfter(), GameTestHook.points(), c.what() + ": points");
            // A confirmed exchange tells the screens to redraw their balances.
            sameResults(c.code() == 0 ? new int[] {EXCHANGED, 0} : new int[0], c.what() + ": exchange results");
            String expected = c.messageKey() == null ? "" : GameTestHook.localText(c.messageKey());
            same(expected, lastDialog(), c.what() + ": dialog");
        }

        AppActivity.forget();
        AppActivity.queryCode = -1;
        AppActivity.pointsBalance = 99;
        int points = GameTestHook.points();
        GameTestHook.queryPoint();
        frames();
        same(points, GameTestHook.points(), "failed query: points");
        sameResults(new int[0], "failed query");
        same("query points fail", lastDialog(), "failed query: dialog");
    }

    // Going to the background asks for an ad of type 1, except while a payment is open.
    private static void advertisements() {
        AppActivity.forget();
        GameTestHook.enterBackground();
        GameTestHook.enterForeground();
        same(List.of(1), AppActivity.adRequests, "background: ads");

        AppActivity.forget();
        AppActivity.payOutcome = r -> JavaCallJni.payFail();
        GameTestHook.startPurchase(1, ITEM_NAME, 6, 1);
        GameTestHook.enterBackground();
        GameTestHook.enterForeground();
        same(List.of(), AppActivity.adRequests, "background during a payment: ads");
        frames();
        sameResults(new int[] {PURCHASE, -1}, "background during a payment");
    }

    private record Texts(String device, String hardware, String[] expected) {}

    private static void hostTexts() {
        String pkg = AppActivity.PACKAGE_NAME;
        List<Texts> cases = List.of(
            new Texts("Pixel 7 — 测试机 🐠", "0a1b2c", new String[] {"Pixel 7 — 测试机 🐠", pkg, "0a1b2c"}),
            new Texts("", null, new String[] {null, pkg, null}));
        for (Texts c : cases) {
            com.zu.game.utils.JniUtils.deviceName = c.device();
            org.brenvoe.cpp.JniUtils.hardwareNum = c.hardware();
            String[] actual = GameTestHook.hostTexts();
            check(Arrays.equals(c.expected(), actual), "host texts: expected " + Arrays.toString(c.expected())
                    + " but were " + Arrays.toString(actual));
        }
    }

    // A throw must not stay pending in the game's JNI calls: the next call would be undefined.
    private static void hostThatThrows() {
        AppActivity.forget();
        AppActivity.failure = new IllegalStateException("payment service down");
        GameTestHook.startPurchase(9, ITEM_NAME, 6, 1);
        GameTestHook.queryPoint();
        GameTestHook.spendPoint(2);
        String[] texts = GameTestHook.hostTexts();
        same(1, AppActivity.payRequests.size(), "throwing host: pay calls");
        same(1, AppActivity.queryRequests, "throwing host: queryPoint calls");
        same(List.of(2), AppActivity.spendRequests, "throwing host: spendPoint calls");
        same(null, texts.length == 3 ? texts[1] : "missing", "throwing host: package name");
        check(GameTestHook.paymentInProgress(), "throwing host: the purchase stays open");

        AppActivity.failure = null;
        frames();
        JavaCallJni.payFail();
        frames();
        sameResults(new int[] {PURCHASE, -1}, "throwing host: a later answer closes the purchase");
    }
}
