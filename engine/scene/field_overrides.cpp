#include "engine/scene/field_overrides.h"

#include <charconv>
#include <sstream>

#include "engine/math/parse_number.h"
#include "engine/scene/fields.h"

namespace engine {

namespace {

// Reads one top-level field from text; every other field is left as it is.
class TextFieldReader final : public FieldReader {
 public:
  TextFieldReader(Engine& engine, const std::string& field, const std::string& value)
      : engine_(engine), field_(field), value_(value) {}

  bool found() const { return found_; }

  using FieldReader::readPrimitive;
  void readPrimitive(bool& v) override {
    if (value_ == "true") v = true;
    else if (value_ == "false") v = false;
    else fail("expected true or false");
  }
  void readPrimitive(int& v) override { v = integer(); }
  void readPrimitive(float& v) override { v = static_cast<float>(number(value_)); }
  void readPrimitive(double& v) override { v = number(value_); }
  void readPrimitive(std::string& v) override { v = value_; }

 protected:
  // Accepts just the first top-level field whose name matches. A false return makes the read
  // function pass over the field, and the depth test keeps a nested field of the same name from
  // matching.
  bool enter(const char* name) override {
    if (depth_ > 0 || found_ || field_ != name) return false;
    found_ = true;
    ++depth_;
    return true;
  }
  void leave() override { --depth_; }
  std::size_t beginArray() override { fail("a list cannot be set from one value"); }
  void enterElement(std::size_t) override {}
  void leaveElement() override {}
  void beginObject() override { fail("a field with parts cannot be set from one value"); }
  void endObject() override {}
  bool isNull() override { return value_ == "null"; }
  int readEnum(const std::vector<std::pair<int, const char*>>& table) override {
    // Names win over numbers, and a number must belong to the table. With Off = 0 and On = 1, both
    // "On" and "1" give 1, while "7" fails and the message lists "Off (0), On (1)".
    for (auto& [v, n] : table)
      if (value_ == n) return v;
    int asNumber = 0;
    auto [p, ec] = std::from_chars(value_.data(), value_.data() + value_.size(), asNumber);
    if (ec == std::errc() && p == value_.data() + value_.size())
      for (auto& [v, n] : table)
        if (v == asNumber) return v;
    std::string names;
    for (auto& [v, n] : table) names += (names.empty() ? "" : ", ") + std::string(n) + " (" + std::to_string(v) + ")";
    fail("unknown value '" + value_ + "'; expected one of " + names);
  }
  void readRef(std::function<bool(SceneObject*)>) override {
    fail("a handle to another object cannot be set this way");
  }
  Engine& engine() override { return engine_; }
  [[noreturn]] void fail(const std::string& reason) override {
    throw FieldOverrideError("field '" + field_ + "': " + reason);
  }

 private:
  int integer() {
    int v = 0;
    auto [p, ec] = std::from_chars(value_.data(), value_.data() + value_.size(), v);
    if (ec != std::errc() || p != value_.data() + value_.size()) fail("expected an integer, not '" + value_ + "'");
    return v;
  }
  double number(const std::string& s) {
    if (auto v = parseDouble(s)) return *v;
    fail("expected a number, not '" + s + "'");
  }
  std::vector<float> numbers(std::size_t minN, std::size_t maxN) override {
    std::vector<float> out;
    std::stringstream ss(value_);
    std::string part;
    while (std::getline(ss, part, ',')) out.push_back(static_cast<float>(number(part)));
    if (out.size() < minN || out.size() > maxN)
      fail("expected " + std::to_string(minN) + (minN == maxN ? "" : " or " + std::to_string(maxN)) +
           " comma-separated numbers");
    return out;
  }

  Engine& engine_;
  // Held by reference, so the strings passed in must outlive the reader.
  const std::string& field_;
  const std::string& value_;
  bool found_ = false;
  int depth_ = 0;
};

// A component to try the value on: the type itself, or the first creatable type derived from it.
std::unique_ptr<Component> sample(const TypeRegistry& registry, const TypeInfo& type) {
  if (type.create) return type.create();
  // For a type that cannot be created itself, the first match in registry order stands in.
  for (const TypeInfo* t : registry.all())
    if (t->create && t->derivesFrom(type)) return t->create();
  return nullptr;
}

}  // namespace

FieldOverrides& FieldOverrides::of(Engine& engine) {
  if (FieldOverrides* f = find(engine)) return *f;
  return engine.addSystem(std::make_unique<FieldOverrides>());
}

void FieldOverrides::set(Engine& engine, const std::string& typeName, const std::string& field, const std::string& value) {
  const TypeInfo* type = engine.registry().find(typeName);
  if (!type) throw FieldOverrideError("unknown type " + typeName);
  std::unique_ptr<Component> probe = sample(engine.registry(), *type);
  if (!probe) throw FieldOverrideError(typeName + " cannot be made to check the field");
  const TypeInfo* probeType = engine.registry().of(*probe);
  TextFieldReader reader(engine, field, value);
  if (probeType && probeType->read) probeType->read(*probe, reader);
  if (!reader.found()) throw FieldOverrideError(typeName + " has no field " + field);
  // One entry is kept per type and field; setting it again changes the value but keeps its place
  // in the order.
  for (Entry& e : entries_)
    if (e.type == type && e.field == field) {
      e.value = value;
      return;
    }
  entries_.push_back({type, field, value});
}

void FieldOverrides::apply(Engine& engine, Component& component) const {
  const TypeInfo* type = engine.registry().of(component);
  if (!type || !type->read) return;
  // Where entries for a base and a derived type name the same field, the later one wins: base
  // speed 1 followed by derived speed 2 leaves a derived component at 2.
  for (const Entry& e : entries_) {
    if (!type->derivesFrom(*e.type)) continue;
    TextFieldReader reader(engine, e.field, e.value);
    type->read(component, reader);
  }
}

}  // namespace engine
