// The registry of resets of statics.
#include "platform/core/Statics.h"

namespace platform {

std::vector<std::function<void()>>& Statics::Resets() {
  // Built on first use, so files may register from their own static initialisers.
  static std::vector<std::function<void()>> resets;
  return resets;
}

bool Statics::OnReset(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
  return true;
}

void Statics::ResetAll() {
  for (const auto& reset : Resets()) reset();
}

}  // namespace platform
