#pragma once
// Timed routines: C++20 coroutines run by a component. The first step runs inside the call
// that starts the routine; each co_await of a wait hands control back to the frame loop.
//
//   Routine Fade(float seconds) {
//     while (...) { ...; co_await NextFrame{}; }
//     co_await WaitSeconds{0.5};
//     co_await Other();   // runs another routine to its end first
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/time/routine_frames.h"

namespace engine {

class Scheduler;
struct RoutineState;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    bool done = false;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    // Frames come from the recycled ones (routine_frames.h): starting a routine in play does not
    // go to the heap.
    static void* operator new(std::size_t size) { return allocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { freeRoutineFrame(frame, size); }
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle handle() const { return handle_; }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it as a child: the parent resumes when the child ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume();

 private:
  Handle handle_;
};

// Handle to a started routine, for stopping it. It stops only a routine of the component that
// started it (owner is that component's serial), so a handle that found its way into another
// component stops nothing. Empty handles are harmless. Kept to eight bytes: waits capture it.
struct RoutineHandle {
  int id = 0;
  unsigned owner = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// ---- waits ----
enum class WaitKind { Running, NextFrame, FixedStep, ScaledSeconds, RealSeconds, Until };

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

struct WaitFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Seconds of scaled game time.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Seconds of real time, unaffected by the time scale.
struct WaitRealSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Resumes in the first routine phase in which the condition holds (checked once per frame).
// Not an aggregate on purpose: GCC 12 destroys the members of an aggregate built in a co_await's
// operand twice (`co_await WaitUntil{[..] {..}}`), which frees a condition held on the heap twice
// (a capture of more than std::function's in-place room: 8 bytes on 32-bit targets, 16 on 64-bit).
// A class with a constructor is destroyed once. (GCC 12 also destroys a lambda written in the
// operand twice, harmless while its captures have no destructors of their own, as ours do not:
// a condition capturing, say, a shared_ptr is to be made a named WaitUntil before the co_await.)
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> until) : condition(std::move(until)) {}
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Waits for an asynchronous operation that reports isDone().
template <typename Op>
WaitUntil waitFor(Op& op) {
  return WaitUntil{[&op] { return op.isDone(); }};
}

}  // namespace engine
