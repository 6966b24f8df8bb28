// The round intro: prepares the round's shared state, shows the banner, starts the round music
// after a short delay, counts down 3, 2, 1 and then hands the board over to GameControll.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"
#include "state/GameStatics.h"

class MainGame : public platform::Component {
 public:
  GAME_STATIC(bool, isrestart, false);

  platform::Ref<platform::Text> Timer;
  platform::Ref<platform::Text> txtScore;
  platform::ObjectRef target;
  platform::ObjectRef keo1;
  platform::ObjectRef keo2;
  platform::ObjectRef panelGray;
  platform::ObjectRef panelGameOver;
  platform::ObjectRef panelPause;

  void OnCreate() override;  // when the round screen loads, before anything else runs
  void OnStart() override;   // just before the screen's first frame
  void OnUpdate() override;

 private:
  platform::Routine start(float delaySeconds);

  platform::Ref<platform::Text> txtStart;
  float timer = 4;
  bool notAdd = true;
  bool started = false;
};
