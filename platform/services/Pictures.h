// Where the player keeps pictures, and saving a picture there as a PNG that never replaces a
// file already in the folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Texture.h"

namespace platform {

class Pictures {
 public:
  // Start-up: the folder for saved pictures; empty means none (nothing is ever written).
  static void SetFolder(std::filesystem::path folder);
  static const std::filesystem::path& Folder();
  // This desktop's pictures folder: XDG_PICTURES_DIR from the user's user-dirs.dirs, else
  // ~/Pictures; empty when there is no home folder. Reads files only, runs nothing.
  static std::filesystem::path UserPicturesFolder();

  struct SaveResult {
    bool saved = false;
    std::string path;   // where the picture went, when saved: the new file, or the device's word for it
    std::string error;  // why not, when not saved
  };
  // Saves `picture` as a new file "candy-harvest-N.png" (the first N with no such file) in the
  // folder, creating the folder if needed. Encoded by the device's picture writer, written
  // whole before it takes its name (AtomicFile). Logged either way.
  static SaveResult SavePng(const Texture& picture);
  // The files saved since start-up, oldest first (state dumps, tests).
  static const std::vector<std::string>& Saved();
  // Tests: no folder, nothing saved.
  static void Reset();
};

}  // namespace platform
