// What each screen holds and the object templates the game instantiates.
#pragma once

#include "platform/core/Math.h"

namespace platform {
class Object;
class Runtime;
}

namespace layouts {

// Registers the candy and explosion templates and the screens "Map" and "MainGame".
void RegisterGameContent(platform::Runtime& runtime);
// The object that carries the sound controller and the ads manager; it survives screen loads.
void AddServices(platform::Runtime& runtime);

// A candy piece's collider at the board's scale, in world units: the cell pitch without the gap.
platform::Vec2 PieceWorldSize();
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
