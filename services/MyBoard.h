// The leaderboard button: signs the player in to the platform's leaderboard and, when already
// signed in, reports the highest completed level.
#pragma once

#include <string>

#include "platform/core/Component.h"

class MyBoard : public platform::Component {
 public:
  MyBoard();

  // The leaderboard button's click.
  void UpLeaderBoad();

  const std::string& LeaderboardId() const { return leaderboard; }

 private:
  std::string leaderboard;
};
