#pragma once
// Per-shape friction and bounciness, and per-shape indices on contact points.
namespace engine {

// Bullet keeps one surface per collision object and multiplies the two sides. We want a surface
// per shape and the average of the two sides, so every body asks for Bullet's contact-added hook
// (CF_CUSTOM_MATERIAL_CALLBACK), which overrides each new or refreshed contact point. The hook is
// a single process-wide pointer inside Bullet; every world installs the same stateless function.
void installMaterialMixing();

}  // namespace engine
