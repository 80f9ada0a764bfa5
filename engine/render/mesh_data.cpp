#include "engine/render/mesh_data.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

void MeshData::bounds(Vec3& min, Vec3& max) const {
  if (positions.empty()) {
    min = max = Vec3::zero();
    return;
  }
  min = max = positions.front();
  for (Vec3 p : positions) {
    min = vmin(min, p);
    max = vmax(max, p);
  }
}

void MeshData::validate(std::string_view name) const {
  std::string who(name);
  if (positions.empty()) throw std::invalid_argument("mesh " + who + ": no positions");
  if (normals.size() != positions.size())
    throw std::invalid_argument("mesh " + who + ": " + std::to_string(normals.size()) + " normals for " +
                                std::to_string(positions.size()) + " positions");
  if (!uvs.empty() && uvs.size() != positions.size())
    throw std::invalid_argument("mesh " + who + ": " + std::to_string(uvs.size()) + " uvs for " +
                                std::to_string(positions.size()) + " positions");
  if (indices.empty() || indices.size() % 3 != 0)
    throw std::invalid_argument("mesh " + who + ": index count " + std::to_string(indices.size()) +
                                " is not a positive multiple of 3");
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= positions.size())
      throw std::invalid_argument("mesh " + who + ": index " + std::to_string(i) + " is " + std::to_string(indices[i]) +
                                  ", past the last vertex " + std::to_string(positions.size() - 1));
}

namespace {

[[noreturn]] void fail(std::string_view source, std::string_view field, const std::string& what) {
  throw MeshFormatError(std::string(source) + ": " + std::string(field) + ": " + what);
}

std::vector<float> numbers(const nlohmann::json& doc, std::string_view source, const char* field, int group,
                           bool required) {
  std::vector<float> out;
  auto it = doc.find(field);
  if (it == doc.end()) {
    if (required) fail(source, field, "missing");
    return out;
  }
  if (!it->is_array()) fail(source, field, "must be an array of numbers");
  out.reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    const auto& v = (*it)[i];
    if (!v.is_number()) fail(source, field, "element " + std::to_string(i) + " is not a number");
    float f = v.get<float>();
    if (!std::isfinite(f)) fail(source, field, "element " + std::to_string(i) + " is not finite");
    out.push_back(f);
  }
  if (out.size() % group != 0)
    fail(source, field, std::to_string(out.size()) + " numbers is not a multiple of " + std::to_string(group));
  return out;
}

}  // namespace

MeshData parseMeshJson(std::string_view text, std::string_view source) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::exception& e) {  // out_of_range too: a number like 1e400
    throw MeshFormatError(std::string(source) + ": not valid JSON: " + e.what());
  }
  if (!doc.is_object()) fail(source, "(top)", "must be an object");

  MeshData m;
  std::vector<float> p = numbers(doc, source, "positions", 3, true);
  std::vector<float> n = numbers(doc, source, "normals", 3, true);
  std::vector<float> uv = numbers(doc, source, "uvs", 2, false);
  std::size_t count = p.size() / 3;
  if (count == 0) fail(source, "positions", "empty");
  if (n.size() / 3 != count)
    fail(source, "normals", std::to_string(n.size() / 3) + " normals for " + std::to_string(count) + " positions");
  if (!uv.empty() && uv.size() / 2 != count)
    fail(source, "uvs", std::to_string(uv.size() / 2) + " uvs for " + std::to_string(count) + " positions");
  for (std::size_t i = 0; i < count; ++i) {
    m.positions.push_back({p[i * 3], p[i * 3 + 1], p[i * 3 + 2]});
    Vec3 nn{n[i * 3], n[i * 3 + 1], n[i * 3 + 2]};
    if (nn.sqrMagnitude() < 1e-12f) fail(source, "normals", "normal " + std::to_string(i) + " has no length");
    m.normals.push_back(nn.normalized());
  }
  for (std::size_t i = 0; i < uv.size() / 2; ++i) m.uvs.push_back({uv[i * 2], uv[i * 2 + 1]});

  auto it = doc.find("indices");
  if (it == doc.end()) fail(source, "indices", "missing");
  if (!it->is_array() || it->empty() || it->size() % 3 != 0)
    fail(source, "indices", "must be a non-empty array whose length is a multiple of 3");
  for (std::size_t i = 0; i < it->size(); ++i) {
    const auto& v = (*it)[i];
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() >= static_cast<long long>(count))
      fail(source, "indices", "element " + std::to_string(i) + " is not a vertex number below " + std::to_string(count));
    m.indices.push_back(static_cast<std::uint32_t>(v.get<long long>()));
  }
  return m;
}

MeshData loadMeshJson(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw MeshFormatError(file.string() + ": cannot open");
  std::ostringstream text;
  text << in.rdbuf();
  return parseMeshJson(text.str(), file.string());
}

}  // namespace engine
