/*
 * Each call passes check and then take, which counts it, stores it in the window and shows it to
 * the sink. A refused call therefore leaves no trace in any of them.
 */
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

void RecordingHost::take(Record r) {
  // Counted first, while r still holds its method name; the push below moves it away. With 512
  // records stored, the next call drops the oldest but its count stays.
  ++counts_[r.call.method];
  if (records_.size() == kWindow) records_.pop_front();
  records_.push_back(std::move(r));
  if (sink) sink(records_.back().text());
}

void RecordingHost::callStatic(const HostCall& call) {
  check(call.method);
  take({.activity = false, .call = call, .result = 0});
}

std::int32_t RecordingHost::callActivityInt(std::string_view method) {
  check(method);
  auto it = answers_.find(method);
  // Raised before take, so a query without an answer is not recorded.
  if (it == answers_.end()) throw HostError("the host activity has no method " + std::string(method));
  take({.activity = true, .call = HostCall{{}, std::string(method), {}}, .result = it->second});
  return it->second;
}

std::vector<std::string> RecordingHost::lines() const {
  std::vector<std::string> out;
  out.reserve(records_.size());
  for (auto& r : records_) out.push_back(r.text());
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
