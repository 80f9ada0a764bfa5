#include "engine/scene/type_registry.h"

#include <fast_float/fast_float.h>

#include <charconv>

#include "engine/math/parse_number.h"

namespace engine {

const std::string& OpArgs::str(std::size_t i) const {
  if (i >= args_.size()) throw OperationError("missing argument " + std::to_string(i + 1));
  return args_[i];
}

float OpArgs::floatOr(std::size_t i, float fallback) const {
  if (!has(i)) return fallback;
  if (auto v = parseFloat(args_[i])) return *v;
  throw OperationError("not a number: " + args_[i]);
}

int OpArgs::intOr(std::size_t i, int fallback) const {
  if (!has(i)) return fallback;
  int v = 0;
  auto& s = args_[i];
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Trailing text, an overflow, leading spaces and a plus sign are all refused.
  if (ec != std::errc() || p != s.data() + s.size()) throw OperationError("not an integer: " + s);
  return v;
}

bool OpArgs::boolOr(std::size_t i, bool fallback) const {
  if (!has(i)) return fallback;
  if (args_[i] == "true") return true;
  if (args_[i] == "false") return false;
  throw OperationError("not true or false: " + args_[i]);
}

namespace {

// The numbers of "PREFIX:a,b,c"; exactly n of them.
std::vector<float> prefixedNumbers(const std::string& text, std::string_view prefix, std::size_t n, const char* what) {
  std::string_view body = text;
  if (!body.starts_with(prefix)) throw OperationError(std::string("not ") + what + ": " + text);
  body.remove_prefix(prefix.size());
  std::vector<float> out;
  while (true) {
    auto comma = body.find(',');
    std::string part(body.substr(0, comma));
    float v = 0;
    auto [p, ec] = fast_float::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || ec != std::errc() || p != part.data() + part.size())
      throw OperationError(std::string("not ") + what + ": " + text);
    out.push_back(v);
    if (comma == std::string_view::npos) break;
    body.remove_prefix(comma + 1);
  }
  if (out.size() != n) throw OperationError(std::string("not ") + what + ": " + text);
  return out;
}

}  // namespace

Vec3 OpArgs::vec3(std::size_t i) const {
  auto v = prefixedNumbers(str(i), "v:", 3, "a vector (v:x,y,z)");
  return {v[0], v[1], v[2]};
}

Quat OpArgs::quat(std::size_t i) const {
  auto v = prefixedNumbers(str(i), "q:", 4, "a rotation (q:x,y,z,w)");
  return {v[0], v[1], v[2], v[3]};
}

std::string opArgCountError(const std::string& op, std::size_t wanted, std::size_t given) {
  return op + " takes " + std::to_string(wanted) + (wanted == 1 ? " argument" : " arguments") + ", not " +
         std::to_string(given);
}

const Operation* TypeInfo::findOperation(std::string_view opName) const {
  // The type's own operations come first, so one with the same name hides that of its base.
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = t->operations.find(opName);
    if (it != t->operations.end()) return &it->second;
  }
  return nullptr;
}

bool TypeInfo::derivesFrom(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

TypeInfo& TypeRegistry::insert(std::string name, std::type_index type) {
  // Checked before anything is stored, so a refused name leaves both maps unchanged.
  if (byName_.count(name)) throw std::logic_error("component type registered twice: " + name);
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  TypeInfo& ref = *info;
  byName_[name] = std::move(info);
  // The name map owns the entry and this one only points to it. The entry lives on the heap, so
  // its address holds as the maps grow.
  byType_[type] = &ref;
  return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& [_, t] : byName_) out.push_back(t.get());
  return out;
}

}  // namespace engine
