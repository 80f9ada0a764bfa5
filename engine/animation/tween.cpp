#include "engine/animation/tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

enum Kind : int { kMove, kRotateFast, kRotateAdd };

constexpr float kPi = 3.14159265358979f;
// Frame times summed in floats land a hair short of a whole duration; this much counts as there.
constexpr float kTimeSlack = 1e-5f;

}  // namespace

// Every curve runs from 0 at t = 0 to 1 at t = 1, up to rounding, so easing doesn't alter where a
// tween starts or ends.
float applyEase(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return 0.5f * (1 - std::cos(t * kPi));
    case Ease::OutBack: {
      constexpr float s = 1.70158f;
      float u = t - 1;
      // Overshoots before settling: t = 0.5 gives about 1.088. This is why apply interpolates
      // without clamping.
      return 1 + u * u * ((s + 1) * u + s);
    }
  }
  return t;
}

// A slot that is reused for one tween after another. The generation tells them apart, so an old
// handle can't reach a newer tween in the same slot.
struct TweenRecord {
  std::uint32_t generation = 1;
  bool alive = false;
  int kind = kMove;
  Ref<Transform> target;
  const Transform* targetId = nullptr;  // for matching only; may dangle once the target is gone
  Vec3 startPosition, endPosition;
  Quat startRotation, endRotation;
  Vec3 addAngles;
  float duration = 0;
  float elapsed = 0;
  Ease ease = kDefaultEase;
  int loops = 1;  // -1: for ever
  int loopsDone = 0;
  LoopType loopType = LoopType::Restart;
  long createdFrame = 0;
  std::function<void()> complete;
};

struct TweenStore {
  // Room for a level's tweens (doors, pages, shakes), so that starting one in play allocates nothing.
  TweenStore() {
    records.reserve(64);
    active.reserve(64);
    freeSlots.reserve(64);
  }
  Engine* engine = nullptr;
  std::vector<TweenRecord> records;
  std::vector<std::uint32_t> active;  // in creation order; dead ones are swept after each step
  std::vector<std::uint32_t> freeSlots;

  void apply(TweenRecord& r, float progress) {
    Transform* t = r.target.get();
    if (!t) return;
    // With Yoyo, loops with an odd count behind them run backwards: progress 0.25 is eased as
    // 0.75, retracing the forward path.
    bool backwards = r.loopType == LoopType::Yoyo && (r.loopsDone % 2) == 1;
    float e = applyEase(r.ease, backwards ? 1 - progress : progress);
    switch (r.kind) {
      case kMove: t->setLocalPosition(lerpUnclamped(r.startPosition, r.endPosition, e)); break;
      case kRotateFast: t->setLocalRotation(slerpUnclamped(r.startRotation, r.endRotation, e)); break;
      // Scales the angles instead of blending two rotations, so an added 360 degrees makes a full
      // turn; as rotations, its start and end would be the same.
      case kRotateAdd: t->setLocalRotation(r.startRotation * Quat::euler(r.addAngles * e)); break;
    }
  }

  // Marks the record dead; its slot is reused only after the next sweep, so an index never
  // appears twice in the active list.
  void end(TweenRecord& r) {
    r.alive = false;
    // Makes every existing handle to this tween stale at once.
    ++r.generation;
  }

  void finish(std::uint32_t index) {
    TweenRecord& r = records[index];
    end(r);
    r.target.reset();
    // Moved to a local so that the function stays in place while it runs, even if it starts tweens
    // and the records move. The tween is already dead by then, so killing it from inside the
    // action does nothing.
    std::function<void()> action = std::move(r.complete);
    r.complete = nullptr;
    if (action) engine->guarded(action);  // may start or kill tweens: records may move
  }

  // The one place where slots become free again. It also drops the action and target of tweens
  // that were ended without finish.
  void sweep() {
    std::erase_if(active, [&](std::uint32_t i) {
      if (records[i].alive) return false;
      records[i].complete = nullptr;
      records[i].target.reset();
      freeSlots.push_back(i);
      return true;
    });
  }
};

// ---- handle ----

TweenRecord* Tween::record() const {
  // The lock is released on return, so the pointer relies on the system keeping the store alive,
  // and it must not be held across anything that may add records.
  auto store = store_.lock();
  if (!store || index_ >= store->records.size()) return nullptr;
  TweenRecord& r = store->records[index_];
  return (r.alive && r.generation == generation_) ? &r : nullptr;
}

bool Tween::isAlive() const { return record() != nullptr; }

Tween& Tween::setEase(Ease ease) {
  if (TweenRecord* r = record()) r->ease = ease;
  return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
  if (TweenRecord* r = record()) {
    // Any negative count becomes -1, endless, and 0 becomes 1.
    r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    r->loopType = type;
  }
  return *this;
}

Tween& Tween::onComplete(std::function<void()> action) {
  if (TweenRecord* r = record()) r->complete = std::move(action);
  return *this;
}

// Without complete, the target stays where it is and the action is not run. With it, the target
// jumps to the end value first and the action follows.
void Tween::kill(bool complete) {
  TweenRecord* r = record();
  if (!r) return;
  auto store = store_.lock();
  if (!complete) {
    store->end(*r);
    return;
  }
  // Selects the last loop's direction: a Yoyo tween of 2 loops ends back at its start. An endless
  // tween has no last loop and finishes the current one.
  if (r->loops > 0) r->loopsDone = r->loops - 1;
  store->apply(*r, 1);
  store->finish(index_);
}

// ---- system ----

TweenSystem::TweenSystem(Engine& engine) : engine_(engine), store_(std::make_shared<TweenStore>()) {
  store_->engine = &engine;
}

TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::of(Engine& engine) {
  TweenSystem* s = engine.system<TweenSystem>();
  if (!s) throw std::logic_error("this run has no tween system installed");
  return *s;
}

Tween TweenSystem::start(Transform& target, int kind, Vec3 to, float duration) {
  TweenStore& s = *store_;
  std::uint32_t index;
  if (!s.freeSlots.empty()) {
    index = s.freeSlots.back();
    s.freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(s.records.size());
    s.records.emplace_back();
  }
  TweenRecord& r = s.records[index];
  std::uint32_t generation = r.generation;
  // Clears all that the slot's previous tween left behind, except the generation, which must carry
  // on for stale handles to be recognised.
  r = TweenRecord{};
  r.generation = generation;
  r.alive = true;
  r.kind = kind;
  r.target = &target;
  r.targetId = &target;
  // Negative, zero and non-finite durations all become 0, which completes a finite tween on its
  // first step.
  r.duration = std::isfinite(duration) && duration > 0 ? duration : 0;
  r.createdFrame = engine_.time().frameCount;
  // Start values are taken now, not at the first step, so two tweens created together on one
  // transform both start from its present state.
  r.startPosition = target.localPosition();
  r.startRotation = target.localRotation();
  switch (kind) {
    case kMove: r.endPosition = to; break;
    case kRotateFast: r.endRotation = Quat::euler(to); break;
    case kRotateAdd: r.addAngles = to; break;
  }
  s.active.push_back(index);
  return Tween(store_, index, generation);
}

Tween TweenSystem::doLocalMove(Transform& target, Vec3 to, float duration) { return start(target, kMove, to, duration); }

Tween TweenSystem::doLocalRotate(Transform& target, Vec3 eulerTo, float duration, RotateMode mode) {
  return start(target, mode == RotateMode::Fast ? kRotateFast : kRotateAdd, eulerTo, duration);
}

// The address alone isn't enough, since a new transform may occupy a destroyed one's place; the
// live target check rules that out. No completion actions run.
int TweenSystem::killTweensOf(Transform& target) {
  int n = 0;
  for (std::uint32_t i : store_->active) {
    TweenRecord& r = store_->records[i];
    if (r.alive && r.targetId == &target && r.target) {
      store_->end(r);
      ++n;
    }
  }
  return n;
}

int TweenSystem::killAll() {
  int n = 0;
  for (std::uint32_t i : store_->active) {
    TweenRecord& r = store_->records[i];
    if (r.alive) {
      store_->end(r);
      ++n;
    }
  }
  return n;
}

int TweenSystem::activeCount() const {
  int n = 0;
  for (std::uint32_t i : store_->active)
    if (store_->records[i].alive) ++n;
  return n;
}

// Tweens created during this frame wait until the next one, whereas step moves them at once.
void TweenSystem::onTweens() { advance(engine_.time().deltaTime, true); }

void TweenSystem::step(float dt) { advance(dt, false); }

void TweenSystem::advance(float dt, bool skipFresh) {
  TweenStore& s = *store_;
  long frame = engine_.time().frameCount;
  std::size_t n = s.active.size();  // tweens started by completion actions wait for the next step
  for (std::size_t k = 0; k < n; ++k) {
    std::uint32_t index = s.active[k];
    TweenRecord* r = &s.records[index];
    if (!r->alive) continue;
    if (!r->target) {  // its object was destroyed
      // Ends without running the completion action.
      s.end(*r);
      continue;
    }
    if (skipFresh && r->createdFrame == frame) continue;
    r->elapsed += dt;
    // One step may cover several loops. With duration 0.5, 3 loops and elapsed 1.2, two passes
    // leave 0.2, and the third loop is shown at progress 0.4.
    for (;;) {
      if (r->duration > 0 && r->elapsed < r->duration - kTimeSlack) {
        s.apply(*r, r->elapsed / r->duration);
        break;
      }
      // Without this case the loop would never exit, as subtracting a zero duration makes no
      // headway.
      if (r->loops < 0 && r->duration <= 0) {  // an endless loop of no length stays at its end
        s.apply(*r, 1);
        break;
      }
      ++r->loopsDone;
      if (r->loops >= 0 && r->loopsDone >= r->loops) {
        --r->loopsDone;  // the last loop's direction decides the end value
        s.apply(*r, 1);
        // The action may have moved the records, so r must not be used after this; the next round
        // fetches it again.
        s.finish(index);
        break;
      }
      // The slack lets a loop end slightly early, which would leave a tiny negative remainder
      // without the clamp.
      r->elapsed = std::max(0.0f, r->elapsed - r->duration);
    }
  }
  // Sweeping only after the walk keeps the positions in the active list steady while it runs.
  s.sweep();
}

}  // namespace engine
