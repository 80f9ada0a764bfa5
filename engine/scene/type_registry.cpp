#include "engine/scene/type_registry.h"

#include <charconv>

namespace engine {

const std::string& OpArgs::str(std::size_t i) const {
  if (i >= args_.size()) throw OperationError("missing argument " + std::to_string(i + 1));
  return args_[i];
}

float OpArgs::floatOr(std::size_t i, float fallback) const {
  if (!has(i)) return fallback;
  try {
    std::size_t used = 0;
    float v = std::stof(args_[i], &used);
    if (used != args_[i].size()) throw std::invalid_argument("trailing");
    return v;
  } catch (const std::exception&) {
    throw OperationError("not a number: " + args_[i]);
  }
}

int OpArgs::intOr(std::size_t i, int fallback) const {
  if (!has(i)) return fallback;
  int v = 0;
  auto& s = args_[i];
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) throw OperationError("not an integer: " + s);
  return v;
}

bool OpArgs::boolOr(std::size_t i, bool fallback) const {
  if (!has(i)) return fallback;
  if (args_[i] == "true") return true;
  if (args_[i] == "false") return false;
  throw OperationError("not true or false: " + args_[i]);
}

const Operation* TypeInfo::findOperation(std::string_view opName) const {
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
  if (byName_.count(name)) throw std::logic_error("component type registered twice: " + name);
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  TypeInfo& ref = *info;
  byName_[name] = std::move(info);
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
