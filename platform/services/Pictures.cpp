// Saving pictures for the player: the folder, a fresh name, and the device's PNG encoder.
#include "platform/services/Pictures.h"

#include <cstdlib>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Statics.h"
#include "platform/store/AtomicFile.h"

namespace platform {
namespace {
namespace fs = std::filesystem;

// Empty until SetFolder is called, and SavePng refuses to save while it is.
fs::path folder;
std::vector<std::string> saved;
const bool resetRegistered = Statics::OnReset(&Pictures::Reset);
// The highest N tried for a file name; with 1 to 100000 all taken, the save fails.
constexpr int kMaxNumber = 100000;

Pictures::SaveResult Failed(std::string error) {
  Log::Write("pictures: not saved: " + error);
  return {false, "", std::move(error)};
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file, with $HOME expanded; empty if absent.
fs::path PicturesDirFrom(const fs::path& userDirs, const fs::path& home) {
  // A file that cannot be opened gives no lines, so the result is the empty path.
  std::ifstream in(userDirs);
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // "$HOME/Pictures" loses six characters, slash included, because joining an absolute
    // "/Pictures" would discard the home folder. A bare "$HOME" loses five and yields the home
    // folder with a trailing separator.
    if (value.rfind("$HOME", 0) == 0) return home / value.substr(value.size() > 5 && value[5] == '/' ? 6 : 5);
    if (!value.empty() && value.front() == '/') return value;
    // The first line with the key decides; a relative or empty value counts as absent.
    return {};
  }
  return {};
}

// The same folder, written with or without a trailing separator.
bool SameFolder(fs::path a, fs::path b) {
  a = a.lexically_normal();
  b = b.lexically_normal();
  // "/home/a/" has an empty last part, so its parent "/home/a" is compared instead. The comparison
  // is of text alone: symbolic links are not resolved.
  if (!a.has_filename()) a = a.parent_path();
  if (!b.has_filename()) b = b.parent_path();
  return a == b;
}

}  // namespace

void Pictures::SetFolder(fs::path newFolder) { folder = std::move(newFolder); }
const fs::path& Pictures::Folder() { return folder; }

fs::path Pictures::UserPicturesFolder() {
  const char* homeText = std::getenv("HOME");
  if (!homeText || !*homeText) return {};
  fs::path home = homeText;
  const char* configText = std::getenv("XDG_CONFIG_HOME");
  // A variable set to an empty string is treated like an unset one.
  fs::path config = configText && *configText ? fs::path(configText) : home / ".config";
  fs::path fromFile = PicturesDirFrom(config / "user-dirs.dirs", home);
  // A pictures folder set to the home folder itself means "not set" for XDG.
  if (!fromFile.empty() && !SameFolder(fromFile, home)) return fromFile;
  return home / "Pictures";
}

Pictures::SaveResult Pictures::SavePng(const Texture& picture) {
  // Everything that can be refused, encoding included, comes before the disk is touched, so these
  // failures leave no folder behind.
  if (folder.empty()) return Failed("no pictures folder in this run");
  if (picture.Empty()) return Failed("the picture is empty");
  PictureWriter* writer = Runtime::HasCurrent() ? Runtime::Current().GetDevices().pictures : nullptr;
  if (!writer) return Failed("this device cannot write pictures");
  std::vector<uint8_t> png;
  std::string error;
  if (!writer->EncodePng(picture, png, error)) return Failed("cannot encode the picture: " + error);
  std::error_code made;
  // The error code keeps this from throwing and is not read: if the folder is missing, WriteNew
  // fails to open it and supplies the message.
  fs::create_directories(folder, made);
  fs::path written;
  auto nameOf = [](int number) { return "candy-harvest-" + std::to_string(number) + ".png"; };
  if (!AtomicFile::WriteNew(folder, nameOf, kMaxNumber, png, written, error)) return Failed(error);
  // Saved() lists the file as written, while the result carries whatever Deliver returned.
  saved.push_back(written.string());
  std::string where = writer->Deliver(written.string());
  Log::Write("pictures: saved " + written.string() + (where == written.string() ? "" : " to " + where));
  return {true, where, ""};
}

const std::vector<std::string>& Pictures::Saved() { return saved; }

void Pictures::Reset() {
  folder.clear();
  saved.clear();
}

}  // namespace platform
