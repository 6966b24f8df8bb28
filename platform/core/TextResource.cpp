// Reading text resources from the asset folder.
#include "platform/core/TextResource.h"

#include <fstream>
#include <sstream>

#include "platform/core/Assets.h"

namespace platform {

// Tries the path with .txt and then with .xml; the first regular file found settles the result, so
// a .txt that is refused or unreadable does not fall through to the .xml.
std::optional<std::string> TextResource::Load(std::string_view path, std::string* problem) {
  for (const char* extension : {".txt", ".xml"}) {
    std::filesystem::path file = Assets::Folder() / (std::string(path) + extension);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) continue;
    // If the size cannot be read, the limit is skipped and opening the file decides.
    std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size > kMaxBytes) {
      if (problem)
        *problem = file.string() + " holds " + std::to_string(size) + " bytes, more than the " +
                   std::to_string(kMaxBytes) + " a text resource may";
      return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      if (problem) *problem = file.string() + " cannot be read";
      return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gives an empty string, which is different from no value.
    return text.str();
  }
  return std::nullopt;
}

}  // namespace platform
