// Asset lookup by name, with a clear error for anything that is not there.
#include "platform/core/Assets.h"

#include <deque>
#include <fstream>
#include <map>

namespace platform {
namespace {
std::filesystem::path folder;
// Map nodes never move, so the pointers handed out stay good while more entries are added;
// std::less<> lets find take a string_view without building a string.
std::map<std::string, SpriteAsset, std::less<>>& sprites() {
  static std::map<std::string, SpriteAsset, std::less<>> table;
  return table;
}
std::map<std::string, ClipAsset, std::less<>>& clips() {
  static std::map<std::string, ClipAsset, std::less<>> table;
  return table;
}
// Shared by sprites and clips and not rewound by Reset, so an id is not given out twice in a run.
int nextId = 1;

std::filesystem::path RequireFile(const std::filesystem::path& file) {
  // The error_code form returns false when the file system cannot answer, so that failure also
  // ends as an AssetError.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error))
    throw AssetError("missing asset: " + file.string());
  return file;
}
}  // namespace

void Assets::SetFolder(const std::filesystem::path& assetFolder) {
  std::error_code error;
  if (!std::filesystem::is_directory(assetFolder, error))
    throw AssetError("asset folder not found: " + assetFolder.string());
  folder = std::filesystem::absolute(assetFolder);
}

const std::filesystem::path& Assets::Folder() { return folder; }

const SpriteAsset* Assets::Sprite(std::string_view name) {
  auto& table = sprites();
  if (auto found = table.find(name); found != table.end()) return &found->second;
  // Braced initialisers run left to right: a missing file throws before an id is used up or the
  // table changes.
  SpriteAsset asset{std::string(name), RequireFile(folder / "sprites" / (std::string(name) + ".svg")), nextId++};
  return &table.emplace(asset.name, std::move(asset)).first->second;
}

static std::string& soundFileExtension() {
  static std::string extension;
  return extension;
}

void Assets::SetSoundFileExtension(std::string extension) { soundFileExtension() = std::move(extension); }

const ClipAsset* Assets::Clip(std::string_view file) {
  auto& table = clips();
  if (auto found = table.find(file); found != table.end()) return &found->second;
  std::filesystem::path stored = folder / "sounds" / std::string(file);
  // With ".ogg" set, "click.wav" is looked up on disk as "click.ogg", while the table key stays
  // "click.wav".
  if (!soundFileExtension().empty()) stored.replace_extension(soundFileExtension());
  ClipAsset asset{std::string(file), RequireFile(stored), nextId++};
  return &table.emplace(asset.name, std::move(asset)).first->second;
}

std::filesystem::path Assets::DataFile(std::string_view relative) { return RequireFile(folder / relative); }

void Assets::RequireListedFiles(std::string_view list) {
  std::ifstream in(DataFile(list));
  std::string line;
  while (std::getline(in, line)) {
    // getline cuts only the line feed, so a list with CRLF line ends can leave a CR on the path.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) RequireFile(folder / line);
  }
}

// Pointers from earlier Sprite and Clip calls dangle after this.
void Assets::Reset() {
  sprites().clear();
  clips().clear();
}

}  // namespace platform
