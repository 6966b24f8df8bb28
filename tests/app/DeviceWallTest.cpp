// The device wall: SDL is named only inside its device, platform/sdl/ (the page's platform/web/
// drives that device through its own calls). Every folder of the source tree is searched (benchmarks and tools
// too), so nothing can slip past by living somewhere new.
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
  int filesRead = 0;
  for (const auto& top : fs::directory_iterator(root)) {
    std::string name = top.path().filename().string();
    // Hidden folders (git) and build trees (they hold a CMakeCache.txt) are not sources.
    if (!top.is_directory() || name.starts_with(".") || fs::exists(top.path() / "CMakeCache.txt")) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
      const fs::path& path = entry.path();
      if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
      std::string relative = fs::relative(path, root).string();
      if (relative.starts_with("platform/sdl/") || relative == "tests/app/DeviceWallTest.cpp")
        continue;
      ++filesRead;
      std::ifstream in(path);
      std::string line;
      for (int number = 1; std::getline(in, line); ++number)
        if (std::regex_search(line, sdl)) offenders.push_back(relative + ":" + std::to_string(number) + ": " + line);
    }
  }
  EXPECT_GT(filesRead, 0) << "no source file found under " << root;
  std::ostringstream report;
  for (const std::string& offender : offenders) report << offender << "\n";
  EXPECT_TRUE(offenders.empty()) << report.str();
}

}  // namespace
