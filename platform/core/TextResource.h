// Text resources that come with the game: a file in the asset folder named by its resource
// path plus ".txt" or ".xml" ("New" is New.txt, "keyCode" is keyCode.xml).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class TextResource {
 public:
  // Text files of the game are small; anything larger is refused before it is read.
  static constexpr std::uintmax_t kMaxBytes = 4 << 20;

  // The whole text of the resource at `path`; nothing when there is no such file, it cannot be
  // read or it holds more than kMaxBytes (the caller reports it). `problem`, if given, then
  // says which file and why, in a few words; it stays empty when there is no such file.
  static std::optional<std::string> Load(std::string_view path, std::string* problem = nullptr);
};

}  // namespace platform
