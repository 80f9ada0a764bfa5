#include "engine/content/content_workers.h"

#include <atomic>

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

void ContentWorkers::runTogether(std::size_t count, const std::function<void(std::size_t)>& job) {
  // Shared with the helpers: one that starts only after every job was taken (its worker was busy
  // with a load in flight) finds none left and touches nothing else, so this thread waits for
  // the jobs, not for the workers.
  struct Shared {
    std::size_t count;
    const std::function<void(std::size_t)>* job;
    std::atomic<std::size_t> next{0};
    std::size_t finished = 0;
    std::mutex mutex;
    std::condition_variable allDone;
  };
  auto shared = std::make_shared<Shared>();
  shared->count = count;
  shared->job = &job;
  auto drain = [](Shared& sh) {
    for (std::size_t i; (i = sh.next.fetch_add(1)) < sh.count;) {
      try {
        (*sh.job)(i);
      } catch (...) {
        // A job reports its own outcome; nothing may leave a helper early.
      }
      std::lock_guard lock(sh.mutex);
      if (++sh.finished == sh.count) sh.allDone.notify_all();
    }
  };
  for (int k = 0; k < size() && static_cast<std::size_t>(k + 1) < count; ++k)
    run<bool>([shared, drain] {
      drain(*shared);
      return true;
    });
  drain(*shared);
  std::unique_lock lock(shared->mutex);
  shared->allDone.wait(lock, [&] { return shared->finished == count; });
}

}  // namespace engine
