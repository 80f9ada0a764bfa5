#pragma once
// The host bridge of a run: the game's calls go out through it to the installed host, and the
// host's callbacks come back through it, by method name, to the active scene object whose name
// the game gives (its components' registered operations).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/host.h"
#include "engine/scene/engine.h"

namespace engine {

// What the game has asked of its host so far, the same whichever host answered it: the number of
// calls, a hash of each call's class, method and arguments in order, and the calls by method.
struct HostCallTally {
  std::uint64_t count = 0;
  std::uint64_t hash = 14695981039346656037ull;
  std::map<std::string, std::uint64_t, std::less<>> byMethod;
};

class HostBridge final : public EngineSystem, public HostCallbacks {
 public:
  explicit HostBridge(Engine& engine) : engine_(engine) {}
  ~HostBridge() override;

  // Adds the bridge to the run (or takes the one there) and gives it `host`; a null host means
  // there is none, and every call raises.
  static HostBridge& install(Engine& engine, std::unique_ptr<Host> host);
  static HostBridge* find(Engine& engine) { return engine.system<HostBridge>(); }
  // The bridge of the run; a HostError when the run has none.
  static HostBridge& require(Engine& engine);

  void setHost(std::unique_ptr<Host> host);
  // The name of the scene object that receives the host's callbacks.
  void setReceiver(std::string objectName) { receiver_ = std::move(objectName); }
  const std::string& receiver() const { return receiver_; }
  Host* host() const { return host_.get(); }
  template <typename H>
  H* hostAs() const {
    return dynamic_cast<H*>(host_.get());
  }

  // ---- game to host; both raise HostError when the host cannot take the call ----
  void callStatic(std::string_view className, std::string_view method, std::initializer_list<HostArg> args = {});
  std::int32_t callActivityInt(std::string_view method);
  // Every call the host took (one that raises for want of a host is not counted).
  const HostCallTally& callTally() const { return tally_; }

  // ---- host to game ----
  // Safe from any thread: a host's SDK may answer from threads of its own.
  void post(std::string method, std::optional<std::string> arg = std::nullopt) override;
  // Delivers now; false when no active receiver object or none of its components has the
  // method (both logged as a warning). A failure inside the callback is logged as an error.
  bool deliver(std::string_view method, const std::optional<std::string>& arg = std::nullopt);
  std::size_t pendingCallbacks() const;
  // Sees each posted callback as the frame's start delivers it (a session record).
  using DeliveryObserver = std::function<void(const std::string& method, const std::optional<std::string>& arg)>;
  void setDeliveryObserver(DeliveryObserver observer) { observer_ = std::move(observer); }

  // Start of the frame: the host's own clock, then the callbacks posted since the last frame.
  void onInput() override;

 private:
  struct Pending {
    std::string method;
    std::optional<std::string> arg;
  };
  Host& hostOrThrow(std::string_view method);
  void count(std::string_view className, std::string_view method, std::initializer_list<HostArg> args);

  Engine& engine_;
  std::unique_ptr<Host> host_;
  std::string receiver_;
  // The one lock of the bridge: posting threads and the main thread's drain meet only here.
  mutable std::mutex queueLock_;
  std::vector<Pending> queue_;
  std::vector<Pending> draining_;
  DeliveryObserver observer_;
  HostCallTally tally_;
  HostCall call_;
};

}  // namespace engine
