// The map's "more levels below" hint: white while there is more to scroll, grey at the end.
#pragma once

#include "platform/Component.h"
#include "platform/ObjectRef.h"
#include "platform/ScrollView.h"
#include "platform/Widgets.h"

class MissionViewDown : public platform::Component {
 public:
  platform::Ref<platform::Scrollbar> scrollbar;
  platform::Ref<platform::Image> down;

  void OnUpdate() override;
};
