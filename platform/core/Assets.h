// The game's files: pictures (SVG) and sound clips, found under one asset folder. A sprite or
// clip is named once and handed around by pointer; the device decodes it when first needed.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A missing or unreadable asset. The application reports it (naming the file) and exits.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SpriteAsset {
  std::string name;             // e.g. "Dau"; pieces compare these names
  std::filesystem::path file;   // absolute path of the SVG
  int id = 0;                   // dense number, for device caches
};

struct ClipAsset {
  std::string name;
  std::filesystem::path file;
  int id = 0;
};

class Assets {
 public:
  // Start-up: the folder that holds sprites/, sounds/ and data files. Throws AssetError if it
  // is not a folder.
  static void SetFolder(const std::filesystem::path& folder);
  static const std::filesystem::path& Folder();
  // The sprite "sprites/<name>.svg"; the same pointer for every call with that name. Throws
  // AssetError naming the file if it does not exist.
  static const SpriteAsset* Sprite(std::string_view name);
  // The clip "sounds/<file>"; throws AssetError naming the file if it does not exist.
  static const ClipAsset* Clip(std::string_view file);
  // Start-up, before the first clip: the sound files are kept with this extension in place of
  // the one the game names (".ogg": the page's sounds are compressed). Empty: as named.
  static void SetSoundFileExtension(std::string extension);
  // A data file under the folder; throws AssetError naming it if it does not exist.
  static std::filesystem::path DataFile(std::string_view relative);
  // Start-up, after SetFolder: checks that every file the list names (one path a line,
  // relative to the folder) exists, without reading them, so that a missing picture or sound
  // is named before play rather than when it is first shown or heard. Throws AssetError
  // naming the first missing file, or the list itself.
  static void RequireListedFiles(std::string_view list);
  // Tests: forget every sprite and clip.
  static void Reset();
};

}  // namespace platform
