// Where a desktop keeps the player's pictures: the XDG user-dirs file, read, never run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/services/Pictures.h"

namespace {

namespace fs = std::filesystem;

// The folder lookup depends on environment variables, which belong to the whole process, so the
// fixture points them at a scratch home and puts the old values back for later tests.
class PicturesFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::temp_directory_path() / ("candy-home-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    Keep("HOME", savedHome);
    Keep("XDG_CONFIG_HOME", savedConfig);
    setenv("HOME", home.c_str(), 1);
    // With this variable unset the configuration folder is .config under HOME, which is where the
    // cases write their file.
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    Restore("HOME", savedHome);
    Restore("XDG_CONFIG_HOME", savedConfig);
    fs::remove_all(home);
  }
  // The value is copied because the pointer from getenv may stop being valid after setenv. A
  // variable that is not set leaves the optional empty, which Restore turns back into unset and
  // not into an empty value.
  static void Keep(const char* name, std::optional<std::string>& into) {
    if (const char* value = std::getenv(name)) into = value;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  fs::path home;
  std::optional<std::string> savedHome, savedConfig;
};

TEST_F(PicturesFolderTest, UserDirsFileNamesTheFolderElsePicturesInHome) {
  struct Case {
    const char* userDirs;  // nullptr: no file
    const char* expected;  // under home, "" for an absolute path
  };
  // Without a file, without a pictures entry, or with an entry that is just the home folder, the
  // answer is Pictures in the home folder. An absolute path is taken as it stands.
  for (Case c : {Case{nullptr, "Pictures"},
                 Case{"# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder"},
                 Case{"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "Pictures"},
                 Case{"XDG_PICTURES_DIR=\"$HOME/\"\n", "Pictures"},
                 Case{"XDG_PICTURES_DIR=\"/srv/shots\"\n", ""}}) {
    // The file of the previous case must go, or a case without a file would read it; removing a
    // file that does not exist is no error.
    fs::remove(home / ".config/user-dirs.dirs");
    if (c.userDirs) std::ofstream(home / ".config/user-dirs.dirs") << c.userDirs;
    fs::path want = *c.expected ? home / c.expected : fs::path("/srv/shots");
    EXPECT_EQ(platform::Pictures::UserPicturesFolder(), want) << (c.userDirs ? c.userDirs : "no file");
  }
  fs::create_directories(home / "elsewhere");
  std::ofstream(home / "elsewhere/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Shots\"\n";
  // The last case left /srv/shots in .config, so the answer Shots proves that the file in this
  // folder was read instead.
  setenv("XDG_CONFIG_HOME", (home / "elsewhere").c_str(), 1);
  EXPECT_EQ(platform::Pictures::UserPicturesFolder(), home / "Shots");
}

}  // namespace
