// Telling the player, on the menu screen, that the progress they make is not being kept.
#include "menu/SavingNotice.h"

#include "platform/core/Object.h"
#include "platform/store/Preferences.h"

// Keeps a notice in step with the reason the preferences store gives for not saving. Creation and
// each update both go through Refresh, which compares that reason with the last one shown and
// touches the widgets only when it differs. Creation must hide the card itself, because Refresh
// returns early when there is no trouble and would leave a card laid out as visible on screen. The
// two wording functions hold no state, so the shop can use the short form without a notice object.
void SavingNotice::OnCreate() {
  shown_ = Trouble::kNone;
  if (platform::Object* backing = card.Get()) backing->SetActive(false);
  Refresh();
}

void SavingNotice::OnUpdate() { Refresh(); }

void SavingNotice::Refresh() {
  Trouble trouble = platform::Preferences::WhyNotSaving();
  if (trouble == shown_) return;
  shown_ = trouble;
  // The text is written before the card is switched on, so the card does not appear with old
  // words. When the trouble ends, the text becomes empty and the card is hidden.
  if (platform::Text* text = label.Get()) text->text = Words(trouble);
  if (platform::Object* backing = card.Get()) backing->SetActive(trouble != Trouble::kNone);
}

std::string SavingNotice::Words(Trouble trouble) {
  const char* why = "";
  // Each trouble only picks the reason, and the shared heading is added once at the end; kNone
  // returns early so that it gets no heading.
  switch (trouble) {
    case Trouble::kNone: return "";
    case Trouble::kAnotherCopy: why = "another copy is running"; break;
    case Trouble::kLockUnusable: why = "its lock file is unusable"; break;
    case Trouble::kDiskFull: why = "the disk is full"; break;
    case Trouble::kReadOnly: why = "its folder is read-only"; break;
    case Trouble::kNoDataFolder: why = "no folder to keep it in"; break;
    case Trouble::kPathTooLong: why = "its path is too long"; break;
    case Trouble::kNotAFolder: why = "its folder is a file"; break;
    case Trouble::kAnotherTab: why = "another tab keeps it"; break;
    case Trouble::kNoBrowserStorage: why = "the browser keeps nothing"; break;
    case Trouble::kOther: why = "its file cannot be written"; break;
  }
  return std::string("Progress is not saved:\n") + why;
}

// Returns string literals, so the pointer stays valid and is never null; callers may read its
// first character without a check.
const char* SavingNotice::ShortWords(Trouble trouble) {
  switch (trouble) {
    case Trouble::kNone: return "";
    case Trouble::kAnotherCopy: return "another copy";
    case Trouble::kLockUnusable: return "bad lock file";
    case Trouble::kDiskFull: return "disk full";
    case Trouble::kReadOnly: return "read-only";
    case Trouble::kNoDataFolder: return "no folder";
    case Trouble::kPathTooLong: return "path too long";
    case Trouble::kNotAFolder: return "not a folder";
    case Trouble::kAnotherTab: return "another tab";
    case Trouble::kNoBrowserStorage: return "no storage";
    case Trouble::kOther: return "write failed";
  }
  // A value outside the list reads like no trouble, and the shop then uses its message without a
  // reason.
  return "";
}
