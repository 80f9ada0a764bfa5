package jnitest;

// A host whose SDK is broken: every call it takes throws.
public class Throwing {
    public Throwing() {}

    public int getGGtype() { throw new IllegalStateException("the ad SDK is not ready"); }

    public static void showBanner() { throw new IllegalStateException("the ad SDK is not ready"); }

    public static void showVideo() { throw new UnsupportedOperationException(); }
}
