#include "engine/host/recording_host.h"

#include <algorithm>

namespace engine {

std::string RecordingHost::Record::text() const {
  return activity ? activityCallText(call.method, result) : call.text();
}

void RecordingHost::check(std::string_view method) const {
  if (absent_) throw HostError("no host application: cannot call " + std::string(method));
  if (failing_.contains(method)) throw HostError("the host cannot take the call " + std::string(method));
}

namespace {
// Room for a class path and a method name, and for the most arguments a host call takes.
constexpr std::size_t kClassNameRoom = 64;
constexpr std::size_t kMethodRoom = 32;
constexpr std::size_t kArgRoom = 4;
}  // namespace

RecordingHost::RecordingHost() : ring_(kWindow) {
  for (Record& r : ring_) {
    r.call.className.reserve(kClassNameRoom);
    r.call.method.reserve(kMethodRoom);
    r.call.args.reserve(kArgRoom);
  }
}

RecordingHost::Record& RecordingHost::nextSlot() {
  Record& slot = ring_[next_];
  next_ = (next_ + 1) % kWindow;
  if (size_ < kWindow) ++size_;
  return slot;
}

void RecordingHost::taken(std::string_view method) {
  auto it = counts_.find(method);
  if (it == counts_.end()) it = counts_.emplace(std::string(method), 0).first;
  ++it->second;
  if (sink) sink(records()[size_ - 1].text());
}

void RecordingHost::callStatic(const HostCall& call) {
  check(call.method);
  Record& r = nextSlot();
  r.activity = false;
  r.call.className.assign(call.className);
  r.call.method.assign(call.method);
  r.call.args = call.args;  // reuses the list's room
  r.result = 0;
  taken(call.method);
}

std::int32_t RecordingHost::callActivityInt(std::string_view method) {
  check(method);
  auto it = answers_.find(method);
  if (it == answers_.end()) throw HostError("the host activity has no method " + std::string(method));
  Record& r = nextSlot();
  r.activity = true;
  r.call.className.clear();
  r.call.method.assign(method);
  r.call.args.clear();
  r.result = it->second;
  taken(method);
  return it->second;
}

std::vector<std::string> RecordingHost::lines() const {
  std::vector<std::string> out;
  out.reserve(size_);
  for (std::size_t i = 0; i < size_; ++i) out.push_back(ring_[ringIndex(i)].text());
  return out;
}

int RecordingHost::count(std::string_view method) const {
  auto it = counts_.find(method);
  return it == counts_.end() ? 0 : it->second;
}

void RecordingHost::answer(std::string method, std::optional<std::string> arg) {
  if (!callbacks_) throw HostError("the recording host is not installed in a bridge");
  callbacks_->post(std::move(method), std::move(arg));
}

}  // namespace engine
