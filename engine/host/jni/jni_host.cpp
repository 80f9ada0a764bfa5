/*
 * Turns host calls into JNI calls: each checks its names, gets the thread's JNIEnv, opens a local
 * frame, looks up class and method, and turns a Java exception into a HostError. In the other
 * direction, nativePost, bound by the constructor, hands Java's posts to the receiver that attach
 * set last. The receiver is shared by the whole process under receiverLock. The method cache and
 * the argument buffers belong to one JniHost and have no lock, so callStatic must not run on two
 * threads at once for the same host.
 */
#include "engine/host/jni/jni_host.h"

#include <mutex>
#include <optional>

#include "engine/host/jni/java_text.h"

namespace engine {

namespace {

// Where Java's callbacks go: the bridge of the host that attached last. Java threads read it,
// the main thread sets and clears it.
std::mutex receiverLock;
HostCallbacks* receiver = nullptr;
// Lets a dying host clear only its own registration: if B attached after A, destroying A leaves
// B's receiver in place.
const JniHost* receiverOwner = nullptr;

// Every local reference made inside lives until the frame ends.
class LocalFrame {
 public:
  LocalFrame(JNIEnv& env, jint capacity) : env_(env) {
    // When the push fails the constructor throws, so the destructor does not run and no frame is
    // popped that was never pushed.
    if (env_.PushLocalFrame(capacity) != JNI_OK) {
      env_.ExceptionClear();
      throw HostError("the Java VM is out of memory for a host call");
    }
  }
  ~LocalFrame() { env_.PopLocalFrame(nullptr); }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv& env_;
};

std::string javaString(JNIEnv& env, jstring s) {
  // The length counts UTF-16 units, so a character outside the basic plane counts as two.
  // GetStringRegion copies them out, which leaves nothing to release.
  jsize n = env.GetStringLength(s);
  std::u16string units(static_cast<std::size_t>(n), u'\0');
  static_assert(sizeof(jchar) == sizeof(char16_t));
  env.GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(units.data()));
  if (env.ExceptionCheck()) env.ExceptionClear();  // cannot fail within the string's own length
  return utf16ToUtf8(units);
}

// Calls a String method of no arguments on `target`; empty when it fails or answers null.
std::optional<std::string> callStringMethod(JNIEnv& env, jobject target, const char* owner, const char* method) {
  // Each step runs only if the one before succeeded, since JNI lookups and calls must not be made
  // with an exception pending. The single check below covers a failed lookup as well as a throw by
  // the method itself.
  jclass cls = env.FindClass(owner);
  jmethodID id = cls ? env.GetMethodID(cls, method, "()Ljava/lang/String;") : nullptr;
  auto s = id ? static_cast<jstring>(env.CallObjectMethod(target, id)) : nullptr;
  if (env.ExceptionCheck()) {
    env.ExceptionClear();
    return std::nullopt;
  }
  if (!s) return std::nullopt;
  return javaString(env, s);
}

std::string className(JNIEnv& env, jclass cls) {
  return callStringMethod(env, cls, "java/lang/Class", "getName").value_or("an unnamed class");
}

// The pending Java exception as "java.lang.IllegalStateException: message", and cleared. The
// caller is inside a local frame.
std::string takeException(JNIEnv& env) {
  jthrowable thrown = env.ExceptionOccurred();
  // Clearing comes before the calls that read the class name and message, which need a VM with no
  // exception pending. The local reference in `thrown` keeps the object alive meanwhile. A null
  // message leaves the class name alone.
  env.ExceptionClear();
  if (!thrown) return "an unknown failure";
  std::string text = className(env, env.GetObjectClass(thrown));
  if (auto message = callStringMethod(env, thrown, "java/lang/Throwable", "getMessage")) text += ": " + *message;
  return text;
}

// JNI takes names in its modified UTF-8; the names the game sends are plain ASCII, and anything
// else is refused before it reaches the VM.
void checkName(std::string_view name, std::string_view what) {
  bool ok = !name.empty();
  // Accepts 0x21 to 0x7E, so spaces and control characters fail too. Bytes from 0x80 up fail
  // whether char is signed (they are negative) or unsigned (they are above 0x7F).
  for (char c : name) ok = ok && c > ' ' && c < 0x7F;
  if (!ok) throw HostError("not a Java " + std::string(what) + " name: \"" + std::string(name) + "\"");
}

// "engine.host.Player" becomes "engine/host/Player", the form FindClass takes.
std::string binaryName(std::string_view dotted) {
  std::string out(dotted);
  for (char& c : out)
    if (c == '.') c = '/';
  return out;
}

std::string javaArgs(const std::vector<HostArg>& args) {
  std::string out = "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += args[i].isString() ? "String" : args[i].isInt() ? "int" : "boolean";
  }
  return out + ")";
}

void throwJava(JNIEnv* env, const char* exceptionClass, const char* message) {
  // An exception already pending is kept, as it is the earlier cause. If FindClass fails below,
  // the exception it raised reaches Java instead of the one asked for.
  if (env->ExceptionCheck()) return;
  jclass cls = env->FindClass(exceptionClass);
  if (cls) env->ThrowNew(cls, message);
  env->DeleteLocalRef(cls);
}

// engine.host.NativeCallbacks.post(String method, String arg): runs on the Java thread that posts.
jboolean JNICALL nativePost(JNIEnv* env, jclass, jstring method, jstring arg) {
  // A C++ exception must not unwind through the VM's frames, so each std::exception is turned into
  // a Java one here.
  try {
    if (!method) {
      throwJava(env, "java/lang/NullPointerException", "a host callback needs a method name");
      return JNI_FALSE;
    }
    std::string name = javaString(*env, method);
    // A null arg stays an absent value, distinct from an empty string.
    std::optional<std::string> text;
    if (arg) text = javaString(*env, arg);
    // Taken after the text is converted, and held during post so that a host's destructor waits
    // for a post in progress. The mutex is not recursive: post must not attach or destroy a host
    // on this thread.
    std::lock_guard lock(receiverLock);
    if (!receiver) return JNI_FALSE;
    receiver->post(std::move(name), std::move(text));
    return JNI_TRUE;
  } catch (const std::exception& e) {
    throwJava(env, "java/lang/RuntimeException", e.what());
    return JNI_FALSE;
  }
}

}  // namespace

// playerName_ is built from settings_, not from the moved-from parameter. This relies on settings_
// being declared before playerName_ in the class.
JniHost::JniHost(JavaVM& vm, JniHostSettings settings)
    : vm_(vm), settings_(std::move(settings)), playerName_(binaryName(settings_.playerClass)) {
  checkName(settings_.playerClass, "class");
  checkName(settings_.callbackClass, "class");
  JNIEnv& e = env(vm_);
  LocalFrame frame(e, 8);
  jclass callbacks = e.FindClass(binaryName(settings_.callbackClass).c_str());
  if (!callbacks) throw HostError("the host callback class " + settings_.callbackClass + " cannot be loaded: " + takeException(e));
  static const JNINativeMethod methods[] = {
      {const_cast<char*>("post"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)Z"),
       reinterpret_cast<void*>(&nativePost)},
  };
  if (e.RegisterNatives(callbacks, methods, 1) != JNI_OK)
    throw HostError("the host callback class " + settings_.callbackClass +
                    " does not declare native boolean post(String, String): " + takeException(e));
}

JniHost::~JniHost() {
  std::lock_guard lock(receiverLock);
  if (receiverOwner == this) {
    receiver = nullptr;
    receiverOwner = nullptr;
  }
}

void JniHost::attach(HostCallbacks& callbacks) {
  std::lock_guard lock(receiverLock);
  receiver = &callbacks;
  receiverOwner = this;
}

JNIEnv& JniHost::env(JavaVM& vm) {
  JNIEnv* e = nullptr;
  // Only a thread the VM does not know yet is attached; another error, such as an unsupported
  // version, goes straight to the throw.
  jint rc = vm.GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
  // The game's main thread stays attached for the rest of the process once it has called.
  if (rc == JNI_EDETACHED) rc = vm.AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr);
  if (rc != JNI_OK || !e) throw HostError("this thread cannot reach the Java VM (JNI error " + std::to_string(rc) + ")");
  return *e;
}

void JniHost::launchActivity(JavaVM& vm, std::string_view activityClass, const JniHostSettings& settings) {
  checkName(activityClass, "class");
  checkName(settings.playerClass, "class");
  JNIEnv& e = env(vm);
  LocalFrame frame(e, 8);
  jclass player = e.FindClass(binaryName(settings.playerClass).c_str());
  if (!player) throw HostError("the player class " + settings.playerClass + " cannot be loaded: " + takeException(e));
  jmethodID launch = e.GetStaticMethodID(player, "launch", "(Ljava/lang/String;)Ljava/lang/Object;");
  if (!launch) {
    e.ExceptionClear();
    throw HostError("the player class " + settings.playerClass + " has no static Object launch(String)");
  }
  std::u16string name = utf8ToUtf16(activityClass);
  jstring jname = e.NewString(reinterpret_cast<const jchar*>(name.data()), static_cast<jsize>(name.size()));
  if (!jname) throw HostError("cannot pass the activity's class name: " + takeException(e));
  // The returned object is not needed, and its local reference goes with the frame.
  e.CallStaticObjectMethod(player, launch, jname);
  if (e.ExceptionCheck()) throw HostError("the activity " + std::string(activityClass) + " cannot be started: " + takeException(e));
}

std::string JniHost::signatureOf(const std::vector<HostArg>& args) {
  std::string sig = "(";
  for (const HostArg& a : args) sig += a.isString() ? "Ljava/lang/String;" : a.isInt() ? "I" : "Z";
  return sig + ")V";
}

void JniHost::callStatic(const HostCall& call) {
  checkName(call.className, "class");
  checkName(call.method, "method");
  JNIEnv& e = env(vm_);
  // Room for one string reference per argument, plus the class and what an error report creates.
  LocalFrame frame(e, static_cast<jint>(8 + call.args.size()));

  // Class a.B, method start and arguments ("x", 2, true) give "a.B#start(Ljava/lang/String;IZ)V",
  // so overloads get separate entries. The signature part must match signatureOf, because the id
  // stored under this key is looked up with that one.
  key_.assign(call.className).append(1, '#').append(call.method).append(1, '(');
  for (const HostArg& a : call.args) key_ += a.isString() ? "Ljava/lang/String;" : a.isInt() ? "I" : "Z";
  key_ += ")V";
  auto it = staticMethods_.find(key_);
  jclass cls;
  if (it != staticMethods_.end()) {
    // The class is found again even on a cache hit, because its local reference died with the
    // earlier call's frame.
    cls = e.FindClass(it->second.classBinaryName.c_str());
    if (!cls) throw HostError("the host class " + call.className + " cannot be loaded: " + takeException(e));
  } else {
    std::string binary = binaryName(call.className);
    cls = e.FindClass(binary.c_str());
    if (!cls) throw HostError("the host class " + call.className + " cannot be loaded: " + takeException(e));
    std::string sig = signatureOf(call.args);
    jmethodID id = e.GetStaticMethodID(cls, call.method.c_str(), sig.c_str());
    if (!id) {
      e.ExceptionClear();
      throw HostError("the host class " + call.className + " has no static void method " + call.method + javaArgs(call.args));
    }
    // A class of the application's loader stays loaded, and its method ids valid, for the VM's life.
    it = staticMethods_.emplace(key_, StaticMethod{std::move(binary), id}).first;
  }

  // A jvalue is a union without a type tag, so the member set for each slot must agree with that
  // argument's letter in the signature. text_ can serve several strings in turn because NewString
  // copies it.
  values_.resize(call.args.size());
  for (std::size_t i = 0; i < call.args.size(); ++i) {
    const HostArg& a = call.args[i];
    if (a.isString()) {
      utf8ToUtf16(a.str(), text_);
      values_[i].l = e.NewString(reinterpret_cast<const jchar*>(text_.data()), static_cast<jsize>(text_.size()));
      if (!values_[i].l) throw HostError("the host call " + call.method + " cannot pass its text: " + takeException(e));
    } else if (a.isInt()) {
      values_[i].i = a.i32();
    } else {
      values_[i].z = a.boolean() ? JNI_TRUE : JNI_FALSE;
    }
  }
  e.CallStaticVoidMethodA(cls, it->second.id, values_.data());
  if (e.ExceptionCheck()) throw HostError("the host's " + call.method + " threw " + takeException(e));
  if (settings_.log) settings_.log->info("host: " + call.text());
}

std::int32_t JniHost::callActivityInt(std::string_view method) {
  checkName(method, "method");
  JNIEnv& e = env(vm_);
  LocalFrame frame(e, 8);
  jclass player = e.FindClass(playerName_.c_str());
  if (!player) throw HostError("the player class " + settings_.playerClass + " cannot be loaded: " + takeException(e));
  jfieldID field = e.GetStaticFieldID(player, "currentActivity", "Ljava/lang/Object;");
  if (!field) {
    e.ExceptionClear();
    throw HostError("the player class " + settings_.playerClass + " has no static Object field currentActivity");
  }
  jobject activity = e.GetStaticObjectField(player, field);
  if (!activity) throw HostError("no current activity: " + settings_.playerClass + ".currentActivity is null");
  // The method is looked up on the object's runtime class, since the field is typed only as
  // Object. The id is not kept, so the next call may meet an activity of another class.
  jclass activityClass = e.GetObjectClass(activity);
  std::string name(method);
  jmethodID id = e.GetMethodID(activityClass, name.c_str(), "()I");
  if (!id) {
    e.ExceptionClear();
    throw HostError("the current activity (" + className(e, activityClass) + ") has no int method " + name + "()");
  }
  jint answer = e.CallIntMethod(activity, id);
  // After a throw `answer` has no meaning, so this check comes before any use of it.
  if (e.ExceptionCheck()) throw HostError("the activity's " + name + " threw " + takeException(e));
  if (settings_.log) settings_.log->info("host: " + activityCallText(method, answer));
  return answer;
}

}  // namespace engine
