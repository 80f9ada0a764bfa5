#pragma once
// The content's default font (WenQuanYi Micro Hei), opened from its file, for renderers made
// without a run's content.
#include <string>

#include "engine/content/font_data.h"

namespace test {

inline engine::FontData contentFont() {
  const std::string file = std::string(KA_CONTENT_DIR) + "/fonts/wqy-microhei.ttc";
  return {.key = file, .file = file, .bytes = nullptr};
}

}  // namespace test
