/*
 * Checks how the user data folder is chosen, in two stages. A table feeds userDataDirFrom plain
 * strings, so the order of preference is tested without touching the environment. One further test
 * then sets real variables through ScopedEnv and checks that userDataDir and defaultPrefsFile
 * follow them.
 */
#include "engine/prefs/user_data_dir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdlib.h>

#include <optional>

namespace {

namespace fs = std::filesystem;

struct DirCase {
  std::string name, xdg, home, expected;
};
// Test names and listings show the case by its name, not as bytes.
void PrintTo(const DirCase& c, std::ostream* os) { *os << c.name; }

class UserDataDirChoice : public ::testing::TestWithParam<DirCase> {};

TEST_P(UserDataDirChoice, PicksTheFirstUsableFolder) {
  const DirCase& c = GetParam();
  // The third argument is the working folder, used when neither of the first two is an absolute
  // path.
  EXPECT_EQ(engine::userDataDirFrom(c.xdg, c.home, "/work/dir"), fs::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserDataDirChoice,
    ::testing::Values(DirCase{"Xdg", "/x/data", "/home/u", "/x/data/knockabout"},
                      DirCase{"HomeWhenNoXdg", "", "/home/u", "/home/u/.local/share/knockabout"},
                      DirCase{"RelativeXdgIgnored", "data", "/home/u", "/home/u/.local/share/knockabout"},
                      DirCase{"WorkingDirLast", "", "", "/work/dir/.knockabout"},
                      DirCase{"RelativeHomeIgnored", "", "home", "/work/dir/.knockabout"}),
    [](const ::testing::TestParamInfo<DirCase>& info) { return info.param.name; });

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, since setenv may invalidate the pointer from
    // getenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Just the pointer is kept, so the name must outlive this object; string literals do.
  const char* name_;
  // Empty means the variable was not set, which differs from set to an empty string.
  std::optional<std::string> old_;
};

TEST(UserDataDir, ReadsTheEnvironment) {
  ScopedEnv home("HOME", "/home/player");
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/player");
    EXPECT_EQ(engine::userDataDir(), fs::path("/data/player/knockabout"));
    EXPECT_EQ(engine::defaultPrefsFile(), fs::path("/data/player/knockabout/prefs.json"));
  }
  // The inner scope has already restored XDG_DATA_HOME; a null value now unsets it, so HOME
  // decides.
  ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(engine::userDataDir(), fs::path("/home/player/.local/share/knockabout"));
}

}  // namespace
