#pragma once
// --host jni: the game's host activity class in a Java VM that this process creates, reached
// through the JNI host as a phone's activity would be.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/host.h"
#include "engine/scene/engine.h"

namespace app {

struct JavaHostOptions {
  std::string classPath;               // where the host classes are (the build's java/classes)
  std::vector<std::string> vmOptions;  // "-Dhost.ggtype=0", ...
};

// Whether this build has the JNI host (a JDK was found when it was configured).
bool javaHostBuilt();
// The class folder beside the executable (the build's java/classes), empty when this build has
// no JNI host.
std::string builtJavaClasses();

// Creates the process's VM, makes the game's host activity class its current activity and
// answers a maker of hosts on it (each logging the calls it made). Throws HostError (no JNI in
// this build, no VM, no class).
std::function<std::unique_ptr<engine::Host>(engine::Engine&)> startJavaHost(const JavaHostOptions& options);
// Ends the VM startJavaHost made, once the run on it is over and before the program returns
// from main (engine::endJavaVm); nothing when there is none.
void endJavaHost();

}  // namespace app
