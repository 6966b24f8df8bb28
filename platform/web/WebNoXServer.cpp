// A page has no X server: the SDL device's look at one finds nothing there (the page always
// names its renderer, so the automatic choice that asks is never made).
#include "platform/sdl/SdlXServerCheck.h"

namespace platform {

SdlXServerCheck::SdlXServerCheck() {}

SdlXServerCheck::~SdlXServerCheck() {}

}  // namespace platform
