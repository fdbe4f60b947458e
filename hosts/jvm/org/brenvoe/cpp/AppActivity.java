package org.brenvoe.cpp;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

import org.quobrin.game.fish.JavaCallJni;

/**
 * The host activity as the game sees it: payment, ads, the points wall and the package name.
 * This one stands in for the app in the contract test: it records every request and answers
 * the way the app does, later and on the rendering thread, through JavaCallJni. The answers
 * wait in a queue until the rendering thread calls {@link #deliverAnswers()} between frames.
 */
public final class AppActivity {
    public record PayRequest(String orderId, int price, String name, int id, String notifyUrl, int type) {}

    /** How the payment provider answers one request. */
    public interface PayOutcome {
        void answer(PayRequest request);
    }

    public static final String PACKAGE_NAME = "org.quobrin.game.fish";

    public static final List<PayRequest> payRequests = new ArrayList<>();
    public static final List<Integer> adRequests = new ArrayList<>();
    public static final List<Integer> spendRequests = new ArrayList<>();
    public static int queryRequests;

    public static PayOutcome payOutcome = request -> JavaCallJni.payFail();
    public static int pointsBalance;
    public static int queryCode;
    public static int spendCode;
    /** When set, every request is recorded and then throws it, as a broken host would. */
    public static RuntimeException failure;

    private static final ArrayDeque<Runnable> answers = new ArrayDeque<>();

    private AppActivity() {}

    public static void pay(String orderId, int price, String name, int id, String notifyUrl, int type) {
        PayRequest request = new PayRequest(orderId, price, name, id, notifyUrl, type);
        payRequests.add(request);
        throwFailure();
        PayOutcome outcome = payOutcome;
        answers.add(() -> outcome.answer(request));
    }

    public static void showAd(int type) {
        adRequests.add(type);
        throwFailure();
    }

    public static void spendPoint(int points) {
        spendRequests.add(points);
        throwFailure();
        int code = spendCode;
        answers.add(() -> {
            if (code == 0) pointsBalance -= points;
            JavaCallJni.spendPointResult(points, code);
        });
    }

    public static void queryPoint() {
        ++queryRequests;
        throwFailure();
        int balance = pointsBalance;
        int code = queryCode;
        answers.add(() -> JavaCallJni.queryPointResult(balance, code));
    }

    public static String androidGetPackageName() {
        throwFailure();
        return PACKAGE_NAME;
    }

    /** Runs the queued answers on the calling thread; the number run. */
    public static int deliverAnswers() {
        int count = 0;
        for (Runnable answer; (answer = answers.poll()) != null; ++count) answer.run();
        return count;
    }

    public static void forget() {
        payRequests.clear();
        adRequests.clear();
        spendRequests.clear();
        queryRequests = 0;
        answers.clear();
        failure = null;
    }

    private static void throwFailure() {
        if (failure != null) throw failure;
    }
}
