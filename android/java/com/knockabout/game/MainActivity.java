package com.knockabout.game;

import engine.host.NativeCallbacks;

import java.util.ArrayDeque;

// The host activity class as a JVM without Android can hold it: every host method the game calls,
// each recording its call in the game's own notation (strings quoted, ints and booleans plain),
// and the answers an ad SDK would give, sent back through the native callback. It stands where
// the phone's activity stands; the SDK behind each method is the phone build's business.
//
// Answers come from system properties at start-up and can be changed while running:
//   host.ggtype (1), host.language (2)      the activity's two queries
//   host.video = complete | failed | close   how a rewarded video ends (complete)
//   host.videoMillis (3000)                  how long a rewarded video plays
//   host.nativeReply                          the native ad reply; none is sent when unset or empty
public class MainActivity {
    // The latest calls only: a long session must not fill the heap with its history.
    private static final int KEPT_CALLS = 4096;
    private static final ArrayDeque<String> calls = new ArrayDeque<>();
    private static volatile int ggtype = Integer.getInteger("host.ggtype", 1);
    private static volatile int language = Integer.getInteger("host.language", 2);
    private static volatile String video = System.getProperty("host.video", "complete");
    private static volatile long videoMillis = Long.getLong("host.videoMillis", 3000L);
    private static volatile String nativeReply = System.getProperty("host.nativeReply");

    public MainActivity() {}

    // ---- the activity's queries (instance calls on the current activity) ----
    public int getGGtype() {
        recordAnswer("activity.getGGtype", ggtype);
        return ggtype;
    }

    public int getLanguageType() {
        recordAnswer("activity.getLanguageType", language);
        return language;
    }

    // ---- static host calls ----
    public static void initSDK(String appid, int channel, boolean isNewUrl) { record("initSDK", appid, channel, isNewUrl); }
    public static void showBanner() { record("showBanner"); }
    public static void hideBanner() { record("hideBanner"); }
    public static void showInsert() { record("showInsert"); }
    public static void showInsertId(String id) { record("showInsertId", id); }
    public static void showInsertIdIndex(int id) { record("showInsertIdIndex", id); }
    public static void showInsertSzie(int size) { record("showInsertSzie", size); }
    public static void FullScreenVideo() { record("FullScreenVideo"); }
    public static void showNative(int x, int y, int size) { record("showNative", x, y, size); }
    public static void hideNative() { record("hideNative"); }
    public static void nativeImageBtnClicked_self() { record("nativeImageBtnClicked_self"); }
    public static void engterGame() { record("engterGame"); }
    public static void overGame() { record("overGame"); }
    public static void onEvent(String name) { record("onEvent", name); }
    public static void sendAdAction(String action) { record("sendAdAction", action); }
    public static void haoping() { record("haoping"); }
    public static void more() { record("more"); }
    public static void yszc() { record("yszc"); }
    public static void slts(int age, String content) { record("slts", age, content); }
    public static void exitGame() { record("exitGame"); }
    public static void androidToast(String text) { record("androidToast", text); }

    public static void showNativeImage_self() {
        record("showNativeImage_self");
        answerNative();
    }

    public static void showNativeImage_selfId(String posid, String adRect, String buttonRect, int index) {
        record("showNativeImage_selfId", posid, adRect, buttonRect, index);
        answerNative();
    }

    // The game centre opens and says so.
    public static void enterVivoGameCenter() {
        record("enterVivoGameCenter");
        NativeCallbacks.post("enterVivoGameCenterSucccess");
    }

    // A rewarded video plays on a thread of the SDK's own, which sends its answers as it goes.
    public static void showVideo() {
        record("showVideo");
        final String outcome = video;
        final long millis = videoMillis;
        Thread player = new Thread(() -> {
            if (outcome.equals("failed")) {
                NativeCallbacks.post("onVideoFailed");
                return;
            }
            NativeCallbacks.post("onVideoShow");
            try {
                Thread.sleep(millis);
            } catch (InterruptedException e) {
                return;
            }
            NativeCallbacks.post(outcome.equals("close") ? "onVideoClose" : "onVideoComplete");
        }, "rewarded-video");
        player.setDaemon(true);
        player.start();
    }

    // ---- the player's own doings on the phone ----
    public static void pressBack() { NativeCallbacks.post("keltoExitGame"); }
    public static void closeBanner() { NativeCallbacks.post("onBannerClose"); }

    // ---- for whoever drives this host: its settings and what it was asked ----
    public static void configure(String key, String value) {
        switch (key) {
            case "ggtype": ggtype = Integer.parseInt(value); break;
            case "language": language = Integer.parseInt(value); break;
            case "video":
                if (!value.equals("complete") && !value.equals("failed") && !value.equals("close"))
                    throw new IllegalArgumentException("video ends complete, failed or close, not " + value);
                video = value;
                break;
            case "videoMillis": videoMillis = Long.parseLong(value); break;
            case "nativeReply": nativeReply = value.isEmpty() ? null : value; break;
            default: throw new IllegalArgumentException("no host setting " + key);
        }
    }

    // Every call since the last time (the latest few thousand), in order, and forgets them.
    public static String[] takeCalls() {
        synchronized (calls) {
            String[] out = calls.toArray(new String[0]);
            calls.clear();
            return out;
        }
    }

    private static void answerNative() {
        String reply = nativeReply;
        if (reply != null) NativeCallbacks.post("onRetrurnBtnStr", reply);
    }

    private static void recordAnswer(String query, int answer) {
        synchronized (calls) {
            keep(query + "() -> " + answer);
        }
    }

    private static void record(String method, Object... args) {
        StringBuilder b = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) b.append(", ");
            if (args[i] instanceof String) quote(b, (String) args[i]);
            else b.append(args[i]);
        }
        synchronized (calls) {
            keep(b.append(')').toString());
        }
    }

    private static void keep(String call) {
        if (calls.size() == KEPT_CALLS) calls.removeFirst();
        calls.addLast(call);
    }

    private static void quote(StringBuilder b, String s) {
        b.append('"');
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            switch (c) {
                case '"': b.append("\\\""); break;
                case '\\': b.append("\\\\"); break;
                case '\n': b.append("\\n"); break;
                case '\r': b.append("\\r"); break;
                case '\t': b.append("\\t"); break;
                default: b.append(c);
            }
        }
        b.append('"');
    }
}
