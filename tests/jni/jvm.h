#pragma once
// The one Java VM of the JVM tests' process, created before the first test with -Xcheck:jni and
// the host classes on its class path, and raw JNI helpers for looking at the Java side without
// going through the host under test.
#include <jni.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jnitest {

inline constexpr const char* kHostClass = "com.knockabout.game.MainActivity";

JavaVM& vm();
JNIEnv& env();
// What the VM printed since the last time (its -Xcheck:jni warnings among it).
std::string takeVmOutput();

// The Java host's calls since the last time, as it recorded them.
std::vector<std::string> takeCalls();
void configure(const std::string& key, const std::string& value);
// Makes a new object of `cls` the current activity; an empty name makes it null.
void launch(const std::string& cls);
// A static method of no arguments or (int, int), raw.
void callStatic(const char* cls, const char* method, const char* sig, jint a = 0, jint b = 0);
bool postFromJava(const std::string& method, const std::string& arg);

// Every JVM test: fails when the VM warned during the test.
struct JvmTest : ::testing::Test {
  void SetUp() override;
  void TearDown() override;
};

}  // namespace jnitest
