// What each screen holds and the object templates the game instantiates.
#pragma once

#include "platform/core/Math.h"

namespace platform {
class Object;
class Runtime;
}
struct LevelSettings;

namespace layouts {

// Registers the candy and explosion templates and the screens "Map" and "MainGame".
void RegisterGameContent(platform::Runtime& runtime);
// The object that carries the sound controller and the ads manager; it survives screen loads.
void AddServices(platform::Runtime& runtime);

// Straight into a level's round, as choosing it on the map does: the services, the level's
// mission copied into GameData, and the round screen "MainGame" built at once.
void StartRound(platform::Runtime& runtime, const LevelSettings& level);
// The menu's test switch (every level open), from the command line; off until set.
void SetMenuTestModel(bool unlockAll);

// The main menu's leaderboard and video-channel buttons, children of the menu panel.
void AddServiceButtons(platform::Object& menu);

// The menu screen's diagnostic object "Diagnostics" (the number-list and key-code reader).
void AddDiagnostics(platform::Runtime& runtime);

// Each layout, registered by RegisterGameContent.
void RegisterCandyTemplates();
void BuildRoundScreen(platform::Runtime& runtime);
void BuildMapScreen(platform::Runtime& runtime);

}  // namespace layouts
