// The game's page served from a folder (the built site): a file's precompressed copy (.br,
// .gz) to a browser that takes it, the right types, an ETag, no stale copies.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace scoreboard {

struct SiteFile {
  int status = 200;  // 200, 304 or 404
  std::string type;
  std::string encoding;  // "", "br" or "gzip"
  std::string etag;
  std::string body;
};

class StaticSite {
 public:
  explicit StaticSite(std::filesystem::path root);
  // `path` as sent (no query); only files inside the root are ever read.
  SiteFile Get(const std::string& path, const std::string& acceptEncoding, const std::string& ifNoneMatch) const;

 private:
  std::filesystem::path root_;
};

}  // namespace scoreboard
