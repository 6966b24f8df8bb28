// The screenshot button: captures the screen as drawn at the end of the frame, keeps the
// picture in GameData and shows it in a panel whose share and cancel buttons appear 1 s later.
// Share saves the picture where the player keeps pictures and says where for 2 s.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/core/Routine.h"
#include "platform/widgets/Widgets.h"

class ScreenShot : public platform::Component {
 public:
  ScreenShot();

  platform::ObjectRef panelScreenshot;
  platform::Ref<platform::Image> img;
  platform::Ref<platform::Button> facebookShare;
  platform::Ref<platform::Button> cancel;
  // The panel's line that tells, for 2 s, where share saved the picture or why it could not.
  platform::Ref<platform::Text> shareMessage;

  void OnStart() override;

 private:
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
  };

  void OnClick();
  void ShareScreenShotToFacebook();
  void Cancel();
  void callcancel();
  platform::Routine TakeScreenshot();
  platform::Routine showButton();
  platform::Routine closeAfterMessage(uint64_t capture);
  void SetShareMessage(const std::string& text);

  Rect rect;
  int32_t width = 0;
  int32_t height = 0;
  uint64_t captures = 0;  // a close that waits on a message leaves a newer capture alone
};
