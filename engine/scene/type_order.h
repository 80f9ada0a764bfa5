// An order of types for ordered containers keyed by std::type_index.
//
// std::type_index's own operator< is std::type_info::before, which on 32-bit ARM (its C++ ABI
// keeps type_info comparisons out of line) mixes two orders: a type local to one file (an
// anonymous namespace) is ordered by the address of its name, every other type by the name's
// text, and which one is used depends on the left operand alone. With both kinds of type in one
// std::map the order is not a strict weak order, and the map finds the wrong entries or breaks.
// This one orders by the name's text on every ABI; two distinct types of the same name (local
// types in different files) by the address of their names.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <typeindex>
#include <utility>

namespace engine {

struct TypeOrder {
  bool operator()(const std::type_index& a, const std::type_index& b) const {
    if (a == b) return false;
    int c = std::strcmp(a.name(), b.name());
    if (c != 0) return c < 0;
    return std::less<const char*>()(a.name(), b.name());
  }
};

// For keys of a type and a name (one cache entry per kind of asset and name).
struct TypeAndNameOrder {
  bool operator()(const std::pair<std::type_index, std::string>& a, const std::pair<std::type_index, std::string>& b) const {
    if (a.first != b.first) return TypeOrder()(a.first, b.first);
    return a.second < b.second;
  }
};

}  // namespace engine
