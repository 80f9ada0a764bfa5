/*
 * Keeps a list of handlers per event name and calls them synchronously when the event is emitted.
 * A name has an entry only while something is registered under it: On creates the entry and Off
 * drops it with the last handler, so emitting an event nobody listens to logs a warning.
 */
#include "game/core/event_manager.h"

#include <algorithm>

namespace game {

const ValueArray& emptyArgs() {
  static const ValueArray empty;
  return empty;
}

void EventManager_ZAP::On(const std::string& eventName, Handler listener) {
  eventDictionary[eventName].push_back(std::move(listener));
}

void EventManager_ZAP::Off(const std::string& eventName, const Handler& listener) {
  auto it = eventDictionary.find(eventName);
  if (it == eventDictionary.end()) return;
  auto& list = it->second;
  auto found = std::find(list.rbegin(), list.rend(), listener);
  // The search runs backwards, so removing A from A, B, A leaves A, B; next(found).base() is the
  // forward iterator to the element found.
  if (found != list.rend()) list.erase(std::next(found).base());
  if (list.empty()) eventDictionary.erase(it);
}

void EventManager_ZAP::Emit(const std::string& eventName, const ValueArray& parameters) {
  auto it = eventDictionary.find(eventName);
  if (it == eventDictionary.end()) {
    engine().log().warning("事件" + eventName + "不存在");
    return;
  }
  // The emission walks the list as it stood when it began; handlers may change the list
  // or emit further events.
  if (static_cast<int>(snapshots_.size()) <= depth_) snapshots_.emplace_back();
  // depth_ still counts only the outer emissions here: a first emission uses slot 0, one made by
  // its handler slot 1.
  std::vector<Handler>& snap = snapshots_[depth_];
  snap.assign(it->second.begin(), it->second.end());
  // Restores the depth even when a handler throws.
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) { ++d; }
    ~Depth() { --d; }
  } guard(depth_);
  for (std::size_t i = 0; i < snap.size(); ++i) snap[i](parameters);
}

void EventManager_ZAP::Clear() { eventDictionary.clear(); }

void EventManager_ZAP::Init() { engine().log().info("EventManager 初始化"); }

void EventManager_ZAP::awake() {
  Singleton_ZAP<EventManager_ZAP>::awake();
  Init();
}

int EventManager_ZAP::Count(const std::string& eventName) const {
  auto it = eventDictionary.find(eventName);
  return it == eventDictionary.end() ? 0 : static_cast<int>(it->second.size());
}

}  // namespace game
