package engine.host;

// The engine's player class as the host activity sees it. The activity puts itself here when it
// is created; the game's activity calls ("getGGtype", "getLanguageType") go to whatever stands
// in "currentActivity" at the moment of the call.
public final class Player {
    public static volatile Object currentActivity;

    private Player() {}

    // Where no system creates the activity (a JVM started by the game itself), the game starts
    // it: a public constructor without arguments of the named class, made the current activity.
    public static Object launch(String activityClass) throws ReflectiveOperationException {
        Object activity = Class.forName(activityClass).getDeclaredConstructor().newInstance();
        currentActivity = activity;
        return activity;
    }
}
