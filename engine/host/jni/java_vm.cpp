#include "engine/host/jni/java_vm.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/host/host_call.h"

namespace engine {

namespace {

using CreateFn = jint(JNICALL*)(JavaVM**, void**, void*);
using CreatedFn = jint(JNICALL*)(JavaVM**, jsize, jsize*);

struct Jvm {
  void* library = nullptr;
  CreateFn create = nullptr;
  CreatedFn created = nullptr;
  std::function<void(std::string_view)> output;
  bool createdOnce = false;
  bool ended = false;
  std::atomic<void (*)()> startAborted{nullptr};
  std::atomic<bool> starting{false};
};

std::mutex jvmLock;

// Never destroyed: the VM's threads print through it (vmPrint) for as long as they run, which
// without endJavaVm is until the process is gone, past the end of every static object.
Jvm& jvm() {
  static Jvm& j = *new Jvm;
  return j;
}

// Found where the program runs, not where it was built: JAVA_HOME's VM, the system's default
// Java (Debian's /usr/lib/jvm/default-java), any VM under /usr/lib/jvm, and last whatever the
// loader finds by name.
std::string libraryPath() {
  namespace fs = std::filesystem;
  const fs::path server = fs::path("lib") / "server" / "libjvm.so";
  std::error_code ec;
  if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
    if (fs::exists(fs::path(home) / server, ec)) return (fs::path(home) / server).string();
  }
  const fs::path jvms = "/usr/lib/jvm";
  if (fs::exists(jvms / "default-java" / server, ec)) return (jvms / "default-java" / server).string();
  std::vector<fs::path> found;
  for (fs::directory_iterator it(jvms, ec), end; !ec && it != end; it.increment(ec))
    if (fs::exists(it->path() / server, ec)) found.push_back(it->path() / server);
  std::sort(found.begin(), found.end());  // the same choice every run
  if (!found.empty()) return found.front().string();
  return "libjvm.so";
}

// Loads libjvm on first use; the caller holds jvmLock.
Jvm& loaded() {
  Jvm& j = jvm();
  if (j.library) return j;
  std::string path = libraryPath();
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!lib) throw HostError("cannot load the Java VM library " + path + ": " + dlerror());
  auto create = reinterpret_cast<CreateFn>(dlsym(lib, "JNI_CreateJavaVM"));
  auto created = reinterpret_cast<CreatedFn>(dlsym(lib, "JNI_GetCreatedJavaVMs"));
  if (!create || !created) throw HostError(path + " is not a Java VM library: it lacks the invocation API");
  // The record is filled only after both symbols are found, so a failed load leaves library null
  // and the next call tries again.
  j.library = lib;
  j.create = create;
  j.created = created;
  return j;
}

jint JNICALL vmPrint(FILE* stream, const char* format, va_list args) {
  char buffer[1024];
  va_list copy;
  va_copy(copy, args);
  // This pass reads a copy because a va_list can be walked only once and a long message needs args
  // again below. The result is the full length without the NUL: 1023 characters fit the buffer,
  // 1024 take the second pass.
  int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  if (n < 0) return n;
  std::string text;
  if (static_cast<std::size_t>(n) < sizeof buffer) {
    text.assign(buffer, static_cast<std::size_t>(n));
  } else {
    text.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(n));
  }
  // Set once before the VM starts and never changed: safe to read from the VM's threads.
  const auto& out = jvm().output;
  if (out) out(text);
  else std::fwrite(text.data(), 1, text.size(), stream);
  return n;
}

// The VM's abort hook (it ends with _exit(1) after it): an abort while the VM starts is the VM
// refusing its options.
void JNICALL abortWhileStarting() {
  Jvm& j = jvm();
  if (j.starting)
    if (auto aborted = j.startAborted.load()) aborted();
}

}  // namespace

JavaVM& createJavaVm(const JavaVmOptions& options) {
  std::lock_guard lock(jvmLock);
  Jvm& j = loaded();
  jsize count = 0;
  JavaVM* existing = nullptr;
  if (j.createdOnce || (j.created(&existing, 1, &count) == JNI_OK && count > 0))
    throw HostError("this process has created its Java VM already; a process can create only one");

  std::vector<std::string> strings;
  strings.push_back("-Djava.class.path=" + options.classPath);
  for (const auto& o : options.options) strings.push_back(o);
  std::vector<JavaVMOption> vmOptions;
  for (auto& s : strings) vmOptions.push_back({s.data(), nullptr});
  if (options.output) {
    j.output = options.output;
    vmOptions.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&vmPrint)});
  }
  j.startAborted = options.startAborted;
  if (options.startAborted) vmOptions.push_back({const_cast<char*>("abort"), reinterpret_cast<void*>(&abortWhileStarting)});
  JavaVMInitArgs init{};
  init.version = JNI_VERSION_1_8;
  init.nOptions = static_cast<jint>(vmOptions.size());
  init.options = vmOptions.data();
  init.ignoreUnrecognized = JNI_FALSE;

  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  j.starting = true;
  jint rc = j.create(&vm, reinterpret_cast<void**>(&env), &init);
  j.starting = false;
  // A VM that failed to start cannot be made again in this process either.
  j.createdOnce = true;
  if (rc != JNI_OK || !vm) throw HostError("the Java VM did not start (JNI error " + std::to_string(rc) + ")");
  return *vm;
}

void endJavaVm() {
  std::lock_guard lock(jvmLock);
  Jvm& j = jvm();
  if (!j.library || j.ended) return;
  JavaVM* vm = nullptr;
  jsize count = 0;
  if (j.created(&vm, 1, &count) != JNI_OK || count == 0) return;
  j.ended = true;
  vm->DestroyJavaVM();
}

JavaVM* existingJavaVm() {
  std::lock_guard lock(jvmLock);
  Jvm& j = jvm();
  if (!j.library) return nullptr;
  JavaVM* vm = nullptr;
  jsize count = 0;
  if (j.ended || j.created(&vm, 1, &count) != JNI_OK || count == 0) return nullptr;
  return vm;
}

}  // namespace engine
