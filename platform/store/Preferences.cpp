// The one preferences store of the process.
#include "platform/core/Statics.h"
#include "platform/store/Preferences.h"

#include <memory>

namespace platform {
namespace {
std::unique_ptr<PreferencesStore>& held() {
  static std::unique_ptr<PreferencesStore> store = std::make_unique<PreferencesStore>();
  return store;
}
// A reset run starts from an empty store in memory: no file of the player's is touched.
const bool resetRegistered = Statics::OnReset([] { Preferences::Reopen({}); });
}  // namespace

PreferencesStore& Preferences::Store() { return *held(); }

void Preferences::Reopen(const std::filesystem::path& file, bool deferCreation) {
  held() = std::make_unique<PreferencesStore>();
  if (!file.empty()) held()->Open(file, deferCreation);
}

}  // namespace platform
