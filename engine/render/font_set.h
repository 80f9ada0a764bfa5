#pragma once
// The fonts a renderer draws with: its default font in slot 0 and every font a text has asked
// for since, by key, each opened once. A font that cannot be opened is reported once and drawn
// with the default font instead.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/font_data.h"
#include "engine/render/font.h"

namespace engine {

class Log;

class FontSet {
 public:
  // Throws FontError when the default font cannot be opened.
  FontSet(const FontData& defaultFont, Log* log);

  // The slot of a font (0, the default, for none).
  int slot(const FontData* data);
  Font& at(int slot) { return *fonts_[static_cast<std::size_t>(slot)]; }
  int size() const { return static_cast<int>(fonts_.size()); }
  // Font::trim of every font.
  void trim(int maxPages);

 private:
  Log* log_;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::unordered_map<std::string, int> slots_;  // by key
};

}  // namespace engine
