#pragma once
// The string-keyed event bus between pages, roles and the game flow.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/singleton.h"
#include "game/core/value_array.h"

namespace game {

class EventManager_ZAP;

// What On returns: the registration, for its owner to keep. It ends by Off (or end()), and by
// itself when the handler's target or the bus is destroyed.
class Subscription {
 public:
  Subscription() = default;
  Subscription(EventManager_ZAP& bus, std::string eventName, Handler handler);
  bool active() const;
  void end();

 private:
  EventManager_ZAP* bus_ = nullptr;
  std::weak_ptr<char> busLife_;
  std::string eventName_;
  std::optional<Handler> handler_;
};

class EventManager_ZAP : public Singleton_ZAP<EventManager_ZAP> {
 public:
  Subscription On(const std::string& eventName, Handler listener);
  void Off(const std::string& eventName, const Handler& listener);
  // Handlers run synchronously in registration order; failures are not caught here.
  void Emit(const std::string& eventName, const ValueArray& parameters);
  void Clear();
  void Init();
  void awake() override;
  // Room for emissions nested `depths` deep over the longest list registered now, so that
  // emitting allocates nothing.
  void MakeRoom(std::size_t depths);

  // Number of live registrations of a name (0 when absent); for tests and the runner.
  int Count(const std::string& eventName) const;
  bool Has(const std::string& eventName) const { return eventDictionary.count(eventName) > 0; }

  template <typename V>
  void fields(V&) {}

  std::map<std::string, std::vector<Handler>, std::less<>> eventDictionary;

 private:
  // Drops the registrations whose targets are gone; the name goes with its last one.
  void dropDeadHandlers(const std::string& eventName);

  std::deque<std::vector<Handler>> snapshots_;  // reused per nesting depth; a deque keeps outer ones in place
  int depth_ = 0;
};

}  // namespace game
