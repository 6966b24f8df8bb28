// The reset of all statics.
#include "state/GameStatics.h"

#include <memory>

#include "platform/AdvertSdk.h"
#include "platform/Camera.h"
#include "platform/Leaderboard.h"
#include "platform/Log.h"
#include "platform/Pictures.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/Templates.h"
#include "platform/Time.h"

std::vector<std::function<void()>>& GameStatics::Restorers() {
  // Built on first use, so classes may register from their own static initialisers.
  static std::vector<std::function<void()>> restorers;
  return restorers;
}

void GameStatics::Reset() {
  for (const auto& restore : Restorers()) restore();
  platform::AdvertSdk::Reset();
  platform::Leaderboard::Reset();
  platform::Services::Reset();
  platform::Pictures::Reset();
  platform::Time::Reset();
  platform::Log::Clear();
  platform::Log::SetEcho(false);
  platform::Preferences::Reopen({});
  platform::Random::SetSource(std::make_unique<platform::SeededRandom>(7));
  platform::Templates::Clear();
  platform::Camera::Main() = platform::Camera();
}
