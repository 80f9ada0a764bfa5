// Every character the game can show has a glyph in the shipped fonts: the label texts of every
// scene and prefab (tags' own words included), the words of the labels the game fills in, the
// whole translation table and the toasts; the
// canvas draws a character its label's font lacks with the fallback, so none shows as a box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/render/font.h"
#include "engine/render/utf8.h"
#include "engine/ui/content_fonts.h"
#include "game/localization/language_config.h"
#include "game/ui/chain_callout.h"
#include "game/ui/result_level_label.h"
#include "game_harness.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

void collectTexts(const nlohmann::json& j, const std::string& where, std::vector<std::pair<std::string, std::string>>& out) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if ((it.key() == "text" || it.key() == "transstr") && it->is_string()) out.emplace_back(it->get<std::string>(), where);
      collectTexts(*it, where, out);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) collectTexts(v, where, out);
  }
}

TEST(ContentFonts, EveryCharacterTheGameCanShowHasAGlyphInTheFontOrItsFallback) {
  GameHarness h;
  const engine::ui::ContentFonts& fonts = engine::ui::ContentFonts::of(h.e());
  ASSERT_TRUE(fonts.main && fonts.fallback) << "content/fonts/fonts.json names both";
  EXPECT_EQ(fonts.main->name(), "DejaVuSans");
  EXPECT_EQ(fonts.fallback->name(), "wqy-microhei");
  engine::Font latin(fonts.main->data()), cjk(fonts.fallback->data());

  std::vector<std::pair<std::string, std::string>> texts;  // text, where it comes from
  for (const auto& entry : fs::recursive_directory_iterator(KA_CONTENT_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false, /*ignore_comments=*/true);
    ASSERT_FALSE(j.is_discarded()) << entry.path();
    collectTexts(j, entry.path().string(), texts);
  }
  ASSERT_GT(texts.size(), 20u) << "the interface's labels were found";
  for (const auto& row : LanguageConfig::languageArray())
    for (int c : {1, 2}) texts.emplace_back(std::string(row[static_cast<std::size_t>(c)]), "the translation table");
  for (const char* toast : {"观看完整视频可获得奖励", "Watch the full video for a reward", "成功获得奖励", "Reward for success",
                            "暂时无广告", "No advertising for the time being", "未观看完整视频无法获得奖励",
                            "No reward for not watching full video", "恭喜获得奖励"})
    texts.emplace_back(toast, "a toast");

  // The words of labels the game fills in itself, as their components hold them by default.
  ChainCallout callout;
  ResultLevelLabel result;
  for (const std::string* w : {&callout.words, &callout.transWords, &result.words, &result.transWords})
    texts.emplace_back(*w, "a label the game fills in");

  std::set<char32_t> missing;
  for (const auto& [text, where] : texts) {
    for (std::size_t pos = 0; pos < text.size();) {
      char32_t c = engine::decodeUtf8(text, pos);
      if (c == U'\n' || c == U' ') continue;
      if (!latin.hasGlyph(c) && !cjk.hasGlyph(c) && missing.insert(c).second)
        ADD_FAILURE() << "U+" << std::hex << static_cast<int>(c) << " of \"" << text << "\" (" << where << ") has no glyph";
    }
  }
}

}  // namespace
}  // namespace game::testing
