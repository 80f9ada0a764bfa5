#pragma once
// Overrides of scene-set fields: "every ADManager loaded from now on has Locale_area = CN".
// The loader applies them to each component of the type (or a type derived from it) right
// after reading its fields from a scene or prefab file, so the component is created as if the
// file said so. Values are text, read according to the field's kind: an enumeration by its
// value's name or number, a bool as true or false, vectors as comma-separated numbers.
#include <string>
#include <vector>

#include "engine/scene/engine.h"

namespace engine {

struct FieldOverrideError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class FieldOverrides final : public EngineSystem {
 public:
  // The overrides of a run, added on first use (before any scene loads).
  static FieldOverrides& of(Engine& engine);
  static FieldOverrides* find(Engine& engine) { return engine.system<FieldOverrides>(); }

  // Checks at once that the type exists, has the field and that the value reads as the
  // field's kind; throws FieldOverrideError with the reason otherwise. A later set of the same
  // type and field replaces the earlier one.
  void set(Engine& engine, const std::string& type, const std::string& field, const std::string& value);
  // Used by the loader after a component's fields were read.
  void apply(Engine& engine, Component& component) const;
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    const TypeInfo* type;
    std::string field;
    std::string value;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
