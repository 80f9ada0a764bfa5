#pragma once
// Field visitors. A component lists its scene-set fields once:
//
//   template <typename V> void fields(V& v) { v("levelRoot", levelRoot); v("delayTime", delayTime); }
//
// and the same list serves reading scene files (FieldReader), printing (FieldPrinter) and
// remapping handles inside clones (RefRemapper).
#include <fmt/format.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/rect.h"
#include "engine/scene/scene_object.h"

namespace engine {

class FieldPrinter;

// Thrown by a component's onFieldsLoaded for a field whose value it refuses; the scene loader
// adds the file and the object path.
struct FieldError : std::invalid_argument {
  FieldError(const std::string& field, const std::string& reason)
      : std::invalid_argument("field '" + field + "': " + reason) {}
};

template <typename T>
concept HasFields = requires(T& t, FieldPrinter& p) { t.fields(p); };

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename T>
struct IsMap : std::false_type {};
template <typename K, typename V, typename C, typename A>
struct IsMap<std::map<K, V, C, A>> : std::false_type {
  static constexpr bool yes = true;
};
template <typename T>
concept MapLike = requires { IsMap<T>::yes; };

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Names of an enumeration's values, for scene files and printing:
//   template <> struct EnumNames<Mode> { static constexpr std::pair<Mode, const char*> entries[] = {...}; };
template <typename E>
struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::entries; };

template <NamedEnum E>
const char* enumName(E value) {
  for (auto& [v, n] : EnumNames<E>::entries)
    if (v == value) return n;
  return nullptr;
}

// Assets held by fields (sprites, textures, clips, fonts) load by name through their traits:
//   static std::shared_ptr<A> load(Engine&, const std::string& name); static std::string name(const A&);
template <typename A>
struct AssetTraits;

std::string formatFloat(double v);
// "(a, b, c)": the numbers of a vector, rotation, colour or rectangle, each as formatFloat.
std::string formatFloats(std::initializer_list<double> values);

// ---- reading scene files ----
class FieldReader {
 public:
  virtual ~FieldReader() = default;

  template <typename T>
  void operator()(const char* name, T& value) {
    if (!enter(name)) return;
    read(value);
    leave();
  }

  template <typename T>
  void read(T& value) {
    if constexpr (IsRef<T>::value) {
      using U = typename T::element_type;
      T* slot = &value;
      readRef(
          [slot](SceneObject* o) -> bool {
            if (!o) {
              *slot = T();
              return true;
            }
            if constexpr (std::is_same_v<U, SceneObject>) {
              *slot = T(o);
            } else {
              U* c = o->getComponent<U>();
              if (!c) return false;
              *slot = T(c);
            }
            return true;
          });
    } else if constexpr (IsVector<T>::value) {
      std::size_t n = beginArray();
      value.clear();
      value.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        enterElement(i);
        read(value[i]);
        leaveElement();
      }
    } else if constexpr (IsSharedPtr<T>::value) {
      using A = typename T::element_type;
      std::string n;
      if (isNull()) {
        value.reset();
      } else {
        readPrimitive(n);
        value = loadAsset<A>(n);
      }
    } else if constexpr (NamedEnum<T>) {
      value = static_cast<T>(readEnum(enumTable<T>()));
    } else if constexpr (MapLike<T>) {
      fail("this field is kept by the game and cannot be set from a file");
    } else if constexpr (HasFields<T>) {
      beginObject();
      value.fields(*this);
      endObject();
    } else {
      readPrimitive(value);
    }
  }

  virtual void readPrimitive(bool&) = 0;
  virtual void readPrimitive(int&) = 0;
  virtual void readPrimitive(float&) = 0;
  virtual void readPrimitive(double&) = 0;
  virtual void readPrimitive(std::string&) = 0;
  // Vectors, rotations (3 Euler angles in degrees or 4 quaternion parts), colours and rects are
  // lists of numbers in every reader; a reader says how it reads such a list in numbers().
  virtual void readPrimitive(Vec2& v) {
    auto a = numbers(2, 2);
    v = {a[0], a[1]};
  }
  virtual void readPrimitive(Vec3& v) {
    auto a = numbers(3, 3);
    v = {a[0], a[1], a[2]};
  }
  virtual void readPrimitive(Quat& v) {
    auto a = numbers(3, 4);
    v = a.size() == 3 ? Quat::euler(a[0], a[1], a[2]) : Quat{a[0], a[1], a[2], a[3]}.normalized();
  }
  virtual void readPrimitive(Color& v) {
    auto a = numbers(3, 4);
    v = {a[0], a[1], a[2], a.size() == 4 ? a[3] : 1.0f};
  }
  virtual void readPrimitive(Rect& v) {
    auto a = numbers(4, 4);
    v = {a[0], a[1], a[2], a[3]};
  }

 protected:
  virtual bool enter(const char* name) = 0;
  virtual void leave() = 0;
  virtual std::size_t beginArray() = 0;
  virtual void enterElement(std::size_t i) = 0;
  virtual void leaveElement() = 0;
  virtual void beginObject() = 0;
  virtual void endObject() = 0;
  virtual bool isNull() = 0;
  virtual int readEnum(const std::vector<std::pair<int, const char*>>& table) = 0;
  // Resolved after the whole file is built; assign returns false when the target object lacks
  // the wanted component.
  virtual void readRef(std::function<bool(SceneObject*)> assign) = 0;
  virtual Engine& engine() = 0;
  [[noreturn]] virtual void fail(const std::string& reason) = 0;
  // The current value as a list of minN..maxN numbers, or fail().
  virtual std::vector<float> numbers(std::size_t minN, std::size_t maxN) = 0;

  template <typename A>
  std::shared_ptr<A> loadAsset(const std::string& name) {
    try {
      return AssetTraits<A>::load(engine(), name);
    } catch (const std::exception& e) {
      fail(e.what());
    }
    return nullptr;  // fail() does not return
  }

 private:
  template <typename E>
  static const std::vector<std::pair<int, const char*>>& enumTable() {
    static const std::vector<std::pair<int, const char*>> table = [] {
      std::vector<std::pair<int, const char*>> t;
      for (auto& [v, n] : EnumNames<E>::entries) t.emplace_back(static_cast<int>(v), n);
      return t;
    }();
    return table;
  }
};

// ---- printing ----
std::string handlePath(const SceneObject* o);

class FieldPrinter {
 public:
  template <typename T>
  void operator()(const char* name, T& value) {
    lines.emplace_back(name, format(value));
  }

  template <typename T>
  static std::string format(const T& v) {
    if constexpr (IsRef<T>::value) {
      using U = typename T::element_type;
      auto* p = v.get();
      if (!p) return "none";
      if constexpr (std::is_same_v<U, SceneObject>) {
        return handlePath(p);
      } else {
        return handlePath(&p->object());
      }
    } else if constexpr (IsVector<T>::value) {
      std::string s = "[";
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) s += ", ";
        s += format(v[i]);
      }
      return s + "]";
    } else if constexpr (IsSharedPtr<T>::value) {
      return v ? AssetTraits<typename T::element_type>::name(*v) : std::string("none");
    } else if constexpr (NamedEnum<T>) {
      const char* n = enumName(v);
      return n ? std::string(n) : std::to_string(static_cast<int>(v));
    } else if constexpr (std::is_same_v<T, bool>) {
      return v ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
      return std::to_string(v);
    } else if constexpr (std::is_floating_point_v<T>) {
      return formatFloat(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
      return "\"" + v + "\"";
    } else if constexpr (std::is_same_v<T, Vec2>) {
      return formatFloats({v.x, v.y});
    } else if constexpr (std::is_same_v<T, Vec3>) {
      return formatFloats({v.x, v.y, v.z});
    } else if constexpr (std::is_same_v<T, Quat>) {
      return formatFloats({v.x, v.y, v.z, v.w});
    } else if constexpr (std::is_same_v<T, Color>) {
      return formatFloats({v.r, v.g, v.b, v.a});
    } else if constexpr (std::is_same_v<T, Rect>) {
      return formatFloats({v.x, v.y, v.width, v.height});
    } else if constexpr (requires { v.begin()->first; v.begin()->second; }) {
      std::string s = "{";
      bool first = true;
      for (auto& [k, val] : v) {
        if (!first) s += ", ";
        first = false;
        s += format(k) + ": " + format(val);
      }
      return s + "}";
    } else if constexpr (HasFields<T>) {
      FieldPrinter inner;
      const_cast<T&>(v).fields(inner);
      std::string s = "{";
      for (std::size_t i = 0; i < inner.lines.size(); ++i) {
        if (i) s += ", ";
        s += inner.lines[i].first + "=" + inner.lines[i].second;
      }
      return s + "}";
    } else {
      // A field of a kind the printer does not know is caught when its type registers, not
      // printed as a question mark in a bug report.
      static_assert(sizeof(T) == 0, "FieldPrinter cannot print this field type: add it above");
      return {};
    }
  }

  std::vector<std::pair<std::string, std::string>> lines;
};

// ---- copying scene-set fields into a clone ----
// The source's fields are listed first, then the copy's, in the same order (one type, one list).
class FieldCollector {
 public:
  template <typename T>
  void operator()(const char*, T& value) {
    values.push_back(&value);
  }
  std::vector<const void*> values;
};

class FieldAssigner {
 public:
  explicit FieldAssigner(const std::vector<const void*>& values) : values_(values) {}
  template <typename T>
  void operator()(const char*, T& value) {
    const T& from = *static_cast<const T*>(values_[next_++]);
    if constexpr (!MapLike<T>) value = from;  // kept by the game: starts fresh
  }

 private:
  const std::vector<const void*>& values_;
  std::size_t next_ = 0;
};

template <typename T>
void copyFields(T& from, T& to) {
  FieldCollector source;
  from.fields(source);
  FieldAssigner assign(source.values);
  to.fields(assign);
}

// ---- finding a handle among the fields ----
// The field (like "roles[2]" or "curve.target") that is the handle at `handle`: how the engine
// boundary names the field an empty handle was reached through.
class RefLocator {
 public:
  explicit RefLocator(const void* handle) : handle_(handle) {}

  template <typename T>
  void operator()(const char* name, T& value) {
    if (!found) look(value, name);
  }

  std::optional<std::string> found;

 private:
  template <typename T>
  void look(T& value, std::string path) {
    if constexpr (IsRef<T>::value) {
      if (static_cast<const void*>(&value) == handle_) found = std::move(path);
    } else if constexpr (IsVector<T>::value) {
      for (std::size_t i = 0; i < value.size() && !found; ++i) {
        std::string element = path;
        element += '[';
        element += std::to_string(i);
        element += ']';
        look(value[i], std::move(element));
      }
    } else if constexpr (HasFields<T> && !std::is_arithmetic_v<T>) {
      RefLocator inner(handle_);
      value.fields(inner);
      if (inner.found) {
        path += '.';
        path += *inner.found;
        found = std::move(path);
      }
    }
  }

  const void* handle_;
};

// Whether the top-level field `name` is a handle and is set: the loader's check of the
// references a type declares it cannot do without.
class RefProbe {
 public:
  explicit RefProbe(std::string_view name) : name_(name) {}

  template <typename T>
  void operator()(const char* name, T& value) {
    if (name_ != name) return;
    found = true;
    if constexpr (IsRef<T>::value) {
      isRef = true;
      isSet = static_cast<bool>(value);
    }
  }

  bool found = false, isRef = false, isSet = false;

 private:
  std::string_view name_;
};

// ---- remapping handles inside a clone ----
class RefRemapper {
 public:
  std::unordered_map<const SceneObject*, SceneObject*> objects;
  std::unordered_map<const Component*, Component*> components;

  template <typename T>
  void operator()(const char*, T& value) {
    remap(value);
  }

  template <typename T>
  void remap(T& value) {
    if constexpr (IsRef<T>::value) {
      using U = typename T::element_type;
      auto* p = value.get();
      if (!p) return;
      if constexpr (std::is_same_v<U, SceneObject>) {
        if (auto it = objects.find(p); it != objects.end()) value = T(it->second);
      } else {
        if (auto it = components.find(static_cast<const Component*>(p)); it != components.end())
          value = T(static_cast<U*>(it->second));
      }
    } else if constexpr (IsVector<T>::value) {
      for (auto& e : value) remap(e);
    } else if constexpr (HasFields<T> && !std::is_arithmetic_v<T>) {
      value.fields(*this);
    }
  }
};

}  // namespace engine
