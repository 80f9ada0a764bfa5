#pragma once
// What the phone's SDL_main does with the activity SDL gives it (sdl_main.cpp): the folders and
// the JNI host from the activity, then the same window game as the desktop's.
#include <jni.h>

namespace phone {

// Plays until the activity ends. `vm` is the app's VM, `activity` the running activity.
int startOnPhone(JavaVM& vm, JNIEnv& env, jobject activity);

}  // namespace phone
