// The result panel: from a second after the game is over it judges the mission on every
// frame, shows the score and counters, plays the win or fail sound once per outcome, saves a completed level's
// progress, and offers replay, the next level or the map.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"

class PanelGameOver : public platform::Component {
 public:
  platform::ObjectRef BG_GameOver;
  platform::ObjectRef keo1;
  platform::ObjectRef keo2;
  platform::ObjectRef ReplayWenWin;
  platform::ObjectRef ReplayWenFailed;
  platform::ObjectRef Next;
  platform::ObjectRef Cancel;
  platform::ObjectRef Target;
  platform::ObjectRef ThongBao;
  platform::ObjectRef Score;

  void OnCreate() override;  // the panel's set-up, when it is first shown
  void OnUpdate() override;

  // The message the result step wrote ("Level 3  completed"); empty before the first decision.
  const std::string& Message() const;
  // Whether the result step has judged the round yet, and whether it judged it completed.
  bool Decided() const { return outcome != Outcome::Undecided; }
  bool Won() const { return outcome == Outcome::Completed; }

  void ButReplay();
  void ButNext();
  void ButCancel();

 private:
  platform::Routine delayGameOver();
  void GameOver();
  void Completed();
  void Failed();

  // What the result step decided last, so that its sound plays once per outcome.
  enum class Outcome { Undecided, Failed, Completed };
  Outcome outcome = Outcome::Undecided;
};
