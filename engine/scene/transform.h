#pragma once
// Transforms: the pose of a scene object relative to its parent, and the hierarchy.
#include <string_view>
#include <algorithm>
#include <vector>

#include "engine/math/mat4.h"
#include "engine/scene/component.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() = default;

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }
  void setLocalScale(Vec3 s);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  Vec3 lossyScale() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
  void setPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  const Mat4& localToWorld() const;
  // Kept until the world matrix changes: bodies written back after a physics step turn their
  // world poses into local ones through their parent's, siblings through the same parent's.
  const Mat4& worldToLocal() const;
  Vec3 transformPoint(Vec3 p) const { return localToWorld().transformPoint(p); }
  Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocal().transformPoint(p); }
  Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
  void lookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::up());
  void rotate(Vec3 eulerDeg, bool worldSpace = false);
  void translate(Vec3 d, bool worldSpace = false);

  Transform* parent() const { return parent_; }
  // Keeps the world pose unless worldPositionStays is false.
  void setParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  // Room for one more child than there is room for now, so that taking it in later allocates
  // nothing (each that may come makes its own).
  void makeRoomForChild() { children_.reserve(std::max(children_.size(), children_.capacity()) + 1); }
  Transform* child(int index) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  // Finds a descendant by a path of names, "Canvas_AD/ADTest/native".
  Transform* find(std::string_view path) const;
  bool isChildOf(const Transform& ancestor) const;
  Transform* root();

  template <typename V>
  void fields(V& v) {
    v("position", localPosition_);
    v("rotation", localRotation_);
    v("scale", localScale_);
  }
  void onFieldsLoaded() override { markDirty(); }

 protected:
  void markDirty();
  virtual void onTransformChanged() {}

 private:
  friend class Engine;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Mat4 world_;
  mutable Quat worldRotation_;
  mutable Mat4 worldInverse_;
  mutable bool dirty_ = true;
  mutable bool inverseStale_ = true;  // worldInverse_ is not that of world_
};

}  // namespace engine
