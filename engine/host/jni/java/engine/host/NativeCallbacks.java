package engine.host;

// The way back into the game: a host callback by method name, with an optional string argument.
// Any thread may post; the game hears the callbacks on its main thread at the start of its next
// frame, in the order each thread posted them.
public final class NativeCallbacks {
    private NativeCallbacks() {}

    // False when no game is listening (none has started, or it has ended): the callback is lost.
    public static native boolean post(String method, String arg);

    public static boolean post(String method) {
        return post(method, null);
    }
}
