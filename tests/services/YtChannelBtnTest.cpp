// The video-channel button: one open request and one log line per press, whatever the link.
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "services/YtChannelBtn.h"
#include "tests/support/GameFixture.h"

namespace {

class YtChannelBtnTest : public GameFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(YtChannelBtnTest, EachPressMakesOneRequestThenWritesTheLogLine) {
  // No frame is run here: the button method is called directly, so the request and the log line
  // must both be made within the call.
  auto& button = runtime->CreateObject("Video").AddComponent<YtChannelBtn>();
  button.YoutubeLink = GetParam();
  button.YoutubeBtn();
  button.YoutubeBtn();
  EXPECT_EQ(platform::Services::LinkRequests(), (std::vector<std::string>{GetParam(), GetParam()}));
  // The whole log is compared in order, so an extra line, or a second request made before the
  // first log line, fails the test.
  std::vector<std::string> expected{"link: open " + GetParam(), "is this working?", "link: open " + GetParam(),
                                    "is this working?"};
  EXPECT_EQ(platform::Log::Lines(), expected);
}

INSTANTIATE_TEST_SUITE_P(Links, YtChannelBtnTest,
                         ::testing::Values(std::string("https://www.youtube.com/@candyharvestgame"), std::string()));

}  // namespace
