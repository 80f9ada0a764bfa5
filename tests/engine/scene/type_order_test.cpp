// The order of types that the by-type maps use: a strict weak order over types local to a file
// and types of a namespace mixed, so that a map holding both finds each one (std::type_index's
// own order does not give that on 32-bit ARM).
#include <gtest/gtest.h>

#include <map>
#include <typeindex>
#include <vector>

#include "engine/scene/type_order.h"

struct OrderedPlainA {};
struct OrderedPlainB {};
struct OrderedPlainC {};
struct OrderedPlainD {};

namespace engine::test {
namespace {

struct LocalA {};
struct LocalB {};
struct LocalC {};
struct LocalD {};

std::vector<std::type_index> mixedTypes() {
  return {typeid(LocalA),        typeid(OrderedPlainA), typeid(LocalB), typeid(OrderedPlainB), typeid(int),
          typeid(LocalC),        typeid(OrderedPlainC), typeid(LocalD), typeid(OrderedPlainD), typeid(std::string),
          typeid(TypeOrder)};
}

TEST(TypeOrder, IsAStrictWeakOrderOverLocalAndNamespaceTypesMixed) {
  const auto types = mixedTypes();
  TypeOrder less;
  for (const auto& a : types) {
    EXPECT_FALSE(less(a, a)) << a.name();
    for (const auto& b : types) {
      if (a != b) {
        EXPECT_NE(less(a, b), less(b, a)) << a.name() << " and " << b.name() << ": exactly one goes first";
      }
      for (const auto& c : types) {
        if (less(a, b) && less(b, c)) {
          EXPECT_TRUE(less(a, c)) << a.name() << " < " << b.name() << " < " << c.name();
        }
      }
    }
  }
}

TEST(TypeOrder, AMapOfLocalAndNamespaceTypesFindsEachOne) {
  const auto types = mixedTypes();
  std::map<std::type_index, int, TypeOrder> byType;
  for (int i = 0; i < static_cast<int>(types.size()); ++i) byType[types[i]] = i;
  ASSERT_EQ(byType.size(), types.size());
  for (int i = 0; i < static_cast<int>(types.size()); ++i) {
    auto it = byType.find(types[i]);
    ASSERT_NE(it, byType.end()) << types[i].name();
    EXPECT_EQ(it->second, i) << types[i].name();
  }
}

}  // namespace
}  // namespace engine::test
