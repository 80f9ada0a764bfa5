#pragma once
// Images as the game sees them: a named texture with its pixel size, and sprites cut from it.
// Pixels stay on the CPU side here; the renderer uploads them when it first draws one.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/rect.h"

namespace engine {

class Texture {
 public:
  Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba = {})
      : name_(std::move(name)), width_(width), height_(height), rgba_(std::move(rgba)) {}

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Row-major RGBA8, top row first; empty for a texture made only for its size.
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  // Bumped whenever the pixels change, so a renderer knows to upload again.
  std::uint32_t revision() const { return revision_; }
  void setPixels(int width, int height, std::vector<std::uint8_t> rgba);

 private:
  std::string name_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> rgba_;
  std::uint32_t revision_ = 0;
};

class Sprite {
 public:
  // rect in pixels of the texture (origin bottom-left); pivot as a fraction of rect.
  Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot)
      : name_(std::move(name)), texture_(std::move(texture)), rect_(rect), pivot_(pivot) {}

  // A sprite covering the whole texture, pivot at the centre.
  static std::shared_ptr<Sprite> wholeTexture(std::shared_ptr<Texture> texture);

  const std::string& name() const { return name_; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Vec2 pivot() const { return pivot_; }

 private:
  std::string name_;
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vec2 pivot_;
};

// Decodes a PNG (or any format stb_image reads) into a texture named after the file stem.
// Throws std::runtime_error naming the file when it cannot be read.
std::shared_ptr<Texture> loadTexture(const std::filesystem::path& file);
// The same from the bytes of a file; `label` names it in the error.
std::shared_ptr<Texture> decodeTexture(std::span<const std::uint8_t> bytes, std::string name, const std::string& label);

}  // namespace engine
