#pragma once
// Words of labels the game fills in itself (a count, a level number), in the display language:
// the authored `words`, or `transWords` when the display language is the other one (the rule
// ItemTransalte follows); a translated label gets the language manager's font. "{n}" in the
// words stands for the number. Without a live ad manager and language manager the authored
// words stay.
#include <string>

#include "engine/ui/text.h"

namespace game {

void showWords(engine::ui::Text& label, const std::string& words, const std::string& transWords, const std::string& n);

}  // namespace game
