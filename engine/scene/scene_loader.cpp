#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_set>

#include "engine/content/content_store.h"
#include "engine/scene/engine.h"
#include "engine/scene/field_overrides.h"

namespace engine {

using json = nlohmann::json;

struct LoaderAccess {
  static void setActiveSelf(SceneObject& o, bool v) { o.activeSelf_ = v; }
  static void setSourceFile(SceneObject& o, std::shared_ptr<const std::string> file) { o.sourceFile_ = std::move(file); }
  static void setPrefabFile(SceneObject& o, std::shared_ptr<const std::string> file) { o.prefabFile_ = std::move(file); }
  static auto& components(SceneObject& o) { return o.components_; }
  static void setType(Component& c, const TypeInfo* t) { c.type_ = t; }
  static void setEnabled(Component& c, bool v) { c.enabled_ = v; }
  static SceneObject& newObject(Engine& e, std::string name, Transform* parent, Scene& scene) {
    return e.newObjectForLoader(std::move(name), parent, scene);
  }
  static void freeObject(Engine& e, SceneObject& o) { e.freeObject(o); }
  static void finishBuilding(Engine& e, const std::vector<SceneObject*>& built) { e.finishBuilding(built); }
};

namespace {

// The cast is unchecked: the document's pointer must lead to a json object, as the one made by
// parseText does.
const json& docJson(const SceneDocument& d) { return *static_cast<const json*>(d.json.get()); }

// One placement of a file: a prefab placed three times gets three contexts, so relative paths in
// each copy start at that copy's own root.
struct FileContext {
  std::filesystem::path file;
  std::shared_ptr<const std::string> label;  // the file's name, kept by the objects it describes
  // The first object created directly from this file's JSON, where its relative reference paths
  // start. Null means that such paths find nothing.
  SceneObject* root = nullptr;
};

// A component read from a file, for the check of its required handles once all are resolved.
struct ReadComponent {
  Component* component;
  // Points into Builder::contexts, so it is valid only while the Builder lives.
  FileContext* ctx;
  std::string where;
};

// A handle whose target is looked up after all objects exist. The assign function writes through
// the handle's address, so the handle must still be in the same place when resolveRefs runs.
struct PendingRef {
  std::function<bool(SceneObject*)> assign;
  std::string path;
  FileContext* ctx;
  std::string where;  // object path and field, for errors
};

class Builder;

// Reads one component's JSON object. It keeps a stack of JSON levels, with the component at the
// bottom, and beside it the names entered so far, which give errors their field path. A key
// missing from the file leaves the field's current value alone, and this is what lets a placing
// file patch only some fields of a prefab's component.
class JsonFieldReader final : public FieldReader {
 public:
  JsonFieldReader(Builder& b, const json& obj, FileContext& ctx, std::string where)
      : b_(b), ctx_(ctx), where_(std::move(where)) {
    stack_.push_back({&obj, {}});
  }

  void checkAllConsumed(std::initializer_list<const char*> extra);

  using FieldReader::readPrimitive;
  void readPrimitive(bool& v) override { v = need(cur().is_boolean(), "a bool").get<bool>(); }
  void readPrimitive(int& v) override {
    const json& j = cur();
    // A number written as 2.0 is stored by the JSON library as floating point, so it is refused
    // here rather than rounded.
    if (!j.is_number_integer()) fail("expected an integer");
    v = j.get<int>();
  }
  void readPrimitive(float& v) override { v = static_cast<float>(need(cur().is_number(), "a number").get<double>()); }
  void readPrimitive(double& v) override { v = need(cur().is_number(), "a number").get<double>(); }
  void readPrimitive(std::string& v) override { v = need(cur().is_string(), "a string").get<std::string>(); }
  void readPrimitive(Color& v) override {
    const json& j = cur();
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      if ((s.size() != 7 && s.size() != 9) || s[0] != '#') fail("expected a colour like #rrggbb or #rrggbbaa");
      // For "#ff8000", byte(1) takes the two characters from position 3, "80", which is 128 in
      // hexadecimal and gives 128 / 255, about 0.502. The whole colour becomes (1, 0.502, 0, 1),
      // alpha being 1 when only six digits are given.
      auto byte = [&](int i) {
        try {
          return std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f;
        } catch (...) {
          fail("bad colour " + s);
        }
      };
      v = {byte(0), byte(1), byte(2), s.size() == 9 ? byte(3) : 1.0f};
      return;
    }
    // Anything but a string goes to the base reader, which takes a list of three or four numbers
    // through numbers().
    FieldReader::readPrimitive(v);
  }

 protected:
  bool enter(const char* name) override {
    const json& o = cur();
    if (!o.is_object()) fail("expected an object");
    auto it = o.find(name);
    // False tells the caller to skip both read and leave, so nothing may be pushed before this
    // point.
    if (it == o.end()) return false;
    // Recorded on the parent level before the child is pushed; endObject and checkAllConsumed
    // later report the keys that no field asked for.
    stack_.back().consumed.push_back(name);
    stack_.push_back({&*it, {}});
    field_.push_back(name);
    return true;
  }
  void leave() override {
    stack_.pop_back();
    field_.pop_back();
  }
  std::size_t beginArray() override {
    if (!cur().is_array()) fail("expected a list");
    return cur().size();
  }
  void enterElement(std::size_t i) override {
    // The new level points into the document's JSON, which therefore has to stay unchanged and
    // alive during the read.
    stack_.push_back({&cur()[i], {}});
    std::string index = "[";  // appended, not "[" + a temporary: GCC 12 misreads that as an overlapping copy
    index += std::to_string(i);
    index += ']';
    field_.push_back(std::move(index));
  }
  void leaveElement() override {
    stack_.pop_back();
    field_.pop_back();
  }
  void beginObject() override {
    if (!cur().is_object()) fail("expected an object");
  }
  void endObject() override {
    // Catches misspelt keys in nested objects. The component's own level is checked by
    // checkAllConsumed instead, since it also holds keys that the Builder reads.
    for (auto& [k, _] : cur().items()) {
      auto& c = stack_.back().consumed;
      if (std::find(c.begin(), c.end(), k) == c.end()) fail("unknown field '" + k + "'");
    }
  }
  bool isNull() override { return cur().is_null(); }
  int readEnum(const std::vector<std::pair<int, const char*>>& table) override {
    const json& j = cur();
    // A number is taken as it stands, without a lookup in the table; a name has to match an entry
    // exactly, including case.
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      for (auto& [v, n] : table)
        if (s == n) return v;
      fail("unknown value '" + s + "'");
    }
    fail("expected a value name or number");
  }
  void readRef(std::function<bool(SceneObject*)> assign) override;
  Engine& engine() override;
  [[noreturn]] void fail(const std::string& reason) override;

 private:
  // One JSON value being read, with the keys already taken from it if it is an object.
  struct Level {
    const json* j;
    std::vector<std::string> consumed;
  };
  const json& cur() const { return *stack_.back().j; }
  // The caller has already evaluated the type test; this turns a false result into an error before
  // the value is converted.
  const json& need(bool ok, const char* what) {
    if (!ok) fail(std::string("expected ") + what);
    return cur();
  }
  std::vector<float> numbers(std::size_t minN, std::size_t maxN) override {
    const json& j = cur();
    // The base reader indexes the result without checking it, so the length must be settled here.
    // For a rotation, with limits 3 and 4, the message reads "expected a list of 3 or 4 numbers".
    if (!j.is_array() || j.size() < minN || j.size() > maxN) fail("expected a list of " + std::to_string(minN) + (minN == maxN ? "" : " or " + std::to_string(maxN)) + " numbers");
    std::vector<float> out;
    for (auto& e : j) {
      if (!e.is_number()) fail("expected numbers");
      out.push_back(e.get<float>());
    }
    return out;
  }
  std::string fieldPath() const {
    std::string s;
    for (auto& f : field_) {
      // Indices attach without a dot: the names "curve", "keys", "[2]" and "value" give
      // "curve.keys[2].value".
      if (!s.empty() && f[0] != '[') s += ".";
      s += f;
    }
    return s;
  }

  Builder& b_;
  FileContext& ctx_;
  std::string where_;
  std::vector<Level> stack_;
  std::vector<std::string> field_;
};

// Far above any scene of the game; a file that builds more is refused.
constexpr std::size_t kMaxObjectsPerFile = 100000;

class Builder {
 public:
  Builder(Engine& e, Scene& s) : engine(e), scene(s) {}

  Engine& engine;
  Scene& scene;
  // Objects in order of creation, those from prefabs included. A parent stands before its
  // children, which the cleanup in buildDetached depends on.
  std::vector<SceneObject*> built;
  std::vector<PendingRef> refs;
  std::vector<ReadComponent> readComponents;
  // Keeps a component that is described both by a prefab and by the file placing it from being
  // listed twice.
  std::unordered_set<const Component*> readComponentSet;
  // Held by pointer so that references to a context survive the growth of this vector.
  std::vector<std::unique_ptr<FileContext>> contexts;
  // Keyed by the name as written in the file, and owns the JSON that prefab() returns by
  // reference.
  std::map<std::string, std::shared_ptr<const json>> prefabCache;
  // Prefabs already parsed with the document, keyed by resolved content path; null when there are
  // none, and prefabs are then read on demand.
  const SceneDocument::Files* preparsed = nullptr;
  int depth = 0;

  // Builds messages such as "level.json: /Menu/Panel: Door: field 'target': expected a path or
  // null", going from the file to the object, the component type and the field.
  [[noreturn]] void fail(const FileContext& ctx, const std::string& where, const std::string& reason) {
    throw SceneFileError(ctx.file.string() + ": " + where + ": " + reason);
  }

  FileContext& newContext(std::filesystem::path file) {
    contexts.push_back(std::make_unique<FileContext>());
    // The label is made from the path before the next line moves it away.
    contexts.back()->label = std::make_shared<const std::string>(file.string());
    contexts.back()->file = std::move(file);
    return *contexts.back();
  }

  // Looks in the cache first, then among the preparsed prefabs, and reads the file last. A prefab
  // that cannot be found or opened is reported at the object that places it, while a syntax error
  // is reported against the prefab file itself.
  const json& prefab(const FileContext& ctx, const std::string& where, const std::string& rel) {
    auto it = prefabCache.find(rel);
    if (it != prefabCache.end()) return *it->second;
    std::string cp;
    try {
      cp = engine.content().resolve(rel);
    } catch (const std::exception& e) {
      fail(ctx, where, e.what());
    }
    if (preparsed) {
      auto pre = preparsed->find(cp);
      if (pre != preparsed->end()) {
        auto j = std::static_pointer_cast<const json>(pre->second);
        prefabCache[rel] = j;
        return *j;
      }
    }
    std::string text;
    try {
      text = engine.content().files().readText(cp);
    } catch (const std::exception& e) {
      fail(ctx, where, std::string("cannot open prefab: ") + e.what());
    }
    std::shared_ptr<const json> j;
    try {
      // The arguments after the text mean no callback, exceptions on bad input, and C-style
      // comments skipped.
      j = std::make_shared<const json>(json::parse(text, nullptr, true, true));
    } catch (const std::exception& e) {
      throw SceneFileError(engine.content().files().describe(cp) + ": " + e.what());
    }
    prefabCache[rel] = j;
    return *j;
  }

  static const std::vector<std::string>& objectKeys() {
    // The "comment" key is accepted so that files can carry notes; nothing in the loader reads it.
    static const std::vector<std::string> keys = {"name", "tag", "layer", "active", "transform", "components",
                                                  "children", "prefab", "overrides", "comment"};
    return keys;
  }

  void checkObjectKeys(const json& j, FileContext& ctx, const std::string& where) {
    if (!j.is_object()) fail(ctx, where, "an object must be a JSON object");
    for (auto& [k, _] : j.items()) {
      auto& keys = objectKeys();
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) fail(ctx, where, "unknown key '" + k + "'");
    }
  }

  // An object whose build waits for a later step: a child of an object already made.
  struct Task {
    const json* j;
    Transform* parent;
    FileContext* ctx;
    std::string parentPath;
    int depth;
    bool top;  // a root of a scene file: relative paths start afresh
  };
  std::vector<Task> tasks;  // a stack: the next object to build is at the back

  // With `deferChildren`, the object's own children become tasks instead of being built now (the
  // children of a placed prefab are built with it).
  SceneObject& buildObject(const json& j, Transform* parent, FileContext& ctx, const std::string& parentPath,
                           bool deferChildren = false) {
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    std::string where = parentPath + "/" + (name.empty() ? "?" : name);
    checkObjectKeys(j, ctx, where);
    if (++depth > 64) fail(ctx, where, "objects nested too deep (a prefab that includes itself?)");
    SceneObject* o = nullptr;
    if (j.contains("prefab")) {
      if (!j["prefab"].is_string() || j["prefab"].get_ref<const std::string&>().empty())
        fail(ctx, where, "field 'prefab': expected a file name");
      std::string rel = j["prefab"].get<std::string>();
      const json& pj = prefab(ctx, where, rel);
      std::string contentPath = engine.content().resolve(rel);
      FileContext& pctx = newContext(engine.content().root() / contentPath);
      o = &buildObject(pj, parent, pctx, parentPath);
      LoaderAccess::setPrefabFile(*o, std::make_shared<const std::string>(std::move(contentPath)));
      where = parentPath + "/" + o->name();
      applyObject(*o, j, ctx, where);
      if (j.contains("overrides")) {
        const json& ov = j["overrides"];
        if (!ov.is_object()) fail(ctx, where, "field 'overrides': expected an object of paths");
        for (auto& [path, patch] : ov.items()) {
          Transform* t = o->transform().find(path);
          if (!t) fail(ctx, where, "field 'overrides': no object '" + path + "' in the prefab");
          checkObjectKeys(patch, ctx, where + "/" + path);
          applyObject(t->object(), patch, ctx, where + "/" + path);
        }
      }
    } else {
      if (name.empty()) fail(ctx, where, "field 'name': every object needs a name");
      // The nesting depth does not bound prefabs that each hold the next several times.
      if (built.size() >= kMaxObjectsPerFile)
        fail(ctx, where, "more than " + std::to_string(kMaxObjectsPerFile) + " objects (prefabs that hold each other many times?)");
      o = &LoaderAccess::newObject(engine, name, parent, scene);
      LoaderAccess::setSourceFile(*o, ctx.label);
      built.push_back(o);
      if (!ctx.root) ctx.root = o;
      applyObject(*o, j, ctx, where);
    }
    if (j.contains("children")) {
      const json& ch = j["children"];
      if (!ch.is_array()) fail(ctx, where, "field 'children': expected a list");
      if (deferChildren) {
        // Reversed onto the stack, so that they are built in their order, each subtree whole
        // before the next: the order of a build at once.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) tasks.push_back({&*it, &o->transform(), &ctx, where, depth, false});
      } else {
        for (auto& c : ch) buildObject(c, &o->transform(), ctx, where);
      }
    }
    --depth;
    return *o;
  }

  void applyObject(SceneObject& o, const json& j, FileContext& ctx, const std::string& where) {
    auto field = [&](const char* key, auto read) {
      if (!j.contains(key)) return;
      try {
        read(j.at(key));
      } catch (const std::exception& e) {
        fail(ctx, where, std::string("field '") + key + "': " + e.what());
      }
    };
    field("name", [&](const json& v) { o.setName(v.get<std::string>()); });
    field("tag", [&](const json& v) { o.setTag(v.get<std::string>()); });
    field("layer", [&](const json& v) { o.setLayer(v.get<int>()); });
    field("active", [&](const json& v) { LoaderAccess::setActiveSelf(o, v.get<bool>()); });
    if (j.contains("transform")) {
      const json& tj = j["transform"];
      if (!tj.is_object()) fail(ctx, where, "field 'transform': expected an object");
      if (tj.contains("type")) {
        if (!tj["type"].is_string()) fail(ctx, where + ": transform", "field 'type': expected a type name");
        std::string type = tj["type"].get<std::string>();
        const TypeInfo* t = engine.registry().find(type);
        if (!t || !t->create) fail(ctx, where, "unknown transform type '" + type + "'");
        const Component& transform = o.transform();
        if (typeid(transform) != t->type) {
          auto c = t->create();
          LoaderAccess::setType(*c, t);
          o.attach(std::move(c));
        }
      }
      readFields(o.transform(), tj, ctx, where + ": transform", {"type"});
    }
    if (j.contains("components")) {
      const json& cs = j["components"];
      if (!cs.is_array()) fail(ctx, where, "field 'components': expected a list");
      std::map<std::string, int> seen;
      for (auto& cj : cs) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
          fail(ctx, where, "each component needs a \"type\"");
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* t = engine.registry().find(type);
        if (!t) fail(ctx, where, "unknown component type '" + type + "'");
        int nth = seen[type]++;
        Component* target = nullptr;
        int k = 0;
        for (auto& c : LoaderAccess::components(o)) {
          const Component& component = *c;
          if (typeid(component) == t->type && k++ == nth) {
            target = c.get();
            break;
          }
        }
        if (!target) {
          if (!t->create) fail(ctx, where, "component type '" + type + "' cannot be created from a file");
          auto c = t->create();
          LoaderAccess::setType(*c, t);
          target = &o.attach(std::move(c));
        }
        if (cj.contains("enabled")) {
          if (!cj["enabled"].is_boolean()) fail(ctx, where + ": " + type, "field 'enabled': expected true or false");
          LoaderAccess::setEnabled(*target, cj["enabled"].get<bool>());
        }
        readFields(*target, cj, ctx, where + ": " + type, {"type", "enabled"});
      }
    }
  }

  // The order matters: file values first, then the run's overrides so that they win, then
  // onFieldsLoaded on the final values. A component described by both a prefab and its placing
  // file passes through here once for each.
  void readFields(Component& c, const json& j, FileContext& ctx, const std::string& where,
                  std::initializer_list<const char*> extra) {
    const TypeInfo* t = engine.registry().of(c);
    // The first file to describe a component is the one to name when a required handle is
    // left unset (a placing file may still set it; the check waits until all are read).
    if (readComponentSet.insert(&c).second) readComponents.push_back({&c, &ctx, where});
    JsonFieldReader r(*this, j, ctx, where);
    if (t && t->read) t->read(c, r);
    r.checkAllConsumed(extra);
    if (const FieldOverrides* overrides = FieldOverrides::find(engine)) {
      try {
        overrides->apply(engine, c);
      } catch (const std::exception& e) {
        fail(ctx, where, e.what());
      }
    }
    try {
      // Handles given as paths are still waiting in refs at this point, so onFieldsLoaded cannot
      // count on them being set.
      c.onFieldsLoaded();
    } catch (const FieldError& e) {
      fail(ctx, where, e.what());
    } catch (const SceneFileError&) {
      throw;
    } catch (const std::exception& e) {
      // Checks that name the object and the field themselves (the physics components'): the
      // file is added here.
      throw SceneFileError(ctx.file.string() + ": " + e.what());
    }
  }

  // For "/Menu/Panel/Button" the root name is "Menu" and the rest is "Panel/Button". Roots of the
  // scene being built are tried before the engine-wide search, and a root with the right name but
  // without the rest does not end the search, so several roots may share a name.
  SceneObject* resolvePath(const PendingRef& p) {
    std::string_view path = p.path;
    if (!path.empty() && path.front() == '/') {
      path.remove_prefix(1);
      auto slash = path.find('/');
      std::string_view rootName = path.substr(0, slash);
      std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
      for (SceneObject* r : scene.roots)
        if (r->name() == rootName)
          if (Transform* t = r->transform().find(rest)) return &t->object();
      return engine.findPath(p.path);
    }
    // A file with an "objects" list has its context root cleared after each object, so its own
    // references need the leading slash.
    if (!p.ctx->root) return nullptr;
    if (path == "." || path.empty()) return p.ctx->root;
    Transform* t = p.ctx->root->transform().find(path);
    return t ? &t->object() : nullptr;
  }

  void resolveRef(const PendingRef& p) {
    SceneObject* o = resolvePath(p);
    if (!o) fail(*p.ctx, p.where, "no object at '" + p.path + "'");
    if (!p.assign(o)) fail(*p.ctx, p.where, "object '" + p.path + "' has no component of the wanted type");
  }

  // A handle its type cannot do without, left out of the file (or null), is refused here rather
  // than found empty in play.
  void checkRequiredRefs(const ReadComponent& rc) {
    const TypeInfo* t = engine.registry().of(*rc.component);
    if (!t || !t->probe) return;
    for (const TypeInfo* ti = t; ti; ti = ti->base) {
      for (const std::string& name : ti->requiredRefs) {
        RefProbe probe(name);
        t->probe(*rc.component, probe);
        if (probe.isRef && !probe.isSet) fail(*rc.ctx, rc.where, "field '" + name + "': required, and not set to an object");
      }
    }
  }
};

// Must run when the stack is back at the component's own level. The extra names are keys that the
// Builder handles itself, such as "type" and "enabled".
void JsonFieldReader::checkAllConsumed(std::initializer_list<const char*> extra) {
  for (auto& [k, _] : cur().items()) {
    auto& c = stack_.back().consumed;
    bool ok = std::find(c.begin(), c.end(), k) != c.end();
    for (const char* e : extra) ok = ok || k == e;
    if (!ok) b_.fail(ctx_, where_, "unknown field '" + k + "'");
  }
}

void JsonFieldReader::readRef(std::function<bool(SceneObject*)> assign) {
  const json& j = cur();
  if (j.is_null()) {
    assign(nullptr);
    return;
  }
  if (!j.is_string()) fail("expected a path or null");
  // The field path is turned into text now, because the name stack will have unwound by the time
  // the reference is resolved.
  b_.refs.push_back({std::move(assign), j.get<std::string>(), &ctx_, where_ + ": field '" + fieldPath() + "'"});
}

Engine& JsonFieldReader::engine() { return b_.engine; }

void JsonFieldReader::fail(const std::string& reason) {
  b_.fail(ctx_, where_, "field '" + fieldPath() + "': " + reason);
}

}  // namespace

// Gives a document without preparsed prefabs; the name serves for error messages and as the
// document's file.
SceneDocument SceneLoader::parseText(const std::string& text, const std::filesystem::path& nameForErrors) {
  auto j = std::make_shared<json>();
  try {
    *j = json::parse(text, nullptr, true, true);
  } catch (const std::exception& e) {
    throw SceneFileError(nameForErrors.string() + ": " + e.what());
  }
  return {nameForErrors, j, nullptr};
}

// Only the file itself is read here. Prefabs it mentions are left for the build to load.
SceneDocument SceneLoader::parse(Engine& engine, const std::filesystem::path& file) {
  ContentFiles& files = engine.content().files();
  std::string text;
  std::string cp;
  try {
    cp = engine.content().resolve(file);
    text = files.readText(cp);
  } catch (const std::exception& e) {
    throw SceneFileError(file.string() + ": cannot open the file: " + e.what());
  }
  return parseText(text, files.describe(cp));
}

constexpr std::size_t kHandlesPerObject = 8;

struct SceneBuild::State {
  State(Engine& e, SceneDocument d, Scene& s) : doc(std::move(d)), b(e, s) {}
  SceneDocument doc;
  Builder b;
  FileContext* sceneCtx = nullptr;  // a scene file's context: its roots start relative paths afresh
  std::size_t resolved = 0, checked = 0;  // handles resolved, components checked
  bool done = false;
  bool taken = false;

  void freeBuilt() {
    // Nothing of it was ever woken.
    auto& built = b.built;
    for (auto it = built.rbegin(); it != built.rend(); ++it) {
      SceneObject* o = *it;
      Transform* p = o->transform().parent();
      bool top = !p || std::find(built.begin(), built.end(), &p->object()) == built.end();
      if (top) LoaderAccess::freeObject(b.engine, *o);
    }
    built.clear();
  }
};

SceneBuild::SceneBuild(Engine& engine, SceneDocument doc, Scene& scene, Transform* parent)
    : state_(std::make_unique<State>(engine, std::move(doc), scene)) {
  Builder& b = state_->b;
  b.preparsed = state_->doc.prefabs.get();
  const json& j = docJson(state_->doc);
  FileContext& ctx = b.newContext(state_->doc.file);
  if (j.is_object() && j.contains("objects")) {
    if (!j["objects"].is_array()) throw SceneFileError(state_->doc.file.string() + ": \"objects\" must be a list");
    state_->sceneCtx = &ctx;
    const json& roots = j["objects"];
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) b.tasks.push_back({&*it, parent, &ctx, "", 0, true});
  } else {
    b.tasks.push_back({&j, parent, &ctx, "", 0, false});
  }
}

SceneBuild::~SceneBuild() {
  if (!state_->taken) state_->freeBuilt();
}

bool SceneBuild::isDone() const { return state_->done; }
std::size_t SceneBuild::builtCount() const { return state_->b.built.size(); }

bool SceneBuild::step(std::size_t& budget) {
  State& s = *state_;
  if (s.done) return true;
  Builder& b = s.b;
  const bool whole = budget == kWhole;
  bool worked = false;
  try {
    while (!b.tasks.empty() && budget > 0) {
      Builder::Task t = std::move(b.tasks.back());
      b.tasks.pop_back();
      if (t.top) t.ctx->root = nullptr;
      b.depth = t.depth;
      std::size_t before = b.built.size();
      b.buildObject(*t.j, t.parent, *t.ctx, t.parentPath, true);
      std::size_t made = b.built.size() - before;
      budget -= std::min(budget, made);
      worked = true;
    }
    if (!b.tasks.empty()) return false;
    // Then the handles, resolved in order and then checked, in the same steps: a large scene has
    // thousands. Each costs about an eighth of making an object.
    std::size_t handles = whole ? SIZE_MAX : budget * kHandlesPerObject;
    if (!worked && handles == 0) handles = kHandlesPerObject;  // a step always moves on
    std::size_t handlesAtStart = handles;
    auto spend = [&] { budget -= std::min(budget, (handlesAtStart - handles + kHandlesPerObject - 1) / kHandlesPerObject); };
    if (s.resolved == 0 && s.sceneCtx) s.sceneCtx->root = nullptr;
    for (; s.resolved < b.refs.size(); ++s.resolved, --handles) {
      if (handles == 0) {
        spend();
        return false;
      }
      b.resolveRef(b.refs[s.resolved]);
    }
    if (!b.refs.empty()) std::vector<PendingRef>().swap(b.refs);  // what only the build needed goes as it is done with
    for (; s.checked < b.readComponents.size(); ++s.checked, --handles) {
      if (handles == 0) {
        spend();
        return false;
      }
      b.checkRequiredRefs(b.readComponents[s.checked]);
    }
    if (!whole) spend();
  } catch (...) {
    b.tasks.clear();
    s.freeBuilt();
    throw;
  }
  std::vector<ReadComponent>().swap(b.readComponents);
  std::unordered_set<const Component*>().swap(b.readComponentSet);
  std::vector<std::unique_ptr<FileContext>>().swap(b.contexts);
  std::vector<Builder::Task>().swap(b.tasks);
  b.prefabCache.clear();
  s.doc = {};  // the document is its owner's to let go
  s.done = true;
  return true;
}

std::vector<SceneObject*> SceneBuild::take() {
  state_->taken = true;
  return std::move(state_->b.built);
}

std::vector<SceneObject*> SceneLoader::buildDetached(Engine& engine, const SceneDocument& doc, Scene& scene,
                                                     Transform* parent) {
  SceneBuild build(engine, doc, scene, parent);
  std::size_t all = SceneBuild::kWhole;
  build.step(all);
  return build.take();
}

std::vector<SceneObject*> SceneLoader::build(Engine& engine, const SceneDocument& doc, Scene& scene,
                                             Transform* parent) {
  std::vector<SceneObject*> built = buildDetached(engine, doc, scene, parent);
  std::vector<SceneObject*> roots;
  for (SceneObject* o : built) {
    Transform* p = o->transform().parent();
    // With a null parent this picks the objects without one; otherwise it picks those placed
    // directly under the given transform.
    if (p == parent) roots.push_back(o);
  }
  // Called with the complete list, after references and required handles have passed their checks
  // and the roots have been picked.
  LoaderAccess::finishBuilding(engine, built);
  return roots;
}

}  // namespace engine
