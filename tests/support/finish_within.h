#pragma once
// For tests of code that once hung: runs the work on a thread of its own and, when it has not
// finished in time, ends the whole test program with a message, so a regression fails the
// suite instead of hanging it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <utility>

namespace test_support {

template <typename Fn>
auto finishWithin(std::chrono::seconds limit, const char* what, Fn fn) -> decltype(fn()) {
  using R = decltype(fn());
  auto task = std::make_shared<std::packaged_task<R()>>(std::move(fn));
  std::future<R> done = task->get_future();
  std::thread([task] { (*task)(); }).detach();
  if (done.wait_for(limit) == std::future_status::timeout) {
    std::fprintf(stderr, "FAILED: %s did not finish within %lld s\n", what, static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(3);
  }
  return done.get();
}

}  // namespace test_support
