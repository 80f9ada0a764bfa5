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
#include <tuple>
#include <typeindex>
#include <utility>
#include <unordered_map>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec3.h"
#include "engine/scene/component.h"
#include "engine/scene/update_list.h"

namespace engine {

class FieldReader;
class FieldPrinter;
class RefRemapper;
class RefLocator;
class RefProbe;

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
  // "v:x,y,z" and "q:x,y,z,w".
  Vec3 vec3(std::size_t i) const;
  Quat quat(std::size_t i) const;

 private:
  std::vector<std::string> args_;
};

struct OperationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What an operation returned, as text; none for operations that return nothing.
using OpResult = std::optional<std::string>;
using Operation = std::function<OpResult(Component&, const OpArgs&)>;

// The i-th text argument converted to a parameter of type P.
template <typename P>
P opArgAs(const OpArgs& a, std::size_t i) {
  if constexpr (std::is_same_v<P, std::string>) {
    return a.str(i);
  } else if constexpr (std::is_same_v<P, bool>) {
    return a.boolOr(i, false);
  } else if constexpr (std::is_integral_v<P> || std::is_enum_v<P>) {
    return static_cast<P>(a.intOr(i, 0));
  } else if constexpr (std::is_floating_point_v<P>) {
    return static_cast<P>(a.floatOr(i, 0));
  } else if constexpr (std::is_same_v<P, Vec3>) {
    return a.vec3(i);
  } else {
    static_assert(std::is_same_v<P, Quat>, "an operation parameter is text, a number, a bool, a vector or a rotation");
    return a.quat(i);
  }
}

std::string opArgCountError(const std::string& op, std::size_t wanted, std::size_t given);

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::function<void(Component&, FieldReader&)> read;
  std::function<void(Component&, FieldPrinter&)> print;
  std::function<void(Component&, RefRemapper&)> remap;
  std::function<void(Component&, RefLocator&)> locate;
  std::function<void(Component&, RefProbe&)> probe;
  // Handle fields a scene file must set (to an object): checked when the file is loaded.
  std::vector<std::string> requiredRefs;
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
  template <typename T>
  static void markFrameWork(Component& c) {
    constexpr FrameWork work = frameWorkOf<T>();
    c.doesUpdate_ = work.update;
    c.doesFixedUpdate_ = work.fixedUpdate;
  }

  TypeInfo& insert(std::string name, std::type_index type);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  TypeBuilder& op(const std::string& name, void (T::*fn)()) {
    info_.operations[name] = [fn](Component& c, const OpArgs&) -> OpResult {
      (static_cast<T&>(c).*fn)();
      return std::nullopt;
    };
    return *this;
  }
  TypeBuilder& op(const std::string& name, void (T::*fn)(std::string)) {
    info_.operations[name] = [fn, name](Component& c, const OpArgs& a) -> OpResult {
      if (!a.has(0)) throw OperationError(name + " needs one argument");
      (static_cast<T&>(c).*fn)(a.str(0));
      return std::nullopt;
    };
    return *this;
  }
  TypeBuilder& op(const std::string& name, void (T::*fn)(const std::string&)) {
    info_.operations[name] = [fn, name](Component& c, const OpArgs& a) -> OpResult {
      if (!a.has(0)) throw OperationError(name + " needs one argument");
      (static_cast<T&>(c).*fn)(a.str(0));
      return std::nullopt;
    };
    return *this;
  }
  // A member function of other parameters: each text argument converted by its parameter's
  // type, exactly as many as it takes; what it returns comes back as text.
  template <typename R, typename... P>
  TypeBuilder& op(const std::string& name, R (T::*fn)(P...)) {
    info_.operations[name] = [fn, name](Component& c, const OpArgs& a) -> OpResult {
      if (a.size() != sizeof...(P)) throw OperationError(opArgCountError(name, sizeof...(P), a.size()));
      return callConverted<R, std::decay_t<P>...>(a, std::index_sequence_for<P...>{},
                                                  [&](auto&&... v) { return (static_cast<T&>(c).*fn)(v...); });
    };
    return *this;
  }
  // Any other signature: a lambda taking (T&, const OpArgs&).
  TypeBuilder& op(const std::string& name, std::function<void(T&, const OpArgs&)> fn) {
    info_.operations[name] = [fn](Component& c, const OpArgs& a) -> OpResult {
      fn(static_cast<T&>(c), a);
      return std::nullopt;
    };
    return *this;
  }
  // Handle fields without which the type cannot work: a scene file that leaves one unset is
  // refused with its file, object path and field. Names are checked here, when written.
  TypeBuilder& required(std::initializer_list<const char*> names);
  const TypeInfo& info() const { return info_; }

 private:
  template <typename R, typename... P, std::size_t... I, typename F>
  static OpResult callConverted(const OpArgs& a, std::index_sequence<I...>, F&& call);

  TypeInfo& info_;
};

}  // namespace engine

#include "engine/scene/fields.h"

namespace engine {

template <typename T>
template <typename R, typename... P, std::size_t... I, typename F>
OpResult TypeBuilder<T>::callConverted(const OpArgs& a, std::index_sequence<I...>, F&& call) {
  // Braces convert left to right, so the first bad argument is the one reported.
  std::tuple<P...> values{opArgAs<P>(a, I)...};
  if constexpr (std::is_void_v<R>) {
    std::apply(call, values);
    return std::nullopt;
  } else {
    return FieldPrinter::format(std::apply(call, values));
  }
}

template <typename T>
TypeBuilder<T>& TypeBuilder<T>::required(std::initializer_list<const char*> names) {
  static_assert(HasFields<T>, "a type without fields has no handle fields to require");
  T probeTarget;
  for (const char* n : names) {
    RefProbe p(n);
    probeTarget.fields(p);
    if (!p.isRef) throw std::logic_error(info_.name + ": required field '" + n + "' is no handle field of the type");
    info_.requiredRefs.emplace_back(n);
  }
  return *this;
}

template <typename T, typename Base>
TypeBuilder<T> TypeRegistry::add(std::string name) {
  TypeInfo& info = insert(std::move(name), std::type_index(typeid(T)));
  if constexpr (!std::is_void_v<Base>) {
    info.base = find(std::type_index(typeid(Base)));
    if (!info.base) throw std::logic_error("register the base type before " + info.name);
  }
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.create = [] {
      auto made = std::make_unique<T>();
      markFrameWork<T>(*made);
      return made;
    };
    info.clone = [](const Component& c) {
      auto copy = std::make_unique<T>();
      markFrameWork<T>(*copy);
      if constexpr (HasFields<T>) copyFields(const_cast<T&>(static_cast<const T&>(c)), *copy);
      return copy;
    };
  }
  if constexpr (HasFields<T>) {
    info.read = [](Component& c, FieldReader& r) { static_cast<T&>(c).fields(r); };
    info.print = [](Component& c, FieldPrinter& p) { static_cast<T&>(c).fields(p); };
    info.remap = [](Component& c, RefRemapper& m) { static_cast<T&>(c).fields(m); };
    info.locate = [](Component& c, RefLocator& l) { static_cast<T&>(c).fields(l); };
    info.probe = [](Component& c, RefProbe& p) { static_cast<T&>(c).fields(p); };
  }
  info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  return TypeBuilder<T>(info);
}

}  // namespace engine
