#pragma once
// The host of a phone: the host activity class in a Java VM, reached through JNI.
//
// A static call finds the named class afresh and invokes its static method of that name with the
// signature its arguments give (String, int, boolean, in order; returning void). An activity
// call reads the current activity from the player class's static field "currentActivity" and
// invokes its int method of no arguments. Each call runs in a local frame of its own, so no
// local reference outlives it; only method ids are kept between calls.
//
// The Java side answers through the player's native callback method
// (engine.host.NativeCallbacks.post(String method, String arg)), from any Java thread; the
// answers go to the bridge's queue and reach the game at the start of its next frame.
#include <jni.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/host/host.h"
#include "engine/log/log.h"

namespace engine {

struct JniHostSettings {
  std::string playerClass = "engine.host.Player";              // holds "currentActivity"
  std::string callbackClass = "engine.host.NativeCallbacks";  // declares the native post
  Log* log = nullptr;  // when given, each call the Java side took, as "host: showBanner()"
};

class JniHost final : public Host {
 public:
  // Registers the native callback method; a HostError when the callback class is not on the
  // VM's class path. Calls are made on the thread that makes them, attached to the VM if need be.
  explicit JniHost(JavaVM& vm, JniHostSettings settings = {});
  ~JniHost() override;
  JniHost(const JniHost&) = delete;
  JniHost& operator=(const JniHost&) = delete;

  // A Java exception thrown by the method becomes a HostError with the exception's class and
  // message (and is cleared); so does a missing class or method, named.
  void callStatic(const HostCall& call) override;
  std::int32_t callActivityInt(std::string_view method) override;
  // Callbacks posted from Java go to `callbacks` from now until this host ends.
  void attach(HostCallbacks& callbacks) override;

  // Where no system creates the activity (a VM this process made), makes a new object of
  // `activityClass` the current activity through the player class. Throws HostError.
  static void launchActivity(JavaVM& vm, std::string_view activityClass, const JniHostSettings& settings = {});

  // "(Ljava/lang/String;IZ)V": the Java signature of a static call with these arguments.
  static std::string signatureOf(const std::vector<HostArg>& args);

 private:
  static JNIEnv& env(JavaVM& vm);

  struct StaticMethod {
    std::string classBinaryName;  // "com/knockabout/game/MainActivity"
    jmethodID id;
  };

  JavaVM& vm_;
  JniHostSettings settings_;
  std::string playerName_;  // binary names ("engine/host/Player")
  // By "class#method(signature)"; the buffers below are kept so that a call that has been made
  // before allocates nothing on this side.
  std::unordered_map<std::string, StaticMethod> staticMethods_;
  std::string key_;
  std::u16string text_;
  std::vector<jvalue> values_;
};

}  // namespace engine
