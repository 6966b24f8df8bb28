// The menu screen's small notice that progress is not being saved, and why in plain words
// (another copy of the game, a full disk, a read-only folder...); hidden while saves work.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/store/PreferencesStore.h"
#include "platform/widgets/Widgets.h"

class SavingNotice : public platform::Component {
 public:
  using Trouble = platform::PreferencesStore::SavingTrouble;

  // The notice's backing and its text: shown together, only when there is something to say.
  platform::ObjectRef card;
  platform::Ref<platform::Text> label;

  void OnCreate() override;  // so that the screen's first picture already says it
  void OnUpdate() override;  // a save can fail at any time

  // The notice's words for a trouble; empty for none.
  static std::string Words(Trouble trouble);
  // The few words the shop puts in its message line: "another copy", "disk full"...
  static const char* ShortWords(Trouble trouble);

 private:
  void Refresh();

  Trouble shown_ = Trouble::kNone;
};
