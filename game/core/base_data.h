/*
 * Level numbering constants: 60 ids in groups of 20, which makes three full groups.
 */
#pragma once
#include <vector>

namespace game {

// Fixed game constants.
struct BaseData_ZAP {
  static const std::vector<int>& allLevelIdArr();  // 1..60
  static constexpr int levelCountPerGroup = 20;
  static constexpr int initLevelId = 1;
  static constexpr bool isDebug = false;
};

}  // namespace game
