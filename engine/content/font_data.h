#pragma once
// A font file as the renderer opens it: its bytes read from the content (a folder or the
// archive alike), or a file on disk when there are no bytes. `key` tells fonts apart: two labels
// naming the same file share one FreeType face and one glyph atlas.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct FontData {
  std::string key;             // the file as messages name it: "content/fonts/DejaVuSans.ttf"
  std::filesystem::path file;  // opened from disk when bytes is empty
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

}  // namespace engine
