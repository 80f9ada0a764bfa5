#pragma once
// Conversions between engine maths and Bullet's. Both use standard quaternion maths with the
// same component meaning, so values copy across unchanged.
#include <LinearMath/btTransform.h>

#include "engine/math/quat.h"
#include "engine/math/vec3.h"

namespace engine {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q.normalized()), toBt(p)); }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

}  // namespace engine
