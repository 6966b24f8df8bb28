// The menu screen's controller: which panel shows when the screen loads (loading, main menu or
// the world map), the menu music for the time of day, the gold balance, the sound toggle, the
// back key with its quit confirmation, and tidying up when the game quits.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Widgets.h"

class MainMenu : public platform::Component {
 public:
  platform::ObjectRef loading;
  platform::ObjectRef worldMap;
  platform::Ref<platform::Scrollbar> scrollbar;
  platform::ObjectRef Menu;
  platform::ObjectRef Shop;
  platform::ObjectRef Play;
  platform::ObjectRef Quit;
  platform::Ref<platform::Button> yes;
  platform::Ref<platform::Button> no;
  bool TestModel = false;
  platform::ObjectRef Sound;
  const platform::SpriteAsset* soundOn = nullptr;
  const platform::SpriteAsset* soundOff = nullptr;
  platform::Ref<platform::Text> txtMyGold;
  platform::Ref<platform::Button> freeGold;

  // The map's scroll range counts this many levels, whatever the table holds.
  static constexpr float kMapLevels = 50;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnApplicationQuit() override;

  // Buttons of the layout.
  void GoMap();
  void soundClick();
  void FreeGold();

  void GoMenu();

 private:
  void Back();
  void Yes();
  void No();
  void ShowGold();
  void ShowSoundState();
  platform::Routine Load();
  platform::Routine setScrollbarValue();
  platform::Routine start();
};
