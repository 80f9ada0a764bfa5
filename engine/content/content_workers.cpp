/*
 * Passes jobs through one mutex-guarded, first-in first-out queue to threads that sleep until work
 * or the stop flag arrives.
 */
#include "engine/content/content_workers.h"

namespace engine {

ContentWorkers::ContentWorkers(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
}

ContentWorkers::~ContentWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Destroying an unrun task from run() makes its future throw broken_promise.
    queue_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void ContentWorkers::push(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void ContentWorkers::loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs unlocked, so other threads can push and take jobs meanwhile.
    job();
  }
}

}  // namespace engine
