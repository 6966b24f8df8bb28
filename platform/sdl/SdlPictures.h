// Pictures and links on a desktop: PNG files for the player's saved pictures (through
// SDL_image), and links handed to the desktop's registered application (SDL_OpenURL, which
// starts no shell).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Device.h"
#include "platform/core/Texture.h"

struct SDL_Surface;

namespace platform {

// Needs no SDL subsystem started: usable in headless runs too.
class SdlPngWriter : public PictureWriter {
 public:
  bool EncodePng(const Texture& picture, std::vector<uint8_t>& png, std::string& error) override;
};

// Encodes a surface as PNG bytes in memory, so that the file is written by code that checks
// every write; false with `error` set.
bool EncodeSurfacePng(SDL_Surface* surface, std::vector<uint8_t>& png, std::string& error);

class SdlLinkOpener : public LinkOpener {
 public:
  bool Open(const std::string& url, std::string& error) override;
};

// Decodes a PNG (or any picture SDL_image reads) into an RGB24 texture; false with `error` set.
bool LoadPictureRgb24(const std::string& path, Texture& into, std::string& error);

}  // namespace platform
