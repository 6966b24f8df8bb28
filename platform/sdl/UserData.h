// The folder the platform gives the game for its saved files.
#pragma once

#include <string>

namespace platform {

// The per-user data folder for this game (created if needed), ending in a slash; empty if the
// platform gives none (no home folder, or one that is a file), with the reason in `whyNot`.
std::string UserDataFolder(const char* organisation, const char* application, std::string* whyNot = nullptr);

}  // namespace platform
