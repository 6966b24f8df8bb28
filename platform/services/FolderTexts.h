// The score service's player and unanswered results kept as small files in the progress
// folder, readable by the player's own account only (the player's secret is among them).
#pragma once

#include <filesystem>

#include "platform/services/HttpTransport.h"

namespace platform {

class FolderTexts : public KeptTexts {
 public:
  // `folder`: where progress.sqlite lives; made if missing when something is first written.
  explicit FolderTexts(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // "" for a missing or unreadable file (an unreadable one is logged).
  std::string Read(const std::string& name) override;
  // Writes the whole file under a temporary name, syncs it and renames it over the old one;
  // false (logged) if any step fails, leaving the old file as it was.
  bool Write(const std::string& name, const std::string& text) override;

 private:
  std::filesystem::path folder_;
};

}  // namespace platform
