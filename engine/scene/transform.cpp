/*
 * Keeps local poses as the source values and derives the world matrix, world rotation and inverse
 * from them on demand. Setters store local values and mark the subtree dirty, and the next world
 * read recomputes what it needs, parents first. World-space setters convert through the parent and
 * end up in the same local values. Reparenting also tells the engine about roots, scene changes
 * and active state.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/engine.h"

namespace engine {

void Transform::markDirty() {
  // A dirty transform's descendants are dirty too: cleaning a child cleans its parent first.
  if (dirty_) {
    // The walk down ends here, but this transform's own hook still runs on every change, even when
    // nobody read the matrix in between.
    onTransformChanged();
    return;
  }
  dirty_ = true;
  for (Transform* c : children_) c->markDirty();
  onTransformChanged();
}

void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  markDirty();
}

void Transform::setLocalRotation(Quat q) {
  localRotation_ = q.normalized();
  markDirty();
}

void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  markDirty();
}

const Mat4& Transform::localToWorld() const {
  if (dirty_) {
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    if (parent_) {
      world_ = parent_->localToWorld() * local;
      // The rotation is composed separately because the matrix also carries scale.
      worldRotation_ = (parent_->rotation() * localRotation_).normalized();
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
    }
    dirty_ = false;
    inverseStale_ = true;
  }
  return world_;
}

const Mat4& Transform::worldToLocal() const {
  const Mat4& world = localToWorld();
  if (inverseStale_) {
    worldInverse_ = world.inverse();
    inverseStale_ = false;
  }
  return worldInverse_;
}

Vec3 Transform::position() const { return localToWorld().translationPart(); }

Quat Transform::rotation() const {
  // Called only for its side effect of refreshing worldRotation_.
  localToWorld();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  // A plain per-axis product that ignores rotations between the levels, so it is approximate when
  // a rotated child sits under an unevenly scaled parent.
  for (const Transform* p = parent_; p; p = p->parent_) s = scale(s, p->localScale_);
  return s;
}

void Transform::setPosition(Vec3 p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
  setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
  // Both local values are set before the single markDirty, so the subtree is walked once.
  if (parent_) {
    localPosition_ = parent_->inverseTransformPoint(p);
    localRotation_ = (parent_->rotation().inverse() * q).normalized();
  } else {
    localPosition_ = p;
    localRotation_ = q.normalized();
  }
  markDirty();
}

void Transform::lookAt(Vec3 worldTarget, Vec3 worldUp) {
  Vec3 d = worldTarget - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
  if (d.sqrMagnitude() < 1e-12f) return;
  setRotation(Quat::lookRotation(d, worldUp));
}

void Transform::rotate(Vec3 eulerDeg, bool worldSpace) {
  Quat r = Quat::euler(eulerDeg);
  if (worldSpace)
    setRotation(r * rotation());
  else
    setLocalRotation(localRotation_ * r);
}

void Transform::translate(Vec3 d, bool worldSpace) {
  // The direction is rotated but not scaled: a local step of 2 moves 2 world units even under a
  // scale of 3.
  setPosition(position() + (worldSpace ? d : transformDirection(d)));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A cycle would make every loop that climbs to the root endless.
  if (parent && (parent == this || parent->isChildOf(*this)))
    throw std::logic_error("cannot parent " + object().name() + " under its own descendant");
  // The world pose has to be read before relinking, since it is computed through the old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  Engine& eng = engine();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    eng.removeRoot(object());
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    if (parent_->object().scene() != object().scene()) eng.moveToScene(object(), *parent_->object().scene());
  } else {
    eng.addRoot(object());
  }
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->inverseTransformPoint(wp);
      localRotation_ = (parent_->rotation().inverse() * wr).normalized();
      Vec3 ps = parent_->lossyScale();
      // World scale 6 under a parent scale of 2 becomes 3; a zero parent axis gives 0 instead of a
      // division by zero.
      localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  markDirty();
  // Being active depends on the ancestors, so a new parent can change it without any flag being
  // set.
  eng.onActiveChanged(object());
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount())
    throw std::out_of_range("child index " + std::to_string(index) + " out of range for " + object().name());
  return children_[index];
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& c = parent_->children_;
  std::erase(c, this);
  // Clamped after the removal, to the shortened list: in A, B, C, moving A to 2 gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
}

Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts and "." stay where they are, so an empty path returns this transform itself.
    if (part.empty() || part == ".") continue;
    const Transform* next = nullptr;
    if (part == "..") {
      next = cur->parent_;
    } else {
      for (Transform* c : cur->children_)
        if (c->object().name() == part) {
          // Only the first child of that name is followed; a later sibling with the same name is
          // not tried if the rest of the path fails.
          next = c;
          break;
        }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

bool Transform::isChildOf(const Transform& ancestor) const {
  // Starts at this transform, so each one counts as a child of itself.
  for (const Transform* p = this; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

}  // namespace engine
