#pragma once
// A Java virtual machine created inside this process (the JNI invocation API), for runs where no
// host application has started one: the desktop and the tests. On a phone the activity's VM is
// given to the native library instead and none of this is used.
//
// A process can create one VM in its life; it lives until the process ends.
#include <jni.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JavaVmOptions {
  std::string classPath;
  std::vector<std::string> options;  // "-Xcheck:jni", "-Dkey=value", ...
  // The VM's own messages (warnings of -Xcheck:jni among them) go here, as the VM prints them,
  // instead of to the standard streams; called on whichever thread the VM prints from.
  std::function<void(std::string_view)> output;
  // A VM that cannot start with its options (-Xmx1) ends the process itself while it starts
  // (its abort: _exit(1)). This runs first, from the VM's abort hook, and should not return:
  // print a line and _Exit with the program's code for a refused run.
  void (*startAborted)() = nullptr;
};

// libjvm is loaded when first needed: from $JAVA_HOME when set, else the system's Java found
// where the program runs (java_vm.cpp).
// Throws HostError when it cannot be loaded, when the VM refuses the options, or when this
// process has created a VM already.
JavaVM& createJavaVm(const JavaVmOptions& options);

// The VM of this process, or none (also once it has ended).
JavaVM* existingJavaVm();

// Ends this process's VM, when every host on it is gone and before the process ends (main's
// return): waits for Java's non-daemon threads, stops the VM's own. Left running, the VM's
// threads go on while the process's static objects (ours, the C++ library's, libjvm's) are
// destroyed, and a VM thread meeting one that is gone aborts the exit. Seen on arm64 under qemu:
// -Xcheck:jni's watcher thread, finding a signal handler changed, printed its warning through
// `output` into the test's string while exit destroyed it ("double free detected").
// Nothing of the VM may be used after; a VM cannot be made again in the process.
void endJavaVm();

}  // namespace engine
