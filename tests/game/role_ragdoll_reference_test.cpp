// The benchmarks measure the game's ragdolls against a bare-Bullet copy of the role's rig
// (bench/role_ragdoll_reference.h). The copy is written out by hand; this holds it to the prefab,
// so a change to the role shows up here instead of as a quietly unfair benchmark.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/role_ragdoll_reference.h"

namespace {

using nlohmann::json;

struct PrefabPart {
  float bone[3] = {0, 0, 0};  // the bone's origin from the role's root, standing
  json rigidbody, collider, joint;
};

void collect(const json& o, const std::string& path, const float (&origin)[3], std::map<std::string, PrefabPart>& out) {
  PrefabPart p;
  json pos = o.contains("transform") ? o["transform"].value("position", json::array({0, 0, 0})) : json::array({0, 0, 0});
  for (int i = 0; i < 3; ++i) p.bone[i] = origin[i] + pos[i].get<float>();
  for (const json& c : o.value("components", json::array())) {
    std::string type = c.value("type", "");
    if (type == "Rigidbody") p.rigidbody = c;
    if (type == "CapsuleCollider" || type == "SphereCollider") p.collider = c;
    if (type == "HingeJoint" || type == "CharacterJoint") p.joint = c;
  }
  if (!path.empty()) out[path] = p;
  for (const json& child : o.value("children", json::array()))
    collect(child, path.empty() ? child.value("name", "") : path + "/" + child.value("name", ""), p.bone, out);
}

float at(const json& c, const char* field, int i, float otherwise) {
  return c.contains(field) ? c[field][i].get<float>() : otherwise;
}

TEST(RoleRagdollReference, MatchesTheRolePrefabPartByPartAndJointByJoint) {
  std::ifstream in(std::filesystem::path(KA_CONTENT_DIR) / "prefabs/role.json");
  ASSERT_TRUE(in);
  json role = json::parse(in, nullptr, true, true);
  std::map<std::string, PrefabPart> parts;
  const float root[3] = {0, 0, 0};
  collect(role, "", root, parts);

  int bodies = 0;
  for (auto& [path, p] : parts) bodies += p.rigidbody.is_null() ? 0 : 1;
  EXPECT_EQ(bodies, bench::kReferenceBodies);

  for (const bench::ReferencePart& ref : bench::kReferenceParts) {
    SCOPED_TRACE(ref.path);
    ASSERT_TRUE(parts.count(ref.path));
    const PrefabPart& p = parts[ref.path];
    ASSERT_FALSE(p.rigidbody.is_null());
    EXPECT_FLOAT_EQ(p.rigidbody.value("mass", 1.0f), bench::kReferenceMass);
    EXPECT_FLOAT_EQ(p.rigidbody.value("drag", 0.0f), bench::kReferenceDrag);
    EXPECT_FLOAT_EQ(p.rigidbody.value("angularDrag", 0.05f), bench::kReferenceAngularDrag);
    ASSERT_FALSE(p.collider.is_null());
    bool sphere = p.collider["type"] == "SphereCollider";
    EXPECT_EQ(sphere, ref.shape == bench::ReferenceShape::Sphere);
    float radius = p.collider.value("radius", 0.5f);
    EXPECT_NEAR(radius, ref.radius, 1e-6f);
    if (!sphere) {
      EXPECT_NEAR(p.collider.value("height", 2.0f) - 2 * radius, ref.height, 1e-6f);
      EXPECT_EQ(p.collider.value("direction", 1), ref.shape == bench::ReferenceShape::CapsuleX ? 0 : 1);
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.bone[i] + at(p.collider, "center", i, 0), ref.centre[i], 1e-5f) << "axis " << i;
  }

  int joints = 0;
  for (auto& [path, p] : parts) joints += p.joint.is_null() ? 0 : 1;
  EXPECT_EQ(joints, bench::kReferenceJoints);
  for (const bench::ReferenceJoint& ref : bench::kReferenceJointDefs) {
    const char* own = bench::kReferenceParts[ref.own].path;
    SCOPED_TRACE(own);
    const PrefabPart& p = parts[own];
    ASSERT_FALSE(p.joint.is_null());
    EXPECT_EQ(p.joint.value("connectedBody", ""), bench::kReferenceParts[ref.other].path);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.bone[i], ref.pivot[i], 1e-5f) << "the pivot is the bone's origin";
    if (ref.hinge) {
      ASSERT_EQ(p.joint["type"], "HingeJoint");
      EXPECT_EQ(p.joint["axis"], json::array({1, 0, 0}));
      EXPECT_FLOAT_EQ(p.joint["limits"]["min"].get<float>(), ref.a);
      EXPECT_FLOAT_EQ(p.joint["limits"]["max"].get<float>(), ref.b);
    } else {
      ASSERT_EQ(p.joint["type"], "CharacterJoint");
      float down = ref.axes == bench::ReferenceAxes::TwistDown ? -1 : 1;
      EXPECT_EQ(p.joint["axis"], json::array({0, down, 0}));
      EXPECT_FLOAT_EQ(p.joint["swing1Limit"].get<float>(), ref.a);
      EXPECT_FLOAT_EQ(p.joint["swing2Limit"].get<float>(), ref.b);
      float span = (p.joint["highTwistLimit"].get<float>() - p.joint["lowTwistLimit"].get<float>()) / 2;
      EXPECT_FLOAT_EQ(span, ref.c);
    }
  }
}

}  // namespace
