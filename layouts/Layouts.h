// What each screen holds and the object templates the game instantiates.
#pragma once

namespace platform {
class Runtime;
}

namespace layouts {

// Registers the candy and explosion templates and the screens "Map" and "MainGame".
void RegisterGameContent(platform::Runtime& runtime);
// The object that carries the sound controller and the ads manager; it survives screen loads.
void AddServices(platform::Runtime& runtime);

// Each layout, registered by RegisterGameContent.
void RegisterCandyTemplates();
void BuildRoundScreen(platform::Runtime& runtime);
void BuildMapScreen(platform::Runtime& runtime);

}  // namespace layouts
