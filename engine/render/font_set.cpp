#include "engine/render/font_set.h"

#include "engine/log/log.h"

namespace engine {

FontSet::FontSet(const FontData& defaultFont, Log* log) : log_(log) {
  fonts_.push_back(std::make_unique<Font>(defaultFont));
}

int FontSet::slot(const FontData* data) {
  if (!data) return 0;
  auto it = slots_.find(data->key);
  if (it != slots_.end()) return it->second;
  int s = 0;
  try {
    fonts_.push_back(std::make_unique<Font>(*data));
    s = static_cast<int>(fonts_.size()) - 1;
  } catch (const FontError& e) {
    if (log_) log_->warning(std::string(e.what()) + ": drawn with the default font");
  }
  // A failed font is stored as slot 0, so later requests neither reopen it nor warn again.
  slots_.emplace(data->key, s);
  return s;
}

void FontSet::trim(int maxPages) {
  for (auto& f : fonts_) f->trim(maxPages);
}

}  // namespace engine
