// The shop panel over the map: its play button covers the screen in grey, waits a moment for
// the click to be heard, stops the music and loads the round.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"

class Shop : public platform::Component {
 public:
  platform::Ref<platform::Button> playButton;
  platform::ObjectRef panelGray;

  void OnStart() override;  // when the panel is first shown

  void Play();

 private:
  platform::Routine play();
};
