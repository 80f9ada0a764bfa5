#include "game/core/event_manager.h"

#include <algorithm>

namespace game {

const ValueArray& emptyArgs() {
  static const ValueArray empty;
  return empty;
}

Subscription::Subscription(EventManager_ZAP& bus, std::string eventName, Handler handler)
    : bus_(&bus), busLife_(bus.lifeToken()), eventName_(std::move(eventName)), handler_(std::move(handler)) {}

bool Subscription::active() const {
  if (!handler_ || busLife_.expired() || !handler_->alive()) return false;
  auto it = bus_->eventDictionary.find(eventName_);
  return it != bus_->eventDictionary.end() &&
         std::find(it->second.begin(), it->second.end(), *handler_) != it->second.end();
}

void Subscription::end() {
  if (handler_ && !busLife_.expired()) bus_->Off(eventName_, *handler_);
  handler_.reset();
}

Subscription EventManager_ZAP::On(const std::string& eventName, Handler listener) {
  dropDeadHandlers(eventName);
  eventDictionary[eventName].push_back(listener);
  return Subscription(*this, eventName, std::move(listener));
}

void EventManager_ZAP::dropDeadHandlers(const std::string& eventName) {
  auto it = eventDictionary.find(eventName);
  if (it == eventDictionary.end()) return;
  std::erase_if(it->second, [](const Handler& h) { return !h.alive(); });
  if (it->second.empty()) eventDictionary.erase(it);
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
  std::vector<Handler>& snap = snapshots_[depth_];
  snap.assign(it->second.begin(), it->second.end());
  // Registrations of destroyed targets are dropped now; their handlers in the snapshot call nothing.
  std::erase_if(it->second, [](const Handler& h) { return !h.alive(); });
  if (it->second.empty()) eventDictionary.erase(it);
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) { ++d; }
    ~Depth() { --d; }
  } guard(depth_);
  for (std::size_t i = 0; i < snap.size(); ++i) snap[i](parameters);
}

void EventManager_ZAP::MakeRoom(std::size_t depths) {
  std::size_t longest = 0;
  for (const auto& [name, list] : eventDictionary) longest = std::max(longest, list.size());
  while (snapshots_.size() < depths) snapshots_.emplace_back();
  // A few more than now: a level's pages and effects register as it starts.
  for (std::vector<Handler>& snap : snapshots_) snap.reserve(longest + 8);
}

void EventManager_ZAP::Clear() { eventDictionary.clear(); }

void EventManager_ZAP::Init() { engine().log().info("EventManager 初始化"); }

void EventManager_ZAP::awake() {
  Singleton_ZAP<EventManager_ZAP>::awake();
  Init();
}

int EventManager_ZAP::Count(const std::string& eventName) const {
  auto it = eventDictionary.find(eventName);
  if (it == eventDictionary.end()) return 0;
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [](const Handler& h) { return h.alive(); }));
}

}  // namespace game
