/*
 * Keeps each listed component's slot equal to its index, so membership tests and removal need no
 * search.
 */
#include "engine/scene/update_list.h"

#include <algorithm>

namespace engine {

void UpdateList::add(Component& c) {
  if (contains(c)) return;
  c.listSlots_[which_] = static_cast<int>(items_.size());
  items_.push_back(&c);
}

void UpdateList::remove(Component& c) {
  int& slot = c.listSlots_[which_];
  if (slot < 0) return;
  items_[static_cast<std::size_t>(slot)] = nullptr;
  slot = -1;
  holes_ = true;
}

void UpdateList::compact() {
  if (!holes_) return;
  std::erase(items_, nullptr);
  // Erasing keeps the order but shifts later entries down, so every slot is renumbered.
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->listSlots_[which_] = static_cast<int>(i);
  holes_ = false;
}

}  // namespace engine
