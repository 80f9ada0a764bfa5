#include "jvm.h"

#include <mutex>
#include <stdexcept>

#include "engine/host/jni/java_text.h"
#include "engine/host/jni/java_vm.h"

namespace jnitest {

namespace {
// Guards output, which the VM's callback appends to while a test may be taking it.
std::mutex outputLock;
std::string output;
JavaVM* theVm = nullptr;

struct JvmEnvironment : ::testing::Environment {
  void SetUp() override {
    engine::JavaVmOptions o;
    o.classPath = std::string(KA_JAVA_CLASSES) + ":" + KA_JAVA_TEST_CLASSES;
    // A small heap touched in full at start: resident memory then moves with native memory only.
    o.options = {"-Xcheck:jni", "-Xms32m", "-Xmx32m", "-XX:+AlwaysPreTouch"};
    // Pieces are joined as they arrive, so a word split over two calls is still found by a later
    // search.
    o.output = [](std::string_view text) {
      std::lock_guard lock(outputLock);
      output += text;
    };
    theVm = &engine::createJavaVm(o);
  }
};

// Most JNI calls are not allowed while an exception is pending, so it is cleared before the C++
// throw. It is printed first because clearing discards it.
void check(JNIEnv& e, const char* what) {
  if (!e.ExceptionCheck()) return;
  e.ExceptionDescribe();
  e.ExceptionClear();
  throw std::runtime_error(std::string("Java failed in the test helper: ") + what);
}

// FindClass wants slashes, so "engine.host.Player" is looked up as "engine/host/Player".
jclass findClass(JNIEnv& e, const char* dotted) {
  std::string name(dotted);
  for (char& c : name)
    if (c == '.') c = '/';
  jclass cls = e.FindClass(name.c_str());
  check(e, dotted);
  return cls;
}

// Goes through UTF-16 because NewStringUTF expects Java's modified UTF-8, which differs for NUL
// and for characters above U+FFFF. The result is a local reference that ends with the caller's
// frame.
jstring str(JNIEnv& e, const std::string& s) {
  std::u16string units = engine::utf8ToUtf16(s);
  jstring j = e.NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  check(e, "NewString");
  return j;
}
}  // namespace

JavaVM& vm() { return *theVm; }

// A JNIEnv belongs to one thread, so it is looked up on each call. GetEnv does not attach the
// thread; an unattached one gets the exception.
JNIEnv& env() {
  JNIEnv* e = nullptr;
  if (theVm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK) throw std::runtime_error("not attached");
  return *e;
}

std::string takeVmOutput() {
  std::lock_guard lock(outputLock);
  std::string out;
  // Taking and emptying happen under one lock, so no text is lost or returned twice.
  std::swap(out, output);
  return out;
}

std::vector<std::string> takeCalls() {
  JNIEnv& e = env();
  e.PushLocalFrame(16);
  jclass cls = findClass(e, kHostClass);
  jmethodID m = e.GetStaticMethodID(cls, "takeCalls", "()[Ljava/lang/String;");
  check(e, "takeCalls");
  auto array = static_cast<jobjectArray>(e.CallStaticObjectMethod(cls, m));
  check(e, "takeCalls");
  std::vector<std::string> out;
  for (jsize i = 0; i < e.GetArrayLength(array); ++i) {
    auto s = static_cast<jstring>(e.GetObjectArrayElement(array, i));
    check(e, "takeCalls");
    std::u16string units(static_cast<std::size_t>(e.GetStringLength(s)), u'\0');
    e.GetStringRegion(s, 0, static_cast<jsize>(units.size()), reinterpret_cast<jchar*>(units.data()));
    check(e, "takeCalls");
    out.push_back(engine::utf16ToUtf8(units));
    // Without this a long array would outgrow the frame's 16 references, and -Xcheck:jni would
    // print a warning.
    e.DeleteLocalRef(s);
  }
  e.PopLocalFrame(nullptr);
  return out;
}

void configure(const std::string& key, const std::string& value) {
  JNIEnv& e = env();
  e.PushLocalFrame(16);
  jclass cls = findClass(e, kHostClass);
  jmethodID m = e.GetStaticMethodID(cls, "configure", "(Ljava/lang/String;Ljava/lang/String;)V");
  check(e, "configure");
  e.CallStaticVoidMethod(cls, m, str(e, key), str(e, value));
  check(e, "configure");
  e.PopLocalFrame(nullptr);
}

void launch(const std::string& activityClass) {
  JNIEnv& e = env();
  e.PushLocalFrame(16);
  jclass player = findClass(e, "engine.host.Player");
  if (activityClass.empty()) {
    jfieldID f = e.GetStaticFieldID(player, "currentActivity", "Ljava/lang/Object;");
    check(e, "currentActivity");
    e.SetStaticObjectField(player, f, nullptr);
  } else {
    jmethodID m = e.GetStaticMethodID(player, "launch", "(Ljava/lang/String;)Ljava/lang/Object;");
    check(e, "launch");
    e.CallStaticObjectMethod(player, m, str(e, activityClass));
    check(e, "launch");
  }
  e.PopLocalFrame(nullptr);
}

void callStatic(const char* cls, const char* method, const char* sig, jint a, jint b) {
  JNIEnv& e = env();
  e.PushLocalFrame(16);
  jclass c = findClass(e, cls);
  jmethodID m = e.GetStaticMethodID(c, method, sig);
  check(e, method);
  // Both ints are passed whatever the signature; a method without parameters does not read them.
  e.CallStaticVoidMethod(c, m, a, b);
  check(e, method);
  e.PopLocalFrame(nullptr);
}

bool postFromJava(const std::string& method, const std::string& arg) {
  JNIEnv& e = env();
  e.PushLocalFrame(16);
  jclass c = findClass(e, "jnitest.Posters");
  jmethodID m = e.GetStaticMethodID(c, "postOnce", "(Ljava/lang/String;Ljava/lang/String;)Z");
  check(e, "postOnce");
  jboolean r = e.CallStaticBooleanMethod(c, m, str(e, method), str(e, arg));
  check(e, "postOnce");
  e.PopLocalFrame(nullptr);
  return r == JNI_TRUE;
}

void JvmTest::SetUp() {
  takeVmOutput();
  takeCalls();
  launch(kHostClass);
  // Sets the same five values before each test, so a change made by one test does not reach the
  // next.
  for (auto [k, v] : {std::pair{"ggtype", "1"}, {"language", "2"}, {"video", "complete"}, {"videoMillis", "0"}, {"nativeReply", ""}}) configure(k, v);
}

void JvmTest::TearDown() {
  std::string out = takeVmOutput();
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << "the VM warned:\n" << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << "the VM reported an error:\n" << out;
}

}  // namespace jnitest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new jnitest::JvmEnvironment);
  const int rc = RUN_ALL_TESTS();
  // Before the statics go (the VM's output text among them): the VM's threads end first.
  engine::endJavaVm();
  return rc;
}
