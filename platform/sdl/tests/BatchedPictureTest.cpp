// The game's picture drawn the page's way (--renderer batched: atlas textures, one piece of
// geometry for each run that shares one) against the desktop's copies, screen by screen.
#include "platform/sdl/tests/SdlTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/support/RunCandy.h"

using namespace sdl_test;

namespace {

struct Scene {
  const char* name;
  const char* arguments;
  const char* script = "";  // the input script's lines, if any
};

class BatchedPicture : public ::testing::TestWithParam<Scene> {};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

// How far two pictures of the same frame lie apart.
struct Difference {
  double meanPerChannel = 0;  // over every pixel and channel, in levels of 255
  double shareOver = 0;       // pixels with a channel more than kEdgeLevels apart
  int largest = 0;
};

// A sprite copied whole is placed at whole pixels; one in a batch lies where its geometry says,
// a fraction of a pixel apart, and each renderer rounds its edges its own way. So the pictures
// may differ along the edges of the art, by as much as an edge is steep, and only there.
constexpr int kEdgeLevels = 48;

Difference Compare(const Frame& a, const Frame& b) {
  Difference difference;
  long long sum = 0;
  int over = 0;
  for (int y = 0; y < a.H(); ++y)
    for (int x = 0; x < a.W(); ++x) {
      Rgb p = a.At(x, y), q = b.At(x, y);
      int most = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
      over += most > kEdgeLevels;
      difference.largest = std::max(difference.largest, most);
    }
  double pixels = static_cast<double>(a.W()) * a.H();
  difference.meanPerChannel = sum / (3 * pixels);
  difference.shareOver = over / pixels;
  return difference;
}

TEST_P(BatchedPicture, MatchesTheCopiesButForTheEdgesOfTheArt) {
  fs::path dir = Folder();
  std::string arguments = GetParam().arguments;
  if (*GetParam().script) {
    fs::path script = dir / (std::string(GetParam().name) + ".script");
    std::ofstream(script) << GetParam().script;
    arguments += " --script " + script.string();
  }
  auto picture = [&](const std::string& renderer) {
    fs::path png = dir / (std::string(GetParam().name) + "-" + renderer + ".png");
    CandyRun run = RunCandy(arguments + " --renderer " + renderer + " --screenshot " + png.string());
    EXPECT_EQ(run.status, 0) << run.out;
    return png;
  };
  Frame copies(picture("software")), batched(picture("batched"));
  ASSERT_EQ(copies.W(), kCanvasWidth);
  ASSERT_EQ(batched.W(), kCanvasWidth);
  Difference difference = Compare(copies, batched);
  std::printf("%s: mean %.3f levels a channel, %.4f %% of pixels over %d levels, largest %d\n", GetParam().name,
              difference.meanPerChannel, 100 * difference.shareOver, kEdgeLevels, difference.largest);
  // Measured: well under a level on average and under 0.5 % of pixels at an edge; a sprite
  // drawn from the wrong place of an atlas page, at the wrong size or in the wrong order
  // changes thousands of pixels by far more.
  EXPECT_LT(difference.meanPerChannel, 1.0);
  EXPECT_LT(difference.shareOver, 0.005);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BatchedPicture,
    ::testing::Values(Scene{"Map", "--frames 420 --seed 2", "200 click Play\n"},
                      Scene{"RoundStart", "--level 1 --seed 3 --frames 300"},
                      Scene{"RoundSettled", "--level 2 --seed 5 --frames 900"}),
    [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

}  // namespace
