#pragma once
// The components one moment of the frame loop calls (start, update or fixed update), in the
// order they woke. The loop walks these lists instead of every component, so components without
// per-frame work cost a frame nothing. A component that goes leaves a hole, closed between walks.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

// Whether a component type has per-frame work: it overrides update or fixedUpdate. A member
// that cannot be seen from here (private, or overloaded) counts as work.
struct FrameWork {
  bool update = true;
  bool fixedUpdate = true;
};

template <typename T>
constexpr FrameWork frameWorkOf() {
  FrameWork w;
  if constexpr (requires { &T::update; }) w.update = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
  if constexpr (requires { &T::fixedUpdate; })
    w.fixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
  return w;
}

class UpdateList {
 public:
  // Each list has its own slot in the components it holds.
  enum Which { Starting = 0, Updating = 1, FixedUpdating = 2 };
  explicit UpdateList(Which which) : which_(which) {}

  void add(Component& c);
  void remove(Component& c);
  bool contains(const Component& c) const { return c.listSlots_[which_] >= 0; }

  // Walks index by index: entries added meanwhile come at the end; removed ones read null.
  std::size_t size() const { return items_.size(); }
  Component* operator[](std::size_t i) const { return items_[i]; }

  // Closes the holes; never during a walk.
  void compact();

 private:
  Which which_;
  std::vector<Component*> items_;
  bool holes_ = false;
};

}  // namespace engine
