#include "game/core/collider_pair_room.h"

#include <iterator>

namespace game {

void ColliderPairRoom::makeRoom(Pairs& pairs, std::size_t roles) {
  for (auto& [key, list] : pairs) list.reserve(list.size() + roles);
  spare_.reserve(roles);
  while (spare_.size() < roles) {
    Pairs made;
    spare_.push_back(made.extract(made.emplace(0, std::vector<int>{}).first));
  }
  for (Pairs::node_type& node : spare_) node.mapped().reserve(roles);
}

void ColliderPairRoom::addList(Pairs& pairs, int key, int first) {
  if (spare_.empty()) {
    pairs[key] = {first};
    return;
  }
  Pairs::node_type node = std::move(spare_.back());
  spare_.pop_back();
  node.key() = key;
  node.mapped().assign(1, first);
  pairs.insert(std::move(node));
}

ColliderPairRoom::Pairs::iterator ColliderPairRoom::erase(Pairs& pairs, Pairs::iterator it) {
  Pairs::iterator next = std::next(it);
  spare_.push_back(pairs.extract(it));
  spare_.back().mapped().clear();
  return next;
}

}  // namespace game
