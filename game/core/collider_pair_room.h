#pragma once
// Room made ahead for the roles' remembered collision pairs (DataManager_ZAP's
// filteredColliderSeqsMap), so that remembering a new pair in play allocates nothing: spare map
// entries with lists already sized, and room in the lists already there. The map itself, its
// keys, its lists and when they go are exactly as without it.
#include <cstddef>
#include <map>
#include <vector>

namespace game {

class ColliderPairRoom {
 public:
  using Pairs = std::map<int, std::vector<int>>;

  // Enough for the pairs `roles` more roles can make: a spare entry each, and room in every list
  // (spare or in `pairs`) for that many more.
  void makeRoom(Pairs& pairs, std::size_t roles);
  // pairs[key] = {first} for a key not in `pairs`, in a spare entry when there is one.
  void addList(Pairs& pairs, int key, int first);
  // pairs.erase(it), the entry kept as a spare.
  Pairs::iterator erase(Pairs& pairs, Pairs::iterator it);

  std::size_t spareCount() const { return spare_.size(); }

 private:
  std::vector<Pairs::node_type> spare_;
};

}  // namespace game
