// Saved pictures in a page: written as PNG files like the window's, then offered to the
// player through the browser's share sheet where it has one with files, else downloaded.
#pragma once

#include "platform/core/Device.h"
#include "platform/sdl/SdlPictures.h"

namespace platform {

class WebPictureWriter : public PictureWriter {
 public:
  bool WritePng(const Texture& picture, const std::string& path, std::string& error) override;
  // Returns "the share sheet (NAME)" or "your downloads (NAME)".
  std::string Deliver(const std::string& path) override;

 private:
  SdlPngWriter png_;
};

}  // namespace platform
