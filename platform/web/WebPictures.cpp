// Handing a saved picture to the page's script, which shares or downloads it.
#include "platform/web/WebPictures.h"

#include <emscripten.h>

#include <filesystem>

namespace platform {

bool WebPictureWriter::EncodePng(const Texture& picture, std::vector<uint8_t>& png, std::string& error) {
  return png_.EncodePng(picture, png, error);
}

std::string WebPictureWriter::Deliver(const std::string& path) {
  // 1: the share sheet took it; 2: downloaded; 0: the page could do neither.
  int how = EM_ASM_INT({ return Module.candyDeliverPicture ? Module.candyDeliverPicture(UTF8ToString($0)) : 0; },
                       path.c_str());
  std::string name = std::filesystem::path(path).filename().string();
  if (how == 1) return "the share sheet (" + name + ")";
  if (how == 2) return "your downloads (" + name + ")";
  return path;
}

}  // namespace platform
