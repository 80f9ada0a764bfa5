package jnitest;

import engine.host.NativeCallbacks;

// Threads of an SDK answering at once: each posts its own numbered callbacks, in order.
public class Posters {
    private static Thread[] running = new Thread[0];

    // "onTick" with "T:N" for thread T and its Nth callback.
    public static void start(int threads, final int each) {
        running = new Thread[threads];
        for (int t = 0; t < threads; ++t) {
            final int id = t;
            running[t] = new Thread(() -> {
                for (int n = 0; n < each; ++n) NativeCallbacks.post("onTick", id + ":" + n);
            }, "poster-" + t);
            running[t].start();
        }
    }

    public static void join() throws InterruptedException {
        for (Thread t : running) t.join();
    }

    // Posts once from the calling thread; what post answered.
    public static boolean postOnce(String method, String arg) { return NativeCallbacks.post(method, arg); }
}
