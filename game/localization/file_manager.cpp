/*
 * Walks a subtree's labels and appends each new text to a file as a table row. The set of texts
 * already written lives in the engine's statics, not in the file, so it carries over between
 * partText calls; addRootText empties both together to keep them in step.
 */
#include "game/localization/file_manager.h"

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>

#include "engine/prefs/user_data_dir.h"
#include "engine/scene/engine.h"
#include "engine/ui/text.h"
#include "game/localization/language_manager.h"

namespace game {

namespace {

struct ListedTexts {
  std::set<std::string> texts;
};

// A text as a double-quoted C string, so that a quote in it cannot break the row.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Backslashes are escaped as well, since a bare one would change the meaning of the character
    // after it.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

bool enabled() {
  LanguageManager* m = LanguageManager::_instance();
  return m && m->printTextArrr;
}

}  // namespace

std::filesystem::path FileManager::textListFile() { return engine::userDataDir() / "text_list.txt"; }

void FileManager::addRootText() {
  engine::Engine::current().statics<ListedTexts>().texts.clear();
  // With an error code, a failed removal is ignored instead of throwing.
  std::error_code ec;
  std::filesystem::remove(textListFile(), ec);
}

void FileManager::partText(engine::SceneObject& gopart) {
  if (!enabled()) return;
  // Every part is optional, so "12.5", "-" and an empty text are all skipped, while "1.2.3" or
  // "x3" is listed.
  static const std::regex number("^[+-]?\\d*[.]?\\d*$");
  std::set<std::string>& listed = engine::Engine::current().statics<ListedTexts>().texts;
  std::error_code ec;
  std::filesystem::create_directories(textListFile().parent_path(), ec);
  std::ofstream out(textListFile(), std::ios::app);
  std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
    if (auto* label = t.object().getComponent<engine::ui::Text>()) {
      const std::string& text = label->text;
      if (!std::regex_match(text, number) && listed.insert(text).second)
        out << "{" << quoted("1.0") << "," << quoted("") << "," << quoted(text) << "},\n";
    }
    for (engine::Transform* c : t.children()) walk(*c);
  };
  walk(gopart.transform());
}

}  // namespace game
