#pragma once
// The recording host of tests and scenarios: takes every call and records it in order with its
// arguments, answers the activity's queries as it is told, and can be made absent (every call
// raises) or made to refuse one method.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/host/host.h"

namespace engine {

class RecordingHost final : public Host {
 public:
  struct Record {
    bool activity = false;
    HostCall call;            // for activity calls only the method is set
    std::int32_t result = 0;  // what an activity call answered
    // "showAd()", "activity.getAnswer() -> 3"
    std::string text() const;
  };

  // Makes the whole window of records ahead, so taking a call copies into room already there.
  RecordingHost();

  void callStatic(const HostCall& call) override;
  std::int32_t callActivityInt(std::string_view method) override;
  void attach(HostCallbacks& callbacks) override { callbacks_ = &callbacks; }

  // ---- settings ----
  // The activity's answers; a query without one raises, as a host lacking the method would.
  void setAnswer(const std::string& activityMethod, std::int32_t value) { answers_[activityMethod] = value; }
  void setAbsent(bool absent) { absent_ = absent; }
  bool absent() const { return absent_; }
  void failMethod(const std::string& method) { failing_.insert(method); }
  void restoreMethod(const std::string& method) { failing_.erase(method); }
  // Each call taken, as its text, the moment it is taken (the runner prints "[H] " lines).
  std::function<void(const std::string&)> sink;

  // ---- what was recorded ----
  static constexpr std::size_t kWindow = 512;
  // The most recent calls, oldest first (at most kWindow).
  class Records {
   public:
    std::size_t size() const { return host_->size_; }
    bool empty() const { return host_->size_ == 0; }
    const Record& operator[](std::size_t i) const { return host_->ring_[host_->ringIndex(i)]; }

   private:
    friend class RecordingHost;
    explicit Records(const RecordingHost& host) : host_(&host) {}
    const RecordingHost* host_;
  };
  Records records() const { return Records(*this); }
  std::vector<std::string> lines() const;
  // Every call of the method since the start or the last clear, the window's and older ones.
  int count(std::string_view method) const;
  void clear() {
    size_ = 0;
    counts_.clear();
  }

  // Answers as the host would, through the same path as a real host's callbacks.
  void answer(std::string method, std::optional<std::string> arg = std::nullopt);

 private:
  void check(std::string_view method) const;
  // The slot of the next call; the oldest record gives its room up when the window is full.
  Record& nextSlot();
  void taken(std::string_view method);
  std::size_t ringIndex(std::size_t i) const { return (next_ + kWindow - size_ + i) % kWindow; }

  std::map<std::string, std::int32_t, std::less<>> answers_;
  std::set<std::string, std::less<>> failing_;
  bool absent_ = false;
  // A ring of kWindow records whose strings and lists keep their room as they are reused.
  std::vector<Record> ring_;
  std::size_t next_ = 0;  // where the next call goes
  std::size_t size_ = 0;
  std::map<std::string, int, std::less<>> counts_;
  HostCallbacks* callbacks_ = nullptr;
};

}  // namespace engine
