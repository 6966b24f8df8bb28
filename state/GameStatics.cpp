// The reset of all statics.
#include "state/GameStatics.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/services/AdvertSdk.h"
#include "platform/services/Leaderboard.h"
#include "platform/services/Pictures.h"
#include "platform/services/Services.h"
#include "platform/store/Preferences.h"
#include "platform/world/Camera.h"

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
