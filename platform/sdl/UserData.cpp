// The per-user data folder, from SDL.
#include "platform/sdl/UserData.h"

#include <SDL.h>

namespace platform {

std::string UserDataFolder(const char* organisation, const char* application, std::string* whyNot) {
  char* path = SDL_GetPrefPath(organisation, application);
  if (!path) {
    if (whyNot) *whyNot = SDL_GetError();
    return "";
  }
  std::string folder = path;
  SDL_free(path);
  return folder;
}

}  // namespace platform
