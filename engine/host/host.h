#pragma once
// The host application as the game sees it. On a phone it is the Android activity class behind
// JNI; on the desktop a stand-in that plays its part; in tests a recorder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/host/host_call.h"

namespace engine {

// Where a host sends its answers: callbacks by method name, with no argument or one string.
class HostCallbacks {
 public:
  virtual ~HostCallbacks() = default;
  // Delivered at the start of the next frame, on the main thread.
  virtual void post(std::string method, std::optional<std::string> arg = std::nullopt) = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  // A static method of the host activity class; nothing is returned. Throws HostError when the
  // host cannot take it.
  virtual void callStatic(const HostCall& call) = 0;
  // An instance method of the current activity that returns an int. Throws HostError likewise.
  virtual std::int32_t callActivityInt(std::string_view method) = 0;
  // Given once, when the host is installed; hosts that answer keep it.
  virtual void attach(HostCallbacks&) {}
  // Every frame, before the game's updates, with the frame's real time: hosts that answer
  // later (a video that plays for a few seconds) post their answers from here.
  virtual void update(double /*realSeconds*/) {}
};

}  // namespace engine
