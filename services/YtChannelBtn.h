// The video-channel button: opens the game's channel outside the game.
#pragma once

#include <string>

#include "platform/core/Component.h"

class YtChannelBtn : public platform::Component {
 public:
  std::string YoutubeLink;  // the channel's address, set by the layout; passed on unchecked

  // The video-channel button's click.
  void YoutubeBtn();
};
