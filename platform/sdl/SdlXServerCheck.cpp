// Asking the X server for its rendering extensions, through the X library loaded at run time
// (SDL loads it for its own window anyway): no link to it, and where there is none (a page, a
// machine without X) the check finds no server.
#include "platform/sdl/SdlXServerCheck.h"

#include <SDL_loadso.h>

#include <initializer_list>

namespace platform {
namespace {
using OpenDisplay = void* (*)(const char*);
using QueryExtension = int (*)(void*, const char*, int*, int*, int*);
using CloseDisplay = int (*)(void*);

template <class Function>
Function Find(void* library, const char* name) {
  return reinterpret_cast<Function>(SDL_LoadFunction(library, name));
}
}  // namespace

SdlXServerCheck::SdlXServerCheck() {
  library_ = SDL_LoadObject("libX11.so.6");
  if (!library_) return;
  auto open = Find<OpenDisplay>(library_, "XOpenDisplay");
  auto query = Find<QueryExtension>(library_, "XQueryExtension");
  if (!open || !query || !Find<CloseDisplay>(library_, "XCloseDisplay")) return;
  display_ = open(nullptr);
  if (!display_) return;
  int opcode = 0, event = 0, error = 0;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
    if (query(display_, extension, &opcode, &event, &error)) direct_ = true;
}

SdlXServerCheck::~SdlXServerCheck() {
  if (display_) Find<CloseDisplay>(library_, "XCloseDisplay")(display_);
  if (library_) SDL_UnloadObject(library_);
}

}  // namespace platform
