// The menu screen "Map": the services that live for the whole run, and the fifty levels as
// buttons.
#include "audio/SoundController.h"
#include "layouts/Layouts.h"
#include "layouts/WidgetHelpers.h"
#include "menu/LevelList.h"
#include "platform/Runtime.h"
#include "platform/SpriteRenderer.h"
#include "platform/Templates.h"
#include "services/Admanager2.h"
#include "state/LevelTable.h"
#include "state/PlayerPrefsControll.h"

namespace layouts {

// Puts the sound and advert services on one object of their own. StartRound calls this as well
// when a run begins directly in the round, so nothing here may rely on the map's objects.
void AddServices(platform::Runtime& runtime) {
  platform::Object& services = runtime.CreateObject("Services");
  auto& sound = services.AddComponent<SoundController>();
  sound.MainMenuMorning = platform::Assets::Clip("menu_day.wav");
  sound.MainMenuNight = platform::Assets::Clip("menu_night.wav");
  sound.BackGroundMorning = platform::Assets::Clip("round_day.wav");
  sound.BackGroundNight = platform::Assets::Clip("round_night.wav");
  sound.Click = platform::Assets::Clip("click.wav");
  sound.Eat = platform::Assets::Clip("eat.wav");
  sound.Combo = platform::Assets::Clip("combo.wav");
  sound.Clear = platform::Assets::Clip("clear.wav");
  sound.Seven = platform::Assets::Clip("seven.wav");
  sound.Win = platform::Assets::Clip("win.wav");
  sound.Fail = platform::Assets::Clip("fail.wav");
  auto& ads = services.AddComponent<Admanager2>();
  ads.AppId = "candy-harvest-app";
  ads.BannerAdID = "candy-harvest-banner";
  ads.InterstitialAdID = "candy-harvest-interstitial";
  ads.RewardVideoAdID = "candy-harvest-video";
  ads.RateUs_Btn = "org.candyharvest.game";
  ads.InterKey = "InterCount";
  ads.VideoKey = "VideoCount";
}

void BuildMapScreen(platform::Runtime& runtime) {
  AddServices(runtime);
  platform::Object& background = runtime.CreateObject("Background");
  auto& sprite = background.AddComponent<platform::SpriteRenderer>();
  sprite.sprite = platform::Assets::Sprite("BackgroundRound");
  sprite.size = {2.4f, 4.0f};
  sprite.sortingOrder = -10;
  // Soft scenery, so it is rasterised at half resolution, which costs a quarter of the pixels.
  sprite.detail = 0.5f;

  platform::Object& map = runtime.CreateObject("Map");
  // Added before the title and hint because tree order is drawing order: both texts lie inside
  // this panel's box and must come over it.
  AddImage(map.AddChild("Header"), {10, 8, 460, 120}, "HudPanel");
  platform::Object& title = map.AddChild("Title");
  AddText(title, {10, 20, 460, 60}, "Candy Harvest", 40, {0.36f, 0.16f, 0.28f, 1}, false);
  platform::Object& hint = map.AddChild("Hint");
  AddText(hint, {10, 76, 460, 34}, "Choose a level", 22, {0.36f, 0.16f, 0.28f, 1}, false);

  auto& list = map.AddComponent<LevelList>();
  const auto& levels = LevelTable::Levels();
  for (size_t i = 0; i < levels.size(); ++i) {
    // Five buttons to a row, filled left to right: index 7 gives column 2, row 1, so its box
    // starts at x 198, y 214.
    int column = static_cast<int>(i % 5), row = static_cast<int>(i / 5);
    // The steps of 88 and 54 exceed the button size by 4, which is the gap both ways. Fifty levels
    // make ten rows, the last ending at y 696.
    Box box{22.0f + column * 88.0f, 160.0f + row * 54.0f, 84, 50};
    // The name and label come from the table's own number, not from the index.
    std::string number = std::to_string(levels[i].Level);
    platform::Object& entry = AddButton(map, "Level" + number, box, "ButtonBlue", number);
    // Pushed in table order, so entries[i] is the button of levels[i].
    list.entries.push_back(&entry);
  }
}

void RegisterGameContent(platform::Runtime& runtime) {
  RegisterCandyTemplates();
  // Only hands over the builder; StartRound starts "MainGame" by its name, so that string must
  // match there.
  runtime.RegisterScreen("Map", BuildMapScreen);
  runtime.RegisterScreen("MainGame", BuildRoundScreen);
}

}  // namespace layouts
