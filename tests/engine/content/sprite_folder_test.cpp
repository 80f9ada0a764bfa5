// A resource folder gives its pictures as sprites named by file, in file-name order; other files
// and a missing folder give nothing, and a picture that is no picture names its file.
#include "engine/content/sprite_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/content_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(SpriteFolderTest, PicturesComeInFileNameOrderNamedByFile) {
  fs::path root = fs::temp_directory_path() / ("ka-sprite-folder-" + std::to_string(::getpid()));
  fs::path folder = root / "sprites/chinese/UI 2.0/2.0";
  fs::create_directories(folder);
  fs::copy_file(fs::path(KA_CONTENT_DIR) / "sprites/tick.png", folder / "zebra_200_80.png");
  fs::copy_file(fs::path(KA_CONTENT_DIR) / "sprites/lock.png", folder / "apple.png");
  std::ofstream(folder / "notes.txt") << "not a picture";
  fs::create_directories(folder / "deeper");
  fs::copy_file(fs::path(KA_CONTENT_DIR) / "sprites/lock.png", folder / "deeper/hidden.png");

  ContentStore store(root);
  auto sprites = loadSpriteFolder(store, "chinese/UI 2.0/2.0");
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0]->name(), "apple");
  EXPECT_EQ(sprites[1]->name(), "zebra_200_80");
  EXPECT_EQ(sprites[1]->rect().width, static_cast<float>(sprites[1]->texture()->width()));
  EXPECT_TRUE(loadSpriteFolder(store, "chinese/none").empty());

  std::ofstream(folder / "broken.png") << "no png";
  ContentStore again(root);
  try {
    loadSpriteFolder(again, "chinese/UI 2.0/2.0");
    ADD_FAILURE() << "a broken picture was taken";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("broken.png"), std::string::npos) << e.what();
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace engine
