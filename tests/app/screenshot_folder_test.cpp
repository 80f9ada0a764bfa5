#include "app/screenshot_folder.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(ScreenshotFolder, ThePicturesFolderComesFromTheUserDirsFile) {
  struct Case {
    const char* text;
    const char* want;  // empty: none named
  };
  const Case cases[] = {
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ann/Bilder"},
      {"XDG_PICTURES_DIR=\"/media/photos\"\n", "/media/photos"},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},  // the home folder itself: not in use
      {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},  // relative: not allowed
      {"  # XDG_PICTURES_DIR=\"$HOME/Old\"\n", ""},
      {"XDG_PICTURES_DIR=$HOME/NoQuotes\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(picturesDirFromUserDirs(c.text, "/home/ann").string(), c.want) << c.text;
}

}  // namespace
}  // namespace app
