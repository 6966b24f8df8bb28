// Paths are taken apart by segment: "..", empty and hidden segments and the packed copies'
// own names are not files of the site.
#include "server/StaticSite.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

namespace scoreboard {

namespace {

const std::map<std::string, std::string> kTypes = {
    {".html", "text/html; charset=utf-8"}, {".js", "text/javascript"}, {".wasm", "application/wasm"},
    {".data", "application/octet-stream"}, {".webmanifest", "application/manifest+json"}, {".png", "image/png"},
    {".svg", "image/svg+xml"}, {".json", "application/json"}, {".css", "text/css"}, {".txt", "text/plain; charset=utf-8"}};

bool ReadFile(const std::filesystem::path& file, std::string& into) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  into = bytes.str();
  return true;
}

bool IsRegularFile(const std::filesystem::path& file, struct stat& info) {
  return stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

StaticSite::StaticSite(std::filesystem::path root) : root_(std::move(root)) {}

SiteFile StaticSite::Get(const std::string& path, const std::string& acceptEncoding, const std::string& ifNoneMatch) const {
  SiteFile notFound{404, "text/plain; charset=utf-8", "", "", "not found\n"};
  std::string relative = path.empty() || path.back() == '/' ? path + "index.html" : path;
  std::filesystem::path file = root_;
  size_t start = 0;
  while (start < relative.size()) {
    size_t slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    std::string segment = relative.substr(start, slash - start);
    start = slash + 1;
    if (segment.empty()) continue;
    if (segment[0] == '.' || segment.find('\\') != std::string::npos || segment.find('\0') != std::string::npos)
      return notFound;
    file /= segment;
  }
  std::string extension = file.extension().string();
  if (extension == ".gz" || extension == ".br") return notFound;
  struct stat info {};
  if (!IsRegularFile(file, info)) return notFound;

  SiteFile answer;
  auto type = kTypes.find(extension);
  answer.type = type == kTypes.end() ? "application/octet-stream" : type->second;
  char tag[64];
  std::snprintf(tag, sizeof tag, "\"%llx-%llx\"", static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000ull + info.st_mtim.tv_nsec,
                static_cast<unsigned long long>(info.st_size));
  answer.etag = tag;
  if (ifNoneMatch == answer.etag) {
    answer.status = 304;
    return answer;
  }
  struct stat packedInfo {};
  for (const auto& [token, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
    std::filesystem::path packed = file.string() + suffix;
    if (acceptEncoding.find(token) != std::string::npos && IsRegularFile(packed, packedInfo) && ReadFile(packed, answer.body)) {
      answer.encoding = token;
      return answer;
    }
  }
  if (!ReadFile(file, answer.body)) return notFound;
  return answer;
}

}  // namespace scoreboard
