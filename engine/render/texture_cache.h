#pragma once
// GL copies of engine Textures, uploaded on first use and again when their revision changes.
// Entries are keyed by the texture object and dropped once nobody holds the texture anymore.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/content/texture.h"
#include "engine/render/gl.h"

namespace engine {

class Log;

class TextureCache {
 public:
  explicit TextureCache(Log* log = nullptr);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture for t; a 1x1 white one for no texture, for a texture with no pixels, or
  // for one whose pixel buffer does not match its size (logged once).
  GLuint get(const std::shared_ptr<const Texture>& t);
  GLuint white() const { return white_; }
  // Frees the GL copies of textures that no longer exist.
  void sweep();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Texture> owner;
    GLuint id = 0;
    std::uint32_t revision = 0;
    bool warned = false;
  };
  void upload(Entry& e, const Texture& t);
  std::unordered_map<const Texture*, Entry> entries_;
  GLuint white_ = 0;
  Log* log_;
};

}  // namespace engine
