#pragma once
// Scene objects: a name, a tag, a layer, an active flag, a transform and components.
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/update_list.h"

namespace engine {

struct Scene;

class SceneObject : public Lifetime {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  Transform& transform() const { return *transform_; }
  Engine& engine() const { return *engine_; }
  Scene* scene() const { return scene_; }
  bool destroyPending() const { return destroyPending_; }

  // The component as a T, or null. A final type needs no search of the class tree: comparing
  // the exact type is enough, and much cheaper in the lookups made every frame.
  template <typename T>
  static T* componentAs(Component* c) {
    if constexpr (std::is_final_v<T>) {
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }

  template <typename T, typename... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    constexpr FrameWork work = frameWorkOf<T>();
    c->doesUpdate_ = work.update;
    c->doesFixedUpdate_ = work.fixedUpdate;
    attach(std::move(c));
    return ref;
  }
  Component& attach(std::unique_ptr<Component> component);

  // First component of type T (or derived from it) on this object.
  template <typename T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = componentAs<T>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = componentAs<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  // Own object first, then depth-first through the children.
  template <typename T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  // Own object, then each ancestor.
  template <typename T>
  T* getComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The path from its scene's root, like "/LevelRoot/Level_3".
  std::string path() const;
  // The scene or prefab file that describes it (a clone's: its original's); empty when made in code.
  const std::string& sourceFile() const;
  // The content path of the prefab file it was placed from, on the placed root only; else empty.
  const std::string& prefabFile() const;

 private:
  friend class Engine;
  friend class Transform;
  friend struct LoaderAccess;
  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool building_ = false;  // being built by a loader: no lifecycle calls yet
  bool activated_ = false;  // the engine has woken it (and not put it to sleep since)
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<const std::string> sourceFile_;  // shared by the objects of one file
  std::shared_ptr<const std::string> prefabFile_;
  std::size_t poolIndex_ = 0;
};

template <typename T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

}  // namespace engine

#include "engine/scene/transform.h"

namespace engine {

template <typename T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (Transform* child : transform_->children()) {
    if (T* t = child->object().getComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  auto walk = [&](auto&& self, const SceneObject& o) -> void {
    if (!includeInactive && !o.activeInHierarchy()) return;
    for (T* t : o.getComponents<T>()) out.push_back(t);
    for (Transform* child : o.transform().children()) self(self, child->object());
  };
  walk(walk, *this);
  return out;
}

template <typename T>
T* SceneObject::getComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (T* c = t->object().getComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace engine
