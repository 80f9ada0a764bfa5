#pragma once
// The role's ragdoll as the bare-Bullet reference builds it (raw_bullet_ragdolls.cpp): the sizes,
// centres and joints of prefabs/role.json, standing, written out by hand so that the reference
// holds nothing of the engine. A test holds this table to the prefab.
namespace bench {

enum class ReferenceShape { Sphere, CapsuleX, CapsuleY };
// A joint's frame at its pivot. Hinges turn about the frame's z axis; cone-twists twist about x
// and swing1 about z.
enum class ReferenceAxes { HingeX, TwistUp, TwistDown };

struct ReferencePart {
  const char* path;  // below the role's root, as the prefab names it
  ReferenceShape shape;
  float radius;
  float height;  // capsules: between the end spheres' centres (the prefab's height less 2 radii)
  float centre[3];  // of the shape, from the role's root, standing
};

struct ReferenceJoint {
  bool hinge;
  int own, other;  // indices into kReferenceParts
  float pivot[3];  // from the role's root, standing
  ReferenceAxes axes;
  float a, b, c;  // hinge: lower, upper; cone-twist: swing1, swing2, twist span (degrees)
};

inline constexpr int kReferenceBodies = 11;
inline constexpr int kReferenceJoints = 10;

inline constexpr ReferencePart kReferenceParts[kReferenceBodies] = {
    {"Hips", ReferenceShape::CapsuleX, 0.12f, 0.12f, {0, 0.86f, 0}},
    {"Hips/Spine", ReferenceShape::CapsuleY, 0.13f, 0.22f, {0, 1.13f, 0}},
    {"Hips/Spine/Chest/Head", ReferenceShape::Sphere, 0.12f, 0, {0, 1.52f, 0}},
    {"Hips/Spine/Chest/UpperArm_L", ReferenceShape::CapsuleY, 0.05f, 0.22f, {-0.21f, 1.20f, 0}},
    {"Hips/Spine/Chest/UpperArm_L/LowerArm_L", ReferenceShape::CapsuleY, 0.045f, 0.21f, {-0.21f, 0.92f, 0}},
    {"Hips/Spine/Chest/UpperArm_R", ReferenceShape::CapsuleY, 0.05f, 0.22f, {0.21f, 1.20f, 0}},
    {"Hips/Spine/Chest/UpperArm_R/LowerArm_R", ReferenceShape::CapsuleY, 0.045f, 0.21f, {0.21f, 0.92f, 0}},
    {"Hips/UpperLeg_L", ReferenceShape::CapsuleY, 0.07f, 0.30f, {-0.1f, 0.61f, 0}},
    {"Hips/UpperLeg_L/LowerLeg_L", ReferenceShape::CapsuleY, 0.055f, 0.31f, {-0.1f, 0.21f, 0}},
    {"Hips/UpperLeg_R", ReferenceShape::CapsuleY, 0.07f, 0.30f, {0.1f, 0.61f, 0}},
    {"Hips/UpperLeg_R/LowerLeg_R", ReferenceShape::CapsuleY, 0.055f, 0.31f, {0.1f, 0.21f, 0}},
};

// Parts, by index: hips 0, spine 1, head 2, upper and lower arm L 3 4, R 5 6, upper and lower leg
// L 7 8, R 9 10.
inline constexpr ReferenceJoint kReferenceJointDefs[kReferenceJoints] = {
    {true, 1, 0, {0, 0.96f, 0}, ReferenceAxes::HingeX, -30, 60, 0},
    {false, 2, 1, {0, 1.40f, 0}, ReferenceAxes::TwistUp, 40, 40, 45},
    {false, 3, 1, {-0.21f, 1.34f, 0}, ReferenceAxes::TwistDown, 80, 70, 30},
    {true, 4, 3, {-0.21f, 1.05f, 0}, ReferenceAxes::HingeX, -120, 0, 0},
    {false, 5, 1, {0.21f, 1.34f, 0}, ReferenceAxes::TwistDown, 80, 70, 30},
    {true, 6, 5, {0.21f, 1.05f, 0}, ReferenceAxes::HingeX, -120, 0, 0},
    {false, 7, 0, {-0.1f, 0.80f, 0}, ReferenceAxes::TwistDown, 60, 30, 20},
    {true, 8, 7, {-0.1f, 0.40f, 0}, ReferenceAxes::HingeX, 0, 120, 0},
    {false, 9, 0, {0.1f, 0.80f, 0}, ReferenceAxes::TwistDown, 60, 30, 20},
    {true, 10, 9, {0.1f, 0.40f, 0}, ReferenceAxes::HingeX, 0, 120, 0},
};

// What the reference gives every part (the prefab's Rigidbody fields).
inline constexpr float kReferenceMass = 0.3f;
inline constexpr float kReferenceDrag = 0.05f;
inline constexpr float kReferenceAngularDrag = 0.8f;

}  // namespace bench
