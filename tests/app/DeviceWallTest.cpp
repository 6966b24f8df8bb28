// The device wall: SDL is named only inside platform/sdl/ (and by the bare SDL benchmark).
// Game code and the rest of the runtime stay testable on the headless device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(DeviceWall, NoFileOutsideTheSdlDeviceNamesSdl) {
  const fs::path root = CANDY_SOURCE_DIR;
  const std::regex sdl(R"(#\s*include\s*[<"]SDL|\bSDL_[A-Za-z_]+\s*\(|\b(IMG|TTF|Mix)_[A-Za-z_]+\s*\()");
  std::vector<std::string> offenders;
  for (const char* folder : {"app", "state", "board", "screens", "menu", "audio", "services", "misc", "layouts",
                             "platform", "tests"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& path = entry.path();
      if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
      std::string relative = fs::relative(path, root).string();
      if (relative.rfind("platform/sdl/", 0) == 0 || relative == "tests/app/DeviceWallTest.cpp") continue;
      std::ifstream in(path);
      std::string line;
      for (int number = 1; std::getline(in, line); ++number)
        if (std::regex_search(line, sdl)) offenders.push_back(relative + ":" + std::to_string(number) + ": " + line);
    }
  }
  std::ostringstream report;
  for (const std::string& offender : offenders) report << offender << "\n";
  EXPECT_TRUE(offenders.empty()) << report.str();
}

}  // namespace
