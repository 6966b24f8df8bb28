// Pictures and links on a desktop: PNG files for the player's saved pictures (through
// SDL_image), and links handed to the desktop's registered application (SDL_OpenURL, which
// starts no shell).
#pragma once

#include <string>

#include "platform/core/Device.h"
#include "platform/core/Texture.h"

namespace platform {

// Needs no SDL subsystem started: usable in headless runs too.
class SdlPngWriter : public PictureWriter {
 public:
  bool WritePng(const Texture& picture, const std::string& path, std::string& error) override;
};

class SdlLinkOpener : public LinkOpener {
 public:
  bool Open(const std::string& url, std::string& error) override;
};

// Decodes a PNG (or any picture SDL_image reads) into an RGB24 texture; false with `error` set.
bool LoadPictureRgb24(const std::string& path, Texture& into, std::string& error);

}  // namespace platform
