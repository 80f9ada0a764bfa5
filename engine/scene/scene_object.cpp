#include "engine/scene/scene_object.h"

#include <stdexcept>

#include "engine/scene/engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->object_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

void SceneObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) throw std::out_of_range("layer must be 0..31: " + std::to_string(layer));
  layer_ = layer;
}

bool SceneObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (!t->object().activeSelf_) return false;
  }
  return true;
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_->onActiveChanged(*this);
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
  // The swap destroys the old transform, so it is refused once a parent, children or further
  // components exist that could still refer to it.
  if (auto* t = dynamic_cast<Transform*>(component.get())) {
    // A specialised transform (the canvas's rect transform) replaces the plain one.
    if (components_.size() > 1 || transform_->parent() || transform_->childCount() > 0)
      throw std::logic_error("a transform can only be replaced on a fresh object: " + name_);
    t->object_ = this;
    components_[0] = std::move(component);
    transform_ = t;
    return *t;
  }
  Component& ref = *component;
  component->object_ = this;
  components_.push_back(std::move(component));
  engine_->attachComponent(*this, ref);
  return ref;
}

std::string SceneObject::path() const {
  std::string p;
  // Names are prepended on the way up: Fist under Hips under Role gives "/Role/Hips/Fist".
  for (const Transform* t = transform_; t; t = t->parent()) p = "/" + t->object().name() + p;
  return p;
}

const std::string& SceneObject::sourceFile() const {
  static const std::string none;
  return sourceFile_ ? *sourceFile_ : none;
}

const std::string& SceneObject::prefabFile() const {
  static const std::string none;
  return prefabFile_ ? *prefabFile_ : none;
}

}  // namespace engine
