// The device walls: SDL is named only inside its device, platform/sdl/ (the page's
// platform/web/ drives that device through its options), and the browser's toolchain only
// inside the page's device, platform/web/. Every folder of the source tree is searched
// (benchmarks and tools too), so nothing can slip past by living somewhere new.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Wall {
  const char* name;
  const char* pattern;  // a name only the device behind the wall may use
  const char* inside;   // the device's folder
};

void PrintTo(const Wall& wall, std::ostream* out) { *out << wall.name << " wall"; }

class DeviceWall : public ::testing::TestWithParam<Wall> {};

// "FILE:LINE: text" for every line outside `wall.inside` that names what the wall keeps in.
std::vector<std::string> Offenders(const Wall& wall, int& filesRead) {
  const fs::path root = CANDY_SOURCE_DIR;
  const std::regex pattern(wall.pattern);
  std::vector<std::string> offenders;
  for (const auto& top : fs::directory_iterator(root)) {
    std::string name = top.path().filename().string();
    // Hidden folders (git) and build trees (they hold a CMakeCache.txt) are not sources.
    if (!top.is_directory() || name.starts_with(".") || fs::exists(top.path() / "CMakeCache.txt")) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
      const fs::path& path = entry.path();
      if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
      std::string relative = fs::relative(path, root).string();
      if (relative.starts_with(wall.inside) || relative == "tests/app/DeviceWallTest.cpp") continue;
      ++filesRead;
      std::ifstream in(path);
      std::string line;
      for (int number = 1; std::getline(in, line); ++number)
        if (std::regex_search(line, pattern)) offenders.push_back(relative + ":" + std::to_string(number) + ": " + line);
    }
  }
  return offenders;
}

TEST_P(DeviceWall, NoFileOutsideTheDeviceNamesWhatIsBehindIt) {
  int filesRead = 0;
  std::vector<std::string> offenders = Offenders(GetParam(), filesRead);
  EXPECT_GT(filesRead, 0) << "no source file found under " << CANDY_SOURCE_DIR;
  std::ostringstream report;
  for (const std::string& offender : offenders) report << offender << "\n";
  EXPECT_TRUE(offenders.empty()) << report.str();
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceWall,
    ::testing::Values(Wall{"Sdl", R"(#\s*include\s*[<"]SDL|\bSDL_[A-Za-z_]+\s*\(|\b(IMG|TTF|Mix)_[A-Za-z_]+\s*\()",
                           "platform/sdl/"},
                      Wall{"Browser", R"(#\s*include\s*[<"]emscripten|__EMSCRIPTEN__|\bEMSCRIPTEN_|\bemscripten_[a-z_]+\s*\(|\bEM_(ASM|JS)\b)",
                           "platform/web/"}),
    [](const ::testing::TestParamInfo<Wall>& info) { return std::string(info.param.name); });

}  // namespace
