// The map's "more levels below" hint: white while there is more to scroll, grey at the end.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Widgets.h"

class MissionViewDown : public platform::Component {
 public:
  platform::Ref<platform::Scrollbar> scrollbar;
  platform::Ref<platform::Image> down;

  void OnUpdate() override;
};
