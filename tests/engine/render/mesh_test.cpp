/*
 * Tests mesh data from its two sources, the shape builders and the JSON reader, without needing a
 * GL context. Built shapes are checked for geometry: unit normals, winding, bounds and enclosed
 * volume. JSON texts are checked for correct values, for errors that name the file and field, and
 * for equal results from the reader's two routes. The last test damages a good box to show that
 * validate notices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/render/mesh_data.h"

namespace engine {
namespace {

// Signed volume by the divergence theorem: positive only if the surface is closed and every
// face winds outward as the renderer's culling expects.
float signedVolume(const MeshData& m) {
  double v = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    // Each triangle and the origin span a tetrahedron of signed volume a·(b×c)/6. Parts outside
    // the shape cancel when the surface is closed, so a 1 by 2 by 3 box sums to 6 wherever the
    // origin lies.
    v += dot(a, cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

struct ShapeCase {
  const char* name;
  std::function<MeshData()> make;
  Vec3 min, max;
  float volume;  // 0 for open shapes
};

constexpr float kPi = 3.14159265f;

TEST(MeshShapes, AreWellFormedOutwardFacingAndTheRightSize) {
  // A capsule's height includes its caps: radius 0.5 and height 2 leave a straight part of 2 - 2 *
  // 0.5 = 1, plus one full sphere, about 0.785 + 0.524 = 1.309. At height 0.4 the caps alone need
  // 1, so the result is expected to be a plain sphere.
  const ShapeCase cases[] = {
      {"box", [] { return makeBox({1, 2, 3}); }, {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}, 6},
      {"sphere", [] { return makeSphere(0.5f, 48, 32); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f},
       4.0f / 3 * kPi * 0.125f},
      {"capsule", [] { return makeCapsule(0.5f, 2, 48, 32); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f},
       kPi * 0.25f * 1 + 4.0f / 3 * kPi * 0.125f},
      {"capsule shorter than its caps", [] { return makeCapsule(0.5f, 0.4f, 48, 32); }, {-0.5f, -0.5f, -0.5f},
       {0.5f, 0.5f, 0.5f}, 4.0f / 3 * kPi * 0.125f},
      {"cylinder", [] { return makeCylinder(0.5f, 2, 48); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, kPi * 0.25f * 2},
      {"plane", [] { return makePlane(4, 2); }, {-2, 0, -1}, {2, 0, 1}, 0},
      {"quad", [] { return makeQuad(2, 4); }, {-1, -2, 0}, {1, 2, 0}, 0},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    MeshData m = c.make();
    // Must stop the case on failure, since the loops below use the indices to look up positions
    // and normals unchecked.
    ASSERT_NO_THROW(m.validate(c.name));
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    for (Vec3 n : m.normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      std::uint32_t a = m.indices[i], b = m.indices[i + 1], cc = m.indices[i + 2];
      // The cross product of two edges points to the side the triangle faces. A triangle with no
      // area gives zero and so fails the strict check as well.
      Vec3 face = cross(m.positions[b] - m.positions[a], m.positions[cc] - m.positions[a]);
      // The sum of the three corner normals stands for the intended direction; on round shapes no
      // single corner normal matches the flat face exactly.
      Vec3 n = m.normals[a] + m.normals[b] + m.normals[cc];
      ASSERT_GT(dot(face, n), 0) << "triangle " << i / 3 << " winds against its normals";
    }
    Vec3 lo, hi;
    m.bounds(lo, hi);
    EXPECT_TRUE(lo == c.min) << lo.x << " " << lo.y << " " << lo.z;
    EXPECT_TRUE(hi == c.max) << hi.x << " " << hi.y << " " << hi.z;
    // An open surface encloses nothing, and its signed sum would depend on where the origin is, so
    // it is skipped.
    if (c.volume > 0) {
      // Flat facets only approximate round shapes, hence the 2% of slack: about 0.01 for the
      // sphere's 0.524.
      EXPECT_NEAR(signedVolume(m), c.volume, c.volume * 0.02f);
    }
  }
  EXPECT_TRUE(makePlane().normals[0] == Vec3::up());
  EXPECT_TRUE(makeQuad().normals[0] == Vec3::back());
}

TEST(MeshShapes, RefuseSizesThatAreNotPositive) {
  EXPECT_THROW(makeBox({1, 0, 1}), std::invalid_argument);
  EXPECT_THROW(makeSphere(-1), std::invalid_argument);
  // NaN makes every ordering comparison false, so a plain "<= 0" test would let it through.
  EXPECT_THROW(makeCapsule(0.5f, NAN), std::invalid_argument);
  EXPECT_THROW(makeCylinder(0, 1), std::invalid_argument);
  EXPECT_THROW(makePlane(1, 0), std::invalid_argument);
}

TEST(MeshJson, LoadsPositionsNormalsUvsAndIndicesWithComments) {
  // The leading comment inside the object is part of the test. The corner order fits the normals:
  // (0,1,0) × (1,0,0) = (0,0,-1).
  MeshData m = parseMeshJson(R"({
    // one triangle, facing -z
    "positions": [0, 0, 0,  0, 1, 0,  1, 0, 0],
    "normals":   [0, 0, -2, 0, 0, -1, 0, 0, -1],
    "uvs": [0, 0, 0, 1, 1, 0],
    "indices": [0, 1, 2]
  })",
                             "tri.json");
  ASSERT_EQ(m.positions.size(), 3u);
  EXPECT_TRUE(m.positions[1] == (Vec3{0, 1, 0}));
  // The file gives (0,0,-2), which must come back with length 1 as (0,0,-1).
  EXPECT_TRUE(m.normals[0] == Vec3::back()) << "normals are normalised";
  ASSERT_EQ(m.uvs.size(), 3u);
  EXPECT_TRUE(m.uvs[1] == (Vec2{0, 1}));
  EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_NO_THROW(m.validate("tri"));
}

TEST(MeshJson, RefusesBrokenFilesNamingTheFileAndField) {
  struct Bad {
    // Each text is paired with a piece of the message it must cause.
    const char* text;
    const char* field;
  };
  // The index cases have a single vertex, so 0 is the one valid index and both 1 and -1 are
  // refused at element 2. 1e400 is too large for a double and counts as invalid JSON.
  const Bad cases[] = {
      {"{", "not valid JSON"},
      {"[1, 2]", "(top)"},
      {R"({"normals": [0,1,0], "indices": [0,0,0]})", "positions: missing"},
      {R"({"positions": [0,0], "normals": [0,1,0], "indices": [0,0,0]})", "positions: 2 numbers"},
      {R"({"positions": [0,0,0, 1,0,0], "normals": [0,1,0], "indices": [0,1,0]})", "normals: 1 normals for 2"},
      {R"({"positions": [0,0,0], "normals": [0,0,0], "indices": [0,0,0]})", "normals: normal 0 has no length"},
      {R"({"positions": [0,"x",0], "normals": [0,1,0], "indices": [0,0,0]})", "positions: element 1"},
      {R"({"positions": [0,0,0], "normals": [0,1,0], "uvs": [0,0,1,1], "indices": [0,0,0]})", "uvs: 2 uvs for 1"},
      {R"({"positions": [0,0,0], "normals": [0,1,0]})", "indices: missing"},
      {R"({"positions": [0,0,0], "normals": [0,1,0], "indices": [0,0]})", "indices: must be"},
      {R"({"positions": [0,0,0], "normals": [0,1,0], "indices": [0,0,1]})", "indices: element 2"},
      {R"({"positions": [0,0,0], "normals": [0,1,0], "indices": [0,0,-1]})", "indices: element 2"},
      {R"({"positions": [0,0,1e400], "normals": [0,1,0], "indices": [0,0,0]})", "not valid JSON"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parseMeshJson(c.text, "props/crate.json");
      ADD_FAILURE() << "accepted";
    } catch (const MeshFormatError& e) {
      std::string what = e.what();
      // rfind with start 0 can match just at the front, so this checks that the message begins
      // with the file name.
      EXPECT_EQ(what.rfind("props/crate.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.field), std::string::npos) << what;
    }
  }
}

// The meshes the tools write are read without building a JSON document; a comment in front
// sends the same text through the general reader. Both must give the same mesh, bit for bit.
TEST(MeshJson, PlainFilesReadTheSameAsThroughTheGeneralReader) {
  // Compares bytes because == would call -0.0 and 0.0 equal. sizeof does not evaluate v[0], so a
  // mesh without uvs works too.
  auto same = [](const MeshData& a, const MeshData& b) {
    auto bits = [](const auto& v) { return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(v[0])); };
    return bits(a.positions) == bits(b.positions) && bits(a.normals) == bits(b.normals) && bits(a.uvs) == bits(b.uvs) &&
           a.indices == b.indices;
  };
  // The first two texts vary signs, exponents, spacing and key order, and the second has no uvs.
  // The third pairs numbers around each limit, such as 15 against 16 digits and 1e22 against
  // 1.0e23; 1e22 is the last power of ten a double holds exactly.
  std::vector<std::string> texts = {
      R"({"positions":[-0,0.1,1e-3,-0.0,2E2,3],"normals":[0,1,0,0.5,-0.5,1e1],"uvs":[0,1,0.25,0.75],"indices":[0,1,1]})",
      "{ \"indices\" : [ 1 , 0 , 0 ] ,\n\t\"normals\":[1,0,0,0,0,1], \"positions\": [1.5,-2.25,3.0e-2,-7,0,0] }",
      // Numbers on both sides of the short decimals' limits (15 digits, powers of ten up to 22).
      R"({"positions":[0.123456789012345,0.1234567890123456,999999999999999e-22,1e-23,0.000000000000000000000123,)"
      R"(3.4028234e22,1e22,1.0e23,0.30000000000000004,-0.0e-400,7.00000000000000000001,1e-45],)"
      R"("normals":[0,1,0,1,0,0,0,0,1,-0.7071067811865476,0.70710678118654752,0],"indices":[0,1,2,3,2,1]})",
  };
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KA_CONTENT_DIR) + "/meshes")) {
    std::ifstream in(entry.path(), std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ++files;
  }
  // With an empty folder the loop would pass without having compared a single shipped mesh.
  ASSERT_GT(files, 0);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 80));
    MeshData plain = parseMeshJson(text, "plain");
    // The newline ends the comment; without it the whole mesh text would be commented out.
    MeshData general = parseMeshJson("// through the general reader\n" + text, "general");
    EXPECT_TRUE(same(plain, general));
  }
}

TEST(MeshJson, LoadsFromAFileAndNamesAMissingOne) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("ka_mesh_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // loaded.
    std::ofstream(dir / "tri.json") << R"({"positions": [0,0,0, 0,1,0, 1,0,0], "normals": [0,0,-1, 0,0,-1, 0,0,-1],
                                          "indices": [0,1,2]})";
  }
  EXPECT_EQ(loadMeshJson(dir / "tri.json").triangleCount(), 1);
  try {
    loadMeshJson(dir / "none.json");
    ADD_FAILURE() << "accepted a missing file";
  } catch (const MeshFormatError& e) {
    EXPECT_NE(std::string(e.what()).find("none.json: cannot open"), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(dir);
}

TEST(MeshData, ValidateCatchesMismatchedData) {
  MeshData m = makeBox();
  m.normals.pop_back();
  EXPECT_THROW(m.validate("box"), std::invalid_argument);
  // Each damage starts from a fresh box, so a throw can only come from that one change.
  m = makeBox();
  // Valid indices end at size - 1, so size itself is the smallest one out of range.
  m.indices.back() = static_cast<std::uint32_t>(m.positions.size());
  EXPECT_THROW(m.validate("box"), std::invalid_argument);
  m = makeBox();
  m.uvs.resize(3);
  EXPECT_THROW(m.validate("box"), std::invalid_argument);
}

}  // namespace
}  // namespace engine
