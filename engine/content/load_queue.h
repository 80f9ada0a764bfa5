#pragma once
// The content store's loads in flight and their hand-off: every load is an operation queued with
// a step function that moves it on at each hand-off, in request order, until it sets its outcome;
// then its callbacks run on the main thread. Handles count the loads they hold; releasing one
// runs what its load asked to run on release (unloading an asset, releasing a label's parts).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/load_handle.h"

namespace engine {

class SceneSink;

// How far a hand-off moves an operation: only what has arrived, one stage waiting for its jobs
// (lockstep), or every stage now (an instant load).
enum class Drive { Poll, Step, All };

// Sets a load's outcome to failed with its message.
void failLoad(LoadOperation& op, std::string message);

class LoadQueue {
 public:
  // Moves its load on; returns true once it has set the load's outcome. The sink is empty when an
  // instant load advances inside its request.
  using Advance = std::function<bool(Drive, SceneSink*)>;

  LoadQueue() = default;
  ~LoadQueue();
  LoadQueue(const LoadQueue&) = delete;
  LoadQueue& operator=(const LoadQueue&) = delete;

  std::shared_ptr<LoadOperation> newOperation(const std::string& address);
  // Queues an operation to advance from the hand-off `delayFrames` after the next one. An instant
  // load advances at once, through every stage.
  void enqueue(std::shared_ptr<LoadOperation> op, Advance advance, int delayFrames, bool instant);
  // Runs fn when the operation's last handle is released (not when the queue goes).
  void onRelease(int id, std::function<void()> fn) { onRelease_[id] = std::move(fn); }

  void handOff(SceneSink& sink, bool lockstep);

  // Loads not yet done, and loads whose handles have not been released.
  int pendingCount() const;
  int heldCount() const { return held_; }

 private:
  struct Pending {
    std::shared_ptr<LoadOperation> op;
    long readyAt = 0;
    Advance advance;
    bool finished = false;
  };
  friend class LoadHandle;
  void finish(LoadOperation& op, SceneSink* sink);
  void release(LoadOperation& op);

  std::vector<std::unique_ptr<Pending>> pending_;
  std::map<int, std::weak_ptr<LoadOperation>> liveOps_;
  std::map<int, std::function<void()>> onRelease_;
  long handOffs_ = 0;
  int nextId_ = 1;
  int held_ = 0;
};

}  // namespace engine
