#include "engine/render/mesh_data.h"

#include <fast_float/fast_float.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/math/short_decimal.h"

namespace engine {

void MeshData::bounds(Vec3& min, Vec3& max) const {
  if (positions.empty()) {
    min = max = Vec3::zero();
    return;
  }
  // Starting from a real vertex rather than zero keeps the box tight for a mesh that does not
  // contain the origin.
  min = max = positions.front();
  for (Vec3 p : positions) {
    min = vmin(min, p);
    max = vmax(max, p);
  }
}

// Stops at the first fault found. Positions are checked first, so the later messages can subtract
// 1 from their count without wrapping. It looks at counts and index range only, not at the length
// of normals or at finite values.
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

// Fetches one flat number array for the general reader. A missing optional field and an empty
// array both come back as an empty vector, so callers test for emptiness rather than presence.
// group is the number of floats per vertex: 3 for positions and normals, 2 for uvs.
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
    // Checked after narrowing to float, so 1e39, which is finite as a double, is refused here.
    if (!std::isfinite(f)) fail(source, field, "element " + std::to_string(i) + " is not finite");
    out.push_back(f);
  }
  if (out.size() % group != 0)
    fail(source, field, std::to_string(out.size()) + " numbers is not a multiple of " + std::to_string(group));
  return out;
}

// The meshes the tools write: one object of the four number arrays, nothing else. Read straight
// into the mesh, without building a document; anything unusual, a fault included, is left to the
// general reader, which also words the errors.
class PlainMeshReader {
 public:
  explicit PlainMeshReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  // Returns nullopt for anything outside the plain form, and no partial result escapes because the
  // vectors are local. Keys may come in any order. Counts can only be compared once the closing
  // brace is reached, since indices may precede positions.
  std::optional<MeshData> read() {
    std::vector<float> p, n, uv;
    std::vector<std::uint32_t> indices;
    bool seen[4] = {false, false, false, false};
    if (!take('{')) return std::nullopt;
    do {
      std::string_view key;
      if (!readKey(key) || !take(':')) return std::nullopt;
      int which = key == "positions" ? 0 : key == "normals" ? 1 : key == "uvs" ? 2 : key == "indices" ? 3 : -1;
      // An unknown or repeated key goes to the general reader, which decides what such a document
      // means.
      if (which < 0 || seen[which]) return std::nullopt;
      seen[which] = true;
      bool ok = which == 3 ? readIndices(indices) : readFloats(which == 0 ? p : which == 1 ? n : uv);
      if (!ok) return std::nullopt;
    } while (take(','));
    if (!take('}')) return std::nullopt;
    skipSpace();
    // Only uvs (slot 2) may be absent. Text left over after the closing brace also ends the fast
    // path.
    if (at_ != end_ || !seen[0] || !seen[1] || !seen[3]) return std::nullopt;

    std::size_t count = p.size() / 3;
    if (count == 0 || p.size() % 3 != 0 || n.size() != p.size() || uv.size() % 2 != 0) return std::nullopt;
    if (!uv.empty() && uv.size() / 2 != count) return std::nullopt;
    if (indices.empty() || indices.size() % 3 != 0) return std::nullopt;
    MeshData m;
    m.positions.reserve(count);
    m.normals.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      m.positions.push_back({p[i * 3], p[i * 3 + 1], p[i * 3 + 2]});
      Vec3 nn{n[i * 3], n[i * 3 + 1], n[i * 3 + 2]};
      // The limit is on the squared length, so normals shorter than about 1e-6 are refused before
      // normalized() would have to divide by almost nothing. parseMeshJson uses the same limit.
      if (nn.sqrMagnitude() < 1e-12f) return std::nullopt;
      m.normals.push_back(nn.normalized());
    }
    m.uvs.reserve(uv.size() / 2);
    for (std::size_t i = 0; i < uv.size() / 2; ++i) m.uvs.push_back({uv[i * 2], uv[i * 2 + 1]});
    for (std::uint32_t i : indices)
      if (i >= count) return std::nullopt;
    m.indices = std::move(indices);
    return m;
  }

 private:
  void skipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }
  bool take(char c) {
    skipSpace();
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }
  bool readKey(std::string_view& key) {
    if (!take('"')) return false;
    const char* from = at_;
    while (at_ != end_ && *at_ != '"' && *at_ != '\\') ++at_;
    if (at_ == end_ || *at_ != '"') return false;
    key = std::string_view(from, static_cast<std::size_t>(at_ - from));
    ++at_;
    return true;
  }
  // A number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  bool numberToken(std::string_view& token, bool& integral) {
    skipSpace();
    const char* from = at_;
    auto digits = [&] {
      const char* d = at_;
      while (at_ != end_ && *at_ >= '0' && *at_ <= '9') ++at_;
      return at_ - d;
    };
    if (at_ != end_ && *at_ == '-') ++at_;
    if (at_ != end_ && *at_ == '0') {
      ++at_;
    } else if (digits() == 0) {
      return false;
    }
    integral = true;
    if (at_ != end_ && *at_ == '.') {
      ++at_;
      integral = false;
      if (digits() == 0) return false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      integral = false;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (digits() == 0) return false;
    }
    token = std::string_view(from, static_cast<std::size_t>(at_ - from));
    return true;
  }
  template <typename Fn>
  bool readArray(Fn&& element) {
    if (!take('[')) return false;
    skipSpace();
    if (at_ != end_ && *at_ == ']') {
      ++at_;
      return true;
    }
    do {
      if (!element()) return false;
    } while (take(','));
    return take(']');
  }
  // A number as numberToken takes it, its digits gathered on the way for a short decimal.
  bool readFloat(float& f) {
    skipSpace();
    const char* from = at_;
    bool negative = at_ != end_ && *at_ == '-';
    if (negative) ++at_;
    DecimalDigits d;
    bool integral = true;
    int exponent = 0;
    if (at_ != end_ && *at_ == '0') {
      ++at_;
    } else {
      const char* first = at_;
      for (; at_ != end_ && *at_ >= '0' && *at_ <= '9'; ++at_) d.whole(*at_);
      if (at_ == first) return false;
    }
    if (at_ != end_ && *at_ == '.') {
      integral = false;
      const char* first = ++at_;
      for (; at_ != end_ && *at_ >= '0' && *at_ <= '9'; ++at_) d.fraction(*at_);
      if (at_ == first) return false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      integral = false;
      ++at_;
      bool down = at_ != end_ && *at_ == '-';
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      const char* first = at_;
      for (; at_ != end_ && *at_ >= '0' && *at_ <= '9'; ++at_)
        if (exponent < 1000) exponent = exponent * 10 + (*at_ - '0');
      if (at_ == first) return false;
      if (down) exponent = -exponent;
    }
    std::string_view token(from, static_cast<std::size_t>(at_ - from));
    // Long integers the general reader keeps as 64-bit integers: leave them to it.
    if (integral && token.size() > 15) return false;
    // As the general reader converts: an integer as an integer (so "-0" is 0), the rest as a
    // double, then to float.
    if (integral) {
      auto v = static_cast<long long>(d.digits);
      f = static_cast<float>(negative ? -v : v);
    } else {
      double value = 0;
      if (!d.value(negative, exponent, value)) {
        auto [end, error] = fast_float::from_chars(token.data(), token.data() + token.size(), value);
        if (error != std::errc() || end != token.data() + token.size()) return false;
      }
      f = static_cast<float>(value);
    }
    return std::isfinite(f);
  }
  bool readFloats(std::vector<float>& out) {
    return readArray([&] {
      float f = 0;
      if (!readFloat(f)) return false;
      out.push_back(f);
      return true;
    });
  }
  bool readIndices(std::vector<std::uint32_t>& out) {
    return readArray([&] {
      std::string_view token;
      bool integral = false;
      if (!numberToken(token, integral) || !integral || token.front() == '-' || token.size() > 9) return false;
      std::uint32_t v = 0;
      auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), v);
      if (error != std::errc() || end != token.data() + token.size()) return false;
      out.push_back(v);
      return true;
    });
  }

  // Both pointers refer to the caller's text, which must outlive the reader. at_ only moves
  // forward; a failed step does not rewind it, so after a false return the reader is finished.
  const char* at_;
  const char* end_;
};

}  // namespace

// source is used only to word errors. Comments are accepted by the second parse alone, so a
// commented file takes the slower path but loads the same way.
MeshData parseMeshJson(std::string_view text, std::string_view source) {
  if (std::optional<MeshData> plain = PlainMeshReader(text).read()) return std::move(*plain);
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
    // The type test comes first so that get<long long> runs on integers only. An unsigned value
    // too large for long long, such as 18446744073709551615, turns into -1 and is caught by the
    // negative test.
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() >= static_cast<long long>(count))
      fail(source, "indices", "element " + std::to_string(i) + " is not a vertex number below " + std::to_string(count));
    m.indices.push_back(static_cast<std::uint32_t>(v.get<long long>()));
  }
  return m;
}

// Reads the whole file into memory and passes its path as the source name, so parse errors name
// the file.
MeshData loadMeshJson(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw MeshFormatError(file.string() + ": cannot open");
  std::ostringstream text;
  text << in.rdbuf();
  return parseMeshJson(text.str(), file.string());
}

}  // namespace engine
