#pragma once
// A small pool of worker threads for the content store: they read files and decode them, and
// touch nothing else. Jobs left when the pool ends are dropped; the threads are joined.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class ContentWorkers {
 public:
  explicit ContentWorkers(int threads = 2);
  ~ContentWorkers();
  ContentWorkers(const ContentWorkers&) = delete;
  ContentWorkers& operator=(const ContentWorkers&) = delete;

  int size() const { return static_cast<int>(threads_.size()); }

  // Runs fn on a worker; the future holds its result or the exception it threw. With inline
  // true it runs here, now (an instant load).
  template <typename R>
  std::shared_future<R> run(std::function<R()> fn, bool inlineNow = false) {
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(fn));
    std::shared_future<R> f = task->get_future().share();
    if (inlineNow) {
      (*task)();
    } else {
      push([task] { (*task)(); });
    }
    return f;
  }

  // Runs job(0) ... job(count - 1) on the workers and this thread together; returns when all ran.
  // A job reports its own outcome: what it throws is dropped.
  void runTogether(std::size_t count, const std::function<void(std::size_t)>& job);

 private:
  void push(std::function<void()> job);
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

template <typename R>
bool isReady(const std::shared_future<R>& f) {
  return f.valid() && f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace engine
