// The phone's main: SDL's Android activity (org.libsdl.app.SDLActivity) loads libknockabout.so
// and calls SDL_main on its game thread. Built by the phone's build only (it needs SDL's Android
// functions); phone_entry.cpp, which does the rest, is compiled on the desktop too.
#include <SDL.h>
#include <SDL_system.h>

#include "android/native/phone_entry.h"

extern "C" int SDL_main(int, char**) {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());  // a local reference: ours to release
  JavaVM* vm = nullptr;
  if (!env || !activity || env->GetJavaVM(&vm) != JNI_OK) return 1;
  const int code = phone::startOnPhone(*vm, *env, activity);
  env->DeleteLocalRef(activity);
  return code;
}
