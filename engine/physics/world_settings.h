#pragma once
// The physics world's settings that come from the content (physics/world.json), read when the
// run's physics is made: Bullet makes its pools of contact manifolds and collision algorithms
// once, with the world, so their size must be known before the first body is built.
//
//   { "contactPoolSize": 1024, "bodyRoom": 160 }   // each from 1 to 65536; absent: the default
#include <string>

#include "engine/physics/physics_world.h"

namespace engine {

class ContentFiles;

inline constexpr const char* kWorldSettingsFile = "physics/world.json";

// `def` with the content's settings over it. A file that cannot be read or a field out of range
// is an error naming the file and the field, put in `error`; `def` is then returned as it was.
PhysicsWorldDef worldDefFromContent(const ContentFiles& files, PhysicsWorldDef def, std::string& error);

}  // namespace engine
