// Reading text resources from the asset folder.
#include "platform/core/TextResource.h"

#include <fstream>
#include <sstream>

#include "platform/core/Assets.h"

namespace platform {

std::optional<std::string> TextResource::Load(std::string_view path) {
  for (const char* extension : {".txt", ".xml"}) {
    std::filesystem::path file = Assets::Folder() / (std::string(path) + extension);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) continue;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  return std::nullopt;
}

}  // namespace platform
