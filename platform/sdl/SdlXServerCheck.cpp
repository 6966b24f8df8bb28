// Asking the X server for its rendering extensions.
#include "platform/sdl/SdlXServerCheck.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace platform {

// Asks for three extensions over its own connection, any one of which sets direct_; if no
// connection opens, direct_ stays false and the destructor has nothing to close.
SdlXServerCheck::SdlXServerCheck() {
  Display* display = XOpenDisplay(nullptr);
  display_ = display;
  if (!display) return;
  int opcode = 0, event = 0, error = 0;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
    if (XQueryExtension(display, extension, &opcode, &event, &error)) direct_ = true;
}

SdlXServerCheck::~SdlXServerCheck() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

}  // namespace platform
