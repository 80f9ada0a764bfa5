#include "android/native/phone_entry.h"

#include <filesystem>
#include <string>

#include "app/phone_start.h"
#include "engine/host/jni/jni_host.h"

namespace phone {

namespace {

// activity.<getter>().getAbsolutePath(), for the activity's java.io.File folders.
std::filesystem::path folderOf(JNIEnv& env, jobject activity, const char* getter) {
  jclass cls = env.GetObjectClass(activity);
  jmethodID get = env.GetMethodID(cls, getter, "()Ljava/io/File;");
  jobject file = get ? env.CallObjectMethod(activity, get) : nullptr;
  if (env.ExceptionCheck() || !file) {
    env.ExceptionClear();
    return {};
  }
  jclass fileClass = env.GetObjectClass(file);
  jmethodID path = env.GetMethodID(fileClass, "getAbsolutePath", "()Ljava/lang/String;");
  auto text = static_cast<jstring>(env.CallObjectMethod(file, path));
  if (env.ExceptionCheck() || !text) {
    env.ExceptionClear();
    return {};
  }
  const char* chars = env.GetStringUTFChars(text, nullptr);
  std::filesystem::path folder = chars ? chars : "";
  if (chars) env.ReleaseStringUTFChars(text, chars);
  return folder;
}

}  // namespace

int startOnPhone(JavaVM& vm, JNIEnv& env, jobject activity) {
  app::PhoneStart start;
  start.filesFolder = folderOf(env, activity, "getFilesDir");
  // The activity copies assets/content.zip into its files folder at its first start.
  start.content = start.filesFolder / "content.zip";
  start.makeHost = [&vm](engine::Engine& e) {
    engine::JniHostSettings settings;
    settings.log = &e.log();
    return std::make_unique<engine::JniHost>(vm, settings);
  };
  return app::playOnPhone(start);
}

}  // namespace phone
