/*
 * Keeps one GL texture for each engine texture that has been asked for and hands out its id. get()
 * looks the texture up by address, makes sure the entry still belongs to the same object, and
 * calls upload() when the entry is new or its revision differs. sweep() frees entries whose
 * texture has expired. The constructor, destructor, get() and sweep() issue GL calls, so they need
 * the GL context current.
 */
#include "engine/render/texture_cache.h"

#include "engine/log/log.h"

namespace engine {

namespace {
// owner_before compares the shared ownership, not the address, and still works once the weak
// pointer has expired. That is how a new texture at a reused address is told apart.
bool sameObject(const std::weak_ptr<const Texture>& a, const std::shared_ptr<const Texture>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

TextureCache::TextureCache(Log* log) : log_(log) {
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // No mipmaps are uploaded, and GL's default minifying filter needs them, so a filter has to be
  // set for the texture to be complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_)
    if (e.id) glDeleteTextures(1, &e.id);
  glDeleteTextures(1, &white_);
}

GLuint TextureCache::get(const std::shared_ptr<const Texture>& t) {
  if (!t) return white_;
  auto it = entries_.find(t.get());
  if (it != entries_.end() && !sameObject(it->second.owner, t)) {
    // Another texture now lives at a freed one's address.
    if (it->second.id) glDeleteTextures(1, &it->second.id);
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) {
    // The zero revision is only a placeholder: a new entry is uploaded at once, whatever its
    // texture's revision.
    it = entries_.emplace(t.get(), Entry{t, 0, 0, false}).first;
    upload(it->second, *t);
  } else if (it->second.revision != t->revision()) {
    upload(it->second, *t);
  }
  return it->second.id ? it->second.id : white_;
}

void TextureCache::upload(Entry& e, const Texture& t) {
  // Recorded before the size check, so a rejected buffer is not examined again until the revision
  // changes.
  e.revision = t.revision();
  std::size_t want = static_cast<std::size_t>(t.width()) * static_cast<std::size_t>(t.height()) * 4;
  // Four bytes per pixel: a 2x3 texture must bring exactly 24 bytes.
  if (t.width() <= 0 || t.height() <= 0 || t.rgba().size() != want) {
    if (!t.rgba().empty() && !e.warned && log_)
      log_->warningf("texture {0}: {1} bytes of pixels for {2}x{3}, drawn as white", t.name(), t.rgba().size(),
                     t.width(), t.height());
    e.warned = e.warned || !t.rgba().empty();
    if (e.id) glDeleteTextures(1, &e.id);
    // A zero id makes get() answer with the white texture, and the next good upload generates a
    // new one.
    e.id = 0;
    return;
  }
  if (!e.id) glGenTextures(1, &e.id);
  glBindTexture(GL_TEXTURE_2D, e.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows go up top row first, so t = 0 is the image's top; shaders flip v to match.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void TextureCache::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
