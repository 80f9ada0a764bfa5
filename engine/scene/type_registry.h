#pragma once
// The type registry: each component type's short name, factory, field visitor and named
// operations. It is the engine's only reflection: scene files, clones, delayed calls by name,
// host callbacks, button bindings and the scenario runner all go through it.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

class FieldReader;
class FieldPrinter;
class RefRemapper;

// Arguments of a named operation as text; converted by the operation's binding.
class OpArgs {
 public:
  OpArgs() = default;
  OpArgs(std::initializer_list<std::string> a) : args_(a) {}
  explicit OpArgs(std::vector<std::string> a) : args_(std::move(a)) {}
  std::size_t size() const { return args_.size(); }
  bool has(std::size_t i) const { return i < args_.size(); }
  const std::string& str(std::size_t i) const;
  std::string strOr(std::size_t i, std::string fallback) const { return has(i) ? args_[i] : fallback; }
  float floatOr(std::size_t i, float fallback) const;
  int intOr(std::size_t i, int fallback) const;
  bool boolOr(std::size_t i, bool fallback) const;

 private:
  std::vector<std::string> args_;
};

struct OperationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Operation = std::function<void(Component&, const OpArgs&)>;

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::function<void(Component&, FieldReader&)> read;
  std::function<void(Component&, FieldPrinter&)> print;
  std::function<void(Component&, RefRemapper&)> remap;
  std::function<bool(const Component&)> isInstance;
  std::map<std::string, Operation, std::less<>> operations;

  // The operation by name, searching base types too.
  const Operation* findOperation(std::string_view name) const;
  bool derivesFrom(const TypeInfo& other) const;
};

template <typename T>
class TypeBuilder;

class TypeRegistry {
 public:
  template <typename T, typename Base = void>
  TypeBuilder<T> add(std::string name);

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  const TypeInfo* of(const Component& c) const { return find(std::type_index(typeid(c))); }
  std::vector<const TypeInfo*> all() const;

 private:
  TypeInfo& insert(std::string name, std::type_index type);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  TypeBuilder& op(const std::string& name, void (T::*fn)()) {
    info_.operations[name] = [fn](Component& c, const OpArgs&) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }
  TypeBuilder& op(const std::string& name, void (T::*fn)(std::string)) {
    info_.operations[name] = [fn, name](Component& c, const OpArgs& a) {
      if (!a.has(0)) throw OperationError(name + " needs one argument");
      (static_cast<T&>(c).*fn)(a.str(0));
    };
    return *this;
  }
  TypeBuilder& op(const std::string& name, void (T::*fn)(const std::string&)) {
    info_.operations[name] = [fn, name](Component& c, const OpArgs& a) {
      if (!a.has(0)) throw OperationError(name + " needs one argument");
      (static_cast<T&>(c).*fn)(a.str(0));
    };
    return *this;
  }
  // Any other signature: a lambda taking (T&, const OpArgs&).
  TypeBuilder& op(const std::string& name, std::function<void(T&, const OpArgs&)> fn) {
    info_.operations[name] = [fn](Component& c, const OpArgs& a) { fn(static_cast<T&>(c), a); };
    return *this;
  }
  const TypeInfo& info() const { return info_; }

 private:
  TypeInfo& info_;
};

}  // namespace engine

#include "engine/scene/fields.h"

namespace engine {

template <typename T, typename Base>
TypeBuilder<T> TypeRegistry::add(std::string name) {
  TypeInfo& info = insert(std::move(name), std::type_index(typeid(T)));
  if constexpr (!std::is_void_v<Base>) {
    info.base = find(std::type_index(typeid(Base)));
    if (!info.base) throw std::logic_error("register the base type before " + info.name);
  }
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.create = [] { return std::make_unique<T>(); };
  }
  if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
    info.clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
  }
  if constexpr (HasFields<T>) {
    info.read = [](Component& c, FieldReader& r) { static_cast<T&>(c).fields(r); };
    info.print = [](Component& c, FieldPrinter& p) { static_cast<T&>(c).fields(p); };
    info.remap = [](Component& c, RefRemapper& m) { static_cast<T&>(c).fields(m); };
  }
  info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  return TypeBuilder<T>(info);
}

}  // namespace engine
