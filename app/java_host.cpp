#include "app/java_host.h"

#include <cstdio>
#include <cstdlib>

#include "app/beside_executable.h"
#include "app/command_line_checks.h"
#include "game/platform/ad_manager.h"

#ifdef KA_HAS_JNI
#include "engine/host/jni/java_vm.h"
#include "engine/host/jni/jni_host.h"
#endif

namespace app {

#ifdef KA_HAS_JNI

bool javaHostBuilt() { return true; }
std::string builtJavaClasses() { return defaultJavaClasses().string(); }

std::function<std::unique_ptr<engine::Host>(engine::Engine&)> startJavaHost(const JavaHostOptions& options) {
  JavaVM& vm = engine::createJavaVm({.classPath = options.classPath,
                                     .options = options.vmOptions,
                                     .output = {},
                                     .startAborted = [] {
                                       // A refused command line, like every other, from inside the VM's abort.
                                       std::_Exit(refuse("--host jni", "the Java VM did not start with these --jvm-option values (see its lines above)"));
                                     }});
  engine::JniHost::launchActivity(vm, game::ADManager::kHostActivityClass);
  return [&vm](engine::Engine& e) {
    engine::JniHostSettings settings;
    settings.log = &e.log();
    return std::make_unique<engine::JniHost>(vm, settings);
  };
}

void endJavaHost() { engine::endJavaVm(); }

#else

bool javaHostBuilt() { return false; }
std::string builtJavaClasses() { return {}; }

std::function<std::unique_ptr<engine::Host>(engine::Engine&)> startJavaHost(const JavaHostOptions&) {
  throw engine::HostError("this build has no JNI host: no JDK was found when it was configured");
}

void endJavaHost() {}

#endif

}  // namespace app
