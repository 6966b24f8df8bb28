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
// OneSave objects alive, and whether a save was asked for while one was.
int heldSaves = 0;
bool saveWanted = false;
}  // namespace

bool Preferences::Save() {
  if (heldSaves == 0) return Store().Save();
  saveWanted = true;
  return Store().WhyNotSaving() == PreferencesStore::SavingTrouble::kNone;
}

Preferences::OneSave::OneSave() { ++heldSaves; }

Preferences::OneSave::~OneSave() {
  if (--heldSaves > 0 || !saveWanted) return;
  saveWanted = false;
  Store().Save();
}

void Preferences::ReopenWithoutFolder(const std::string& why) {
  held() = std::make_unique<PreferencesStore>();
  held()->OpenWithoutFolder(why);
}

PreferencesStore& Preferences::Store() { return *held(); }

void Preferences::Reopen(const std::filesystem::path& file, bool deferCreation) {
  held() = std::make_unique<PreferencesStore>();
  if (!file.empty()) held()->Open(file, deferCreation);
}

}  // namespace platform
