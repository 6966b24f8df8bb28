// The folder the platform gives the game for its saved files.
#pragma once

#include <string>

namespace platform {

// The per-user data folder for this game (created if needed), ending in a slash; empty if the
// platform gives none.
std::string UserDataFolder(const char* organisation, const char* application);

}  // namespace platform
