// One static host call through the bridge: on the JNI host into the Java host class of a VM
// created in this process, against the recording host. Both take the same call with a string
// argument, so the difference is JNI's: finding the class, making the string, the call itself.
// allocs/call counts the C++ side's heap allocations (operator new), not the VM's.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/host/host_bridge.h"
#include "engine/host/recording_host.h"
#include "engine/scene/engine.h"
#include "game/platform/ad_manager.h"

#ifdef KA_HAS_JNI
#include "engine/host/jni/java_vm.h"
#include "engine/host/jni/jni_host.h"
#endif

namespace {

constexpr std::string_view kClass = game::ADManager::kHostActivityClass;

void BM_HostCallRecording(benchmark::State& state) {
  engine::Engine e;
  auto host = std::make_unique<engine::RecordingHost>();
  engine::RecordingHost& recording = *host;
  engine::HostBridge& bridge = engine::HostBridge::install(e, std::move(host));
  int n = 0;
  std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    bridge.callStatic(kClass, "onEvent", {"level_start"});
    // Its record grows with every call; kept short as the Java host keeps its own.
    if (++n % 4096 == 0) recording.clear();
  }
  state.counters["allocs/call"] =
      benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HostCallRecording);

#ifdef KA_HAS_JNI
JavaVM& benchVm() {
  static JavaVM& vm = [&]() -> JavaVM& {
    JavaVM& v = engine::createJavaVm({.classPath = KA_JAVA_CLASSES, .options = {}, .output = {}});
    engine::JniHost::launchActivity(v, kClass);
    return v;
  }();
  return vm;
}

void BM_HostCallJni(benchmark::State& state) {
  engine::Engine e;
  engine::HostBridge& bridge = engine::HostBridge::install(e, std::make_unique<engine::JniHost>(benchVm()));
  for (int i = 0; i < 20000; ++i) bridge.callStatic(kClass, "onEvent", {"level_start"});  // the JIT settles
  std::size_t before = bench::allocationCount();
  for (auto _ : state) bridge.callStatic(kClass, "onEvent", {"level_start"});
  state.counters["allocs/call"] =
      benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HostCallJni);

void BM_HostActivityCallJni(benchmark::State& state) {
  engine::Engine e;
  engine::HostBridge& bridge = engine::HostBridge::install(e, std::make_unique<engine::JniHost>(benchVm()));
  for (auto _ : state) benchmark::DoNotOptimize(bridge.callActivityInt("getGGtype"));
}
BENCHMARK(BM_HostActivityCallJni);
#endif

}  // namespace
