// The pause panel: back to the round (its button or Escape) or back to the map.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"

class Pause : public platform::Component {
 public:
  platform::Ref<platform::Button> resume;
  platform::Ref<platform::Button> menu;

  void OnCreate() override;  // when the panel is first shown
  void OnUpdate() override;

  void Resume();
  void Menu();

 private:
  platform::Image* image = nullptr;
};
