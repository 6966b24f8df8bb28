// Paths are taken apart by segment: "..", empty and hidden segments and the packed copies'
// own names are not files of the site.
#include "server/StaticSite.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace scoreboard {

namespace {

// Turns a request path into a file below one root folder and a complete answer for it. Get builds
// the file name segment by segment, asks Takes which packed copy the browser accepts, and compares
// the ETag before it reads a body. Refused, missing and unreadable files all get the same 404.
// Nothing is cached between requests, so a replaced file is picked up by the next one.
const std::map<std::string, std::string> kTypes = {
    {".html", "text/html; charset=utf-8"}, {".js", "text/javascript"}, {".wasm", "application/wasm"},
    {".data", "application/octet-stream"}, {".webmanifest", "application/manifest+json"}, {".png", "image/png"},
    {".svg", "image/svg+xml"}, {".json", "application/json"}, {".css", "text/css"}, {".txt", "text/plain; charset=utf-8"},
    {".webp", "image/webp"}, {".ogg", "audio/ogg"}};

// Whether an Accept-Encoding header takes `coding`: named, and not with q=0.
bool Takes(const std::string& acceptEncoding, const std::string& coding) {
  size_t start = 0;
  while (start < acceptEncoding.size()) {
    size_t comma = acceptEncoding.find(',', start);
    if (comma == std::string::npos) comma = acceptEncoding.size();
    std::string item = acceptEncoding.substr(start, comma - start);
    start = comma + 1;
    std::string name = item.substr(0, item.find(';'));
    name.erase(0, name.find_first_not_of(" \t"));
    // For a name of blanks only, the search gives npos, and npos + 1 wraps to 0, which leaves the
    // name empty.
    name.erase(name.find_last_not_of(" \t") + 1);
    if (name != coding) continue;
    size_t q = item.find("q=");
    if (q == std::string::npos) return true;
    // The first item with this name decides: "gzip;q=0.5" gives 0.5 and is taken, "br;q=0" gives 0
    // and is not.
    return std::strtod(item.c_str() + q + 2, nullptr) > 0;
  }
  return false;
}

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
    // Empty segments are skipped, so the leading slash drops out and "/a//b.js" finds the same
    // file as "/a/b.js".
    if (segment.empty()) continue;
    // The test for a leading dot covers ".." as well as hidden names, so no segment can climb out
    // of the root.
    if (segment[0] == '.' || segment.find('\\') != std::string::npos || segment.find('\0') != std::string::npos)
      return notFound;
    // A segment holds no slash here; appending an absolute path would replace the root instead of
    // extending it.
    file /= segment;
  }
  std::string extension = file.extension().string();
  if (extension == ".gz" || extension == ".br") return notFound;
  struct stat info {};
  // The plain file must exist even when a packed copy will be sent: its time and size make the
  // tag.
  if (!IsRegularFile(file, info)) return notFound;

  SiteFile answer;
  auto type = kTypes.find(extension);
  answer.type = type == kTypes.end() ? "application/octet-stream" : type->second;
  // The tag names the file's version and the coding sent: a copy in one coding is never
  // taken for another.
  char version[64];
  // Modification time in nanoseconds and size, both in hex: 255 bytes changed at second 1 give
  // "3b9aca00-ff", and the br copy's tag ends in "-br".
  std::snprintf(version, sizeof version, "%llx-%llx",
                static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000ull + info.st_mtim.tv_nsec,
                static_cast<unsigned long long>(info.st_size));
  std::filesystem::path packed;
  struct stat packedInfo {};
  // Brotli is tried first, so it wins whenever both codings are accepted, whatever their q values.
  for (const auto& [token, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
    std::filesystem::path candidate = file.string() + suffix;
    if (Takes(acceptEncoding, token) && IsRegularFile(candidate, packedInfo)) {
      answer.encoding = token;
      packed = candidate;
      break;
    }
  }
  answer.etag = "\"" + std::string(version) + (answer.encoding.empty() ? "" : "-" + answer.encoding) + "\"";
  // The tag depends on the coding, so this comparison has to come after the packed copy is chosen.
  if (ifNoneMatch == answer.etag) {
    answer.status = 304;
    return answer;
  }
  if (!packed.empty()) {
    if (!ReadFile(packed, answer.body)) return notFound;
    return answer;
  }
  if (!ReadFile(file, answer.body)) return notFound;
  return answer;
}

}  // namespace scoreboard
