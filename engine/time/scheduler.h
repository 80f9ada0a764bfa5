#pragma once
// Runs the timed routines and the delayed calls of one engine.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/time/routine.h"
#include "engine/time/time.h"

namespace engine {

class Component;
class Engine;

struct RoutineState {
  int id = 0;
  Scheduler* scheduler = nullptr;
  Component* owner = nullptr;
  std::weak_ptr<char> ownerLife;
  // Kept so that a handle can be matched without reading an owner that may be gone.
  unsigned ownerSerial = 0;
  // Owned: finish or the scheduler's destructor destroys this frame.
  Routine::Handle root;
  // The innermost coroutine, the one to resume next; equal to root while no child is awaited.
  std::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::Running;
  // Earliest frame for a resume; not used by fixed-step waits.
  long resumeFrame = 0;
  double resumeAt = 0;
  std::function<bool()> condition;
  bool running = false;
  // Set by a stop during the routine's own step; resume acts on it when the step returns.
  bool stopRequested = false;
  bool finished = false;
};

class Scheduler {
 public:
  explicit Scheduler(Engine& engine);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  RoutineHandle start(Component& owner, Routine routine);
  void stop(RoutineHandle handle);
  void stopAll(const Component& owner);
  bool isRunning(RoutineHandle handle) const;

  void invoke(Component& owner, std::string_view operation, double delay, double repeatRate = -1);
  void cancelInvoke(const Component& owner, std::string_view operation);
  void cancelAllInvokes(const Component& owner);
  bool isInvoking(const Component& owner, std::string_view operation) const;

  // Frame phases.
  void runFixedStepRoutines();
  void runDelayedCalls();
  void runRoutines();
  void dropOwner(const Component& owner);  // the owner is being destroyed

  const Time& time() const;
  std::size_t routineCount() const;

 private:
  friend struct NextFrame;
  friend struct WaitFixedStep;
  friend struct WaitSeconds;
  friend struct WaitRealSeconds;
  friend struct WaitUntil;

  struct DelayedCall {
    Component* owner;
    std::weak_ptr<char> ownerLife;
    std::string operation;
    double due;
    double repeatRate;
    bool cancelled = false;
  };

  void resume(RoutineState& s);
  void finish(RoutineState& s);
  void compact();

  Engine& engine_;
  std::vector<std::unique_ptr<RoutineState>> routines_;
  // Finished states that start resets and reuses, saving an allocation.
  std::vector<std::unique_ptr<RoutineState>> spare_;
  std::vector<DelayedCall> calls_;
  std::vector<std::size_t> dueScratch_;
  // Starts at 1 because id 0 marks an empty handle.
  int nextId_ = 1;
};

}  // namespace engine
