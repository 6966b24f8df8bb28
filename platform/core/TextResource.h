// Text resources that come with the game: a file in the asset folder named by its resource
// path plus ".txt" or ".xml" ("New" is New.txt, "keyCode" is keyCode.xml).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class TextResource {
 public:
  // The whole text of the resource at `path`; nothing when there is no such file or it cannot be
  // read (the caller reports it).
  static std::optional<std::string> Load(std::string_view path);
};

}  // namespace platform
