// Saved pictures in a page: encoded and written as PNG files like the window's, then offered to the
// player through the browser's share sheet where it has one with files, else downloaded.
#pragma once

#include "platform/core/Device.h"
#include "platform/sdl/SdlPictures.h"

namespace platform {

class WebPictureWriter : public PictureWriter {
 public:
  bool EncodePng(const Texture& picture, std::vector<uint8_t>& png, std::string& error) override;
  // Returns "the share sheet (NAME)" or "your downloads (NAME)".
  std::string Deliver(const std::string& path) override;

 private:
  SdlPngWriter png_;
};

}  // namespace platform
