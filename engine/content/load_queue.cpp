#include "engine/content/load_queue.h"

#include <algorithm>

#include "engine/content/scene_sink.h"

namespace engine {

void failLoad(LoadOperation& op, std::string message) {
  op.status = LoadStatus::Failed;
  op.error = std::move(message);
}

LoadQueue::~LoadQueue() {
  // Handles may outlive the store (a test's local); they must not reach back into it. Their
  // callbacks can never run now, and one may hold its own handle (a label's parts do): dropped,
  // so that the loads in flight are freed.
  for (auto& [id, weak] : liveOps_) {
    if (auto op = weak.lock()) {
      op->queue = nullptr;
      op->callbacks.clear();
    }
  }
  onRelease_.clear();
}

std::shared_ptr<LoadOperation> LoadQueue::newOperation(const std::string& address) {
  auto op = std::make_shared<LoadOperation>();
  op->id = nextId_++;
  op->address = address;
  op->queue = this;
  ++held_;
  liveOps_[op->id] = op;
  return op;
}

void LoadQueue::enqueue(std::shared_ptr<LoadOperation> op, Advance advance, int delayFrames, bool instant) {
  auto p = std::make_unique<Pending>();
  p->op = op;
  p->readyAt = handOffs_ + 1 + delayFrames;
  p->advance = std::move(advance);
  if (instant && p->advance(Drive::All, nullptr)) {
    finish(*op, nullptr);
    return;
  }
  pending_.push_back(std::move(p));
}

void LoadQueue::finish(LoadOperation& op, SceneSink* sink) {
  op.done = true;
  std::vector<std::function<void()>> callbacks = std::move(op.callbacks);
  op.callbacks.clear();
  for (auto& fn : callbacks) {
    if (sink) {
      sink->runCallback(fn);
    } else {
      fn();
    }
  }
}

void LoadQueue::release(LoadOperation& op) {
  if (op.released) return;
  op.released = true;
  op.callbacks.clear();
  op.result.reset();
  --held_;
  auto it = onRelease_.find(op.id);
  if (it != onRelease_.end()) {
    std::function<void()> fn = std::move(it->second);
    onRelease_.erase(it);
    fn();
  }
  liveOps_.erase(op.id);
}

int LoadQueue::pendingCount() const {
  return static_cast<int>(std::count_if(pending_.begin(), pending_.end(),
                                        [](const auto& p) { return !p->finished && !p->op->released; }));
}

void LoadQueue::handOff(SceneSink& sink, bool lockstep) {
  ++handOffs_;
  Drive drive = lockstep ? Drive::Step : Drive::Poll;
  // Loads requested by callbacks during this walk wait for the next hand-off.
  std::size_t count = pending_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Pending* p = pending_[i].get();
    if (p->finished) continue;
    if (p->op->released) {
      p->finished = true;
      continue;
    }
    if (p->readyAt > handOffs_) continue;
    if (p->advance(drive, &sink)) {
      p->finished = true;
      finish(*p->op, &sink);
    }
  }
  std::erase_if(pending_, [](const auto& p) { return p->finished; });
}

}  // namespace engine
