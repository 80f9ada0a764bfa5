#include "engine/time/scheduler.h"

#include <algorithm>

#include "engine/scene/engine.h"
#include "engine/scene/engine_assert.h"

namespace engine {

// ---------------------------------------------------------------- routine plumbing

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  p.done = true;
  // A child passes control straight to the parent that awaited it; a root has no continuation, so
  // the no-op handle returns control to Scheduler::resume.
  if (p.continuation) return p.continuation;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  child.state = parent.promise().state;
  child.continuation = parent;
  // Later steps must enter at the innermost coroutine, because resuming the parent would run past
  // its co_await before the child ended.
  if (child.state) child.state->leaf = handle_;
  return handle_;
}

void Routine::await_resume() {
  if (!handle_) return;
  promise_type& child = handle_.promise();
  if (child.state) child.state->leaf = child.continuation;
  // An exception that ended the child surfaces at the parent's co_await, where the parent can
  // catch it.
  if (child.error) std::rethrow_exception(child.error);
}

void NextFrame::await_suspend(Routine::Handle h) noexcept {
  RoutineState* s = h.promise().state;
  s->leaf = h;
  s->wait = WaitKind::NextFrame;
  // A wait begun in frame 10 is due from frame 11, even if runRoutines still comes later in frame
  // 10.
  s->resumeFrame = s->scheduler->time().frameCount + 1;
}

void WaitFixedStep::await_suspend(Routine::Handle h) noexcept {
  RoutineState* s = h.promise().state;
  s->leaf = h;
  s->wait = WaitKind::FixedStep;
}

void WaitSeconds::await_suspend(Routine::Handle h) noexcept {
  RoutineState* s = h.promise().state;
  s->leaf = h;
  s->wait = WaitKind::ScaledSeconds;
  s->resumeFrame = s->scheduler->time().frameCount + 1;
  // With time at 2.0, a wait of 0.5 is due at 2.5; the frame limit above makes a wait of zero
  // still last until the next frame.
  s->resumeAt = s->scheduler->time().time + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) noexcept {
  RoutineState* s = h.promise().state;
  s->leaf = h;
  s->wait = WaitKind::RealSeconds;
  s->resumeFrame = s->scheduler->time().frameCount + 1;
  s->resumeAt = s->scheduler->time().unscaledTime + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  RoutineState* s = h.promise().state;
  s->leaf = h;
  s->wait = WaitKind::Until;
  s->condition = condition;
  s->resumeFrame = s->scheduler->time().frameCount + 1;
}

// ---------------------------------------------------------------- scheduler

Scheduler::Scheduler(Engine& engine) : engine_(engine) {
  // States made ahead for the routines a level runs at once (sounds going back to their pool,
  // effects waiting to be recycled, roles turning), so that starting one in play takes a spare.
  constexpr std::size_t kStatesAhead = 32;
  routines_.reserve(kStatesAhead);
  spare_.reserve(kStatesAhead);
  for (std::size_t i = 0; i < kStatesAhead; ++i) spare_.push_back(std::make_unique<RoutineState>());
}

Scheduler::~Scheduler() {
  // Destroying a root also frees a child it is awaiting as a temporary, because the child's
  // Routine lives in the parent's frame.
  for (auto& s : routines_)
    if (s->root) s->root.destroy();
}

const Time& Scheduler::time() const { return engine_.time(); }

std::size_t Scheduler::routineCount() const {
  return std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->finished; });
}

RoutineHandle Scheduler::start(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  std::unique_ptr<RoutineState> s;
  if (!spare_.empty()) {
    s = std::move(spare_.back());
    spare_.pop_back();
    *s = RoutineState{};
  } else {
    s = std::make_unique<RoutineState>();
  }
  s->id = nextId_++;
  s->scheduler = this;
  s->owner = &owner;
  s->ownerLife = owner.lifeToken();
  s->ownerSerial = owner.serial();
  s->root = h;
  s->leaf = h;
  h.promise().state = s.get();
  RoutineState& ref = *s;
  routines_.push_back(std::move(s));
  RoutineHandle handle{ref.id, owner.serial()};
  resume(ref);
  return handle;
}

void Scheduler::resume(RoutineState& s) {
  ENGINE_ASSERT(!s.finished && s.root, "a finished routine is never resumed");
  s.wait = WaitKind::Running;
  s.running = true;
  auto step = [&] {
    s.leaf.resume();
    if (s.root.promise().done && s.root.promise().error) std::rethrow_exception(s.root.promise().error);
  };
  if (s.owner && !s.ownerLife.expired())
    engine_.guarded(*s.owner, step);
  else
    engine_.guarded(step);
  s.running = false;
  if (s.root.promise().done || s.stopRequested) finish(s);
}

void Scheduler::finish(RoutineState& s) {
  if (s.finished) return;
  s.finished = true;
  if (s.root && !s.running) {
    s.root.destroy();
    s.root = {};
  }
  s.condition = nullptr;
}

void Scheduler::stop(RoutineHandle handle) {
  if (!handle) return;
  for (auto& s : routines_) {
    if (s->finished || s->id != handle.id || s->ownerSerial != handle.owner) continue;
    if (s->running)
      s->stopRequested = true;
    else
      finish(*s);
  }
}

void Scheduler::stopAll(const Component& owner) {
  for (auto& s : routines_) {
    if (s->owner != &owner || s->finished) continue;
    if (s->running)
      s->stopRequested = true;
    else
      finish(*s);
  }
}

bool Scheduler::isRunning(RoutineHandle handle) const {
  for (auto& s : routines_)
    if (s->id == handle.id) return !s->finished && !s->ownerLife.expired() && s->ownerSerial == handle.owner;
  return false;
}

void Scheduler::dropOwner(const Component& owner) {
  stopAll(owner);
  cancelAllInvokes(owner);
}

void Scheduler::runFixedStepRoutines() {
  // The size is fixed up front: routines started during the walk have already had their first step
  // and wait for the next pass.
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineState& s = *routines_[i];
    if (s.finished || s.wait != WaitKind::FixedStep) continue;
    if (s.ownerLife.expired()) {
      finish(s);
      continue;
    }
    resume(s);
  }
}

void Scheduler::runRoutines() {
  const Time& t = time();
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineState& s = *routines_[i];
    if (s.finished) continue;
    if (s.ownerLife.expired()) {
      finish(s);
      continue;
    }
    bool due = false;
    switch (s.wait) {
      case WaitKind::NextFrame: due = t.frameCount >= s.resumeFrame; break;
      // The tolerance absorbs rounding in summed times: ten additions of 0.1 give
      // 0.9999999999999999, which still reaches a resumeAt of 1.0.
      case WaitKind::ScaledSeconds: due = t.frameCount >= s.resumeFrame && t.time + 1e-9 >= s.resumeAt; break;
      case WaitKind::RealSeconds: due = t.frameCount >= s.resumeFrame && t.unscaledTime + 1e-9 >= s.resumeAt; break;
      case WaitKind::Until: {
        if (t.frameCount < s.resumeFrame) break;
        bool ok = false;
        engine_.guarded([&] { ok = s.condition(); });
        due = ok;
        break;
      }
      default: break;
    }
    if (due) resume(s);
  }
  compact();
}

void Scheduler::compact() {
  // Keep finished states for reuse; order of the live ones is start order. In place: a stable
  // partition takes a buffer from the heap, every frame a routine runs.
  std::size_t live = 0;
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i]->finished) {
      spare_.push_back(std::move(routines_[i]));
    } else {
      if (i != live) routines_[live] = std::move(routines_[i]);
      ++live;
    }
  }
  routines_.resize(live);
}

// ---------------------------------------------------------------- delayed calls

void Scheduler::invoke(Component& owner, std::string_view operation, double delay, double repeatRate) {
  const TypeInfo* type = engine_.registry().of(owner);
  if (!type || !type->findOperation(operation))
    throw OperationError(owner.object().path() + ": " + std::string(owner.typeName()) + " has no operation " +
                         std::string(operation) + " to invoke");
  // A negative delay counts as zero; a repeatRate of zero or less makes the call run once.
  calls_.push_back({&owner, owner.lifeToken(), std::string(operation), time().time + std::max(0.0, delay), repeatRate});
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view operation) {
  // Only marked, because runDelayedCalls may be walking calls_ by index; it erases the marked ones
  // at its end.
  for (auto& c : calls_)
    if (c.owner == &owner && c.operation == operation) c.cancelled = true;
}

void Scheduler::cancelAllInvokes(const Component& owner) {
  for (auto& c : calls_)
    if (c.owner == &owner) c.cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, std::string_view operation) const {
  for (auto& c : calls_)
    if (c.owner == &owner && c.operation == operation && !c.cancelled) return true;
  return false;
}

void Scheduler::runDelayedCalls() {
  const double now = time().time;
  // Only calls that are due when the phase begins run in it, in the order they were made.
  dueScratch_.clear();
  for (std::size_t i = 0; i < calls_.size(); ++i)
    if (!calls_[i].cancelled && calls_[i].due <= now + 1e-9) dueScratch_.push_back(i);
  for (std::size_t idx : dueScratch_) {
    DelayedCall& c = calls_[idx];
    if (c.cancelled) continue;
    if (c.ownerLife.expired()) {
      c.cancelled = true;
      continue;
    }
    // Settled before the call, so the operation can cancel its own repeat. The next time counts
    // from the old due time, not from now: due 1.0 with rate 0.5, run at 1.2, comes due again at
    // 1.5.
    if (c.repeatRate > 0)
      c.due += c.repeatRate;
    else
      c.cancelled = true;
    Component* owner = c.owner;
    std::string op = c.operation;  // the call may schedule more and move the vector
    engine_.guarded(*owner, [&] { engine_.callOperation(*owner, op); });
  }
  std::erase_if(calls_, [](const DelayedCall& c) { return c.cancelled; });
}

}  // namespace engine
