#pragma once
// A development aid the game never calls: lists the interface's texts as rows for the
// translation table ({"1.0","","TEXT"},), one per line, into a text list file, while the live
// language manager's printTextArrr is on.
#include <filesystem>

namespace engine {
class SceneObject;
}

namespace game {

struct FileManager {
  // The text list file (in the user's data folder).
  static std::filesystem::path textListFile();
  // Starts the list afresh: the file is deleted if it exists.
  static void addRootText();
  // Appends every text label of the subtree (inactive parts included) whose text is neither
  // listed yet nor a number.
  static void partText(engine::SceneObject& gopart);
};

}  // namespace game
