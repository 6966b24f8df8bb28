// The main menu's service buttons: the leaderboard and the game's video channel.
#include "layouts/Layouts.h"
#include "layouts/WidgetHelpers.h"
#include "services/MyBoard.h"
#include "services/YtChannelBtn.h"

namespace layouts {
namespace {

// The game's channel; a setting of the layout, passed to the platform as it is.
const char* const kVideoChannel = "https://www.youtube.com/@candyharvestgame";

platform::Object& AddRoundButton(platform::Object& menu, const std::string& name, Box box, const char* sprite) {
  platform::Object& object = menu.AddChild(name);
  AddImage(object, box, sprite);
  Place(object.AddComponent<platform::Button>(), box);
  return object;
}

}  // namespace

void AddServiceButtons(platform::Object& menu) {
  platform::Object& leaderboard = AddRoundButton(menu, "Leaderboard", {143, 680, 80, 80}, "ButtonLeaderboard");
  auto& board = leaderboard.AddComponent<MyBoard>();
  leaderboard.GetComponent<platform::Button>()->AddListener([&board] { board.UpLeaderBoad(); });

  platform::Object& video = AddRoundButton(menu, "VideoChannel", {249, 680, 80, 80}, "ButtonVideo");
  auto& channel = video.AddComponent<YtChannelBtn>();
  channel.YoutubeLink = kVideoChannel;
  video.GetComponent<platform::Button>()->AddListener([&channel] { channel.YoutubeBtn(); });
}

}  // namespace layouts
