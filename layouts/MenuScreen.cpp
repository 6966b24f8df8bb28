// The menu screen "Map": the services that live for the whole run, the loading panel, the main
// menu, the scrolling world map with one entry per level of the level table, the gold bar, the
// shop with its boosts, and the quit confirmation.
#include <cmath>
#include <numbers>

#include "audio/SoundController.h"
#include "generated/SoundClipFiles.h"
#include "layouts/Layouts.h"
#include "layouts/WidgetHelpers.h"
#include "menu/BuyControll.h"
#include "menu/BuyLook.h"
#include "menu/EntryStars.h"
#include "menu/FixScreen.h"
#include "menu/CoverCaption.h"
#include "menu/ItemLoading.h"
#include "menu/LevelCaption.h"
#include "menu/LevelControll.h"
#include "menu/LevelShow.h"
#include "menu/MainMenu.h"
#include "menu/MissionViewDown.h"
#include "menu/SavingNotice.h"
#include "menu/Shop.h"
#include "menu/ShowWith.h"
#include "platform/core/Runtime.h"
#include "platform/widgets/ScrollView.h"
#include "platform/world/Camera.h"
#include "platform/world/SpriteRenderer.h"
#include "services/Admanager2.h"
#include "state/GameStatics.h"
#include "state/LevelTable.h"

namespace layouts {
namespace {

using platform::Color;
using platform::Object;

GAME_STATIC(bool, menuTestModel, false);

const Color kInk{0.29f, 0.12f, 0.35f, 1};
const Color kWhite{1, 1, 1, 1};
const Color kVeil{0.12f, 0.05f, 0.16f, 0.6f};

// One tile of the map picture holds ten entries along its path.
constexpr int kEntriesPerTile = 10;
constexpr float kTileHeight = kCanvasH;  // a map picture is one canvas tall
constexpr float kBadgeSize = 76;
constexpr int kTilesPerSection = 10;
// Full-screen scenery (the map, the menu's backdrop) is soft: rasterised at half resolution it
// looks the same, four times faster.
constexpr float kMapDetail = 0.5f;
// Room above the first level (under the gold bar) and below the last one.
constexpr float kMapTopPixels = 110;
constexpr float kMapBottomPixels = 60;

const platform::SpriteAsset* Sprite(const char* name) { return platform::Assets::Sprite(name); }

// Where entry `slot` (0..9) of a tile sits: its badge's centre, in pixels within the tile.
platform::Vec2 EntryCentre(int slot) {
  return {240.0f + 140.0f * std::sin(static_cast<float>(slot) * std::numbers::pi_v<float> / 5.0f),
          40.0f + 80.0f * static_cast<float>(slot)};
}

// Menu buttons click as they act.
void PlayClick() {
  if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::CLICK);
}

template <class Method>
void Wire(Object& object, platform::Ref<MainMenu> menu, Method method) {
  object.GetComponent<platform::Button>()->AddListener([menu, method] {
    PlayClick();
    if (MainMenu* target = menu.Get()) (target->*method)();
  });
}

// --- Loading panel ---------------------------------------------------------------------

Object& AddLoading(platform::Runtime& runtime) {
  Object& panel = runtime.CreateObject("Loading");
  auto& backdrop = panel.AddComponent<platform::SpriteRenderer>();
  backdrop.sprite = Sprite("PanelLoading");
  backdrop.size = {2.4f, 4.0f};
  backdrop.sortingOrder = -10;
  backdrop.detail = 0.5f;
  Object& logo = panel.AddChild("Logo");
  AddImage(logo, {30, 130, 420, 200}, "Logo");
  AddText(logo.AddChild("Title"), {20, 62, 380, 80}, "Candy Harvest", 40, kWhite, true);
  // Three items circle side by side below the logo (world units: 200 canvas pixels each).
  for (int i = 0; i < 3; ++i) {
    Object& item = panel.AddChild("LoadingItem" + std::to_string(i));
    auto& sprite = item.AddComponent<platform::SpriteRenderer>();
    sprite.sprite = Sprite("LoadingItem");
    sprite.size = {0.28f, 0.28f};
    sprite.sortingOrder = 5;
    item.localPosition = {-0.6f + 0.6f * static_cast<float>(i), -0.45f, 0};
    item.AddComponent<ItemLoading>();
  }
  AddText(panel.AddChild("Caption"), {0, 650, kCanvasW, 50}, "Loading...", 30, kWhite, true);
  return panel;
}

// --- World map -------------------------------------------------------------------------

struct EntryArt {
  std::array<const platform::SpriteAsset*, kCandyKinds.size()> kinds;  // by KEOCOLLECTION
  const platform::SpriteAsset *locked, *open, *done;
};

Object& AddKindIcon(Object& card, const std::string& name, Box box, float countWidth, float fontPixels) {
  Object& icon = card.AddChild(name);
  AddImage(icon, box, nullptr).raycastTarget = false;
  AddText(icon.AddChild("Count"), {box.w + 1, 0, countWidth, box.h}, "", fontPixels, kInk, false,
          platform::TextAlign::Left);
  return icon;
}

// A completed level's stars, along the bottom rim of its badge, the middle one a little higher.
void AddEntryStars(Object& entry, const LevelSettings& level) {
  Object& row = entry.AddChild("Stars");
  Place(row.AddComponent<platform::Widget>(), {2, 53, 72, 26});
  auto& stars = entry.AddComponent<EntryStars>();
  stars.level = level;
  AddStarSlots(row, {{{0, 3, 23, 23}, {23, 0, 26, 26}, {49, 3, 23, 23}}}, stars.stars);
  // Shown by the entry's start step when the level has been completed.
  row.SetActive(false);
}

// An entry: badge with the number, and a small card beside it with the mission and the best.
void AddEntry(Object& tile, const LevelSettings& level, int slot, const EntryArt& art) {
  platform::Vec2 centre = EntryCentre(slot);
  Object& entry = tile.AddChild("Level" + std::to_string(level.Level));
  Box badge{centre.x - kBadgeSize / 2, centre.y - kBadgeSize / 2, kBadgeSize, kBadgeSize};
  auto& play = AddImage(entry, badge, nullptr);
  play.sprite = art.open;
  auto& button = Place(entry.AddComponent<platform::Button>(), badge);
  button.clickOnRelease = true;

  entry.AddComponent<LevelControll>().settings = level;

  // The number goes 9 px left and 15 px up of its anchor's centre: the anchor sits that much
  // right and down of the badge's centre, so the number lands in the middle of the badge.
  Object& anchor = entry.AddChild("NumberAnchor");
  Place(anchor.AddComponent<platform::Widget>(), {9, 15, kBadgeSize, kBadgeSize});
  auto& number = AddText(anchor.AddChild("txtLevel"), {-1, 3, 60, 40}, std::to_string(level.Level), 30, kWhite, true);

  // The card goes toward the middle of the screen.
  bool left = centre.x > 240;
  Object& card = entry.AddChild("Mission");
  AddImage(card, {left ? -132.0f : kBadgeSize + 8, 6, 124, 64}, "MissionBadge").raycastTarget = false;
  auto& target = AddText(card.AddChild("txtTarget"), {8, 3, 108, 38}, "", 14, kInk, false);
  // Two kinds share the card's width: each icon with room for a three-digit count beside it.
  Object& keo0 = AddKindIcon(card, "keo0", {18, 6, 32, 32}, 60, 17);
  Object& keo1 = AddKindIcon(card, "keo1", {4, 9, 26, 26}, 32, 15);
  Object& keo2 = AddKindIcon(card, "keo2", {63, 9, 26, 26}, 32, 15);
  AddImage(card.AddChild("Star"), {22, 41, 15, 15}, "Star").raycastTarget = false;
  AddText(card.AddChild("High"), {40, 39, 76, 19}, "-", 14, kInk, false, platform::TextAlign::Left);

  AddEntryStars(entry, level);

  auto& show = entry.AddComponent<LevelShow>();
  show.txtLevel = &number;
  show.txtTarget = &target;
  show.keo0 = keo0.GetComponent<platform::Image>();
  show.keo1 = keo1.GetComponent<platform::Image>();
  show.keo2 = keo2.GetComponent<platform::Image>();
  show.dau = art.kinds[static_cast<size_t>(KEOCOLLECTION::DAU)];
  show.dua = art.kinds[static_cast<size_t>(KEOCOLLECTION::DUA)];
  show.ot = art.kinds[static_cast<size_t>(KEOCOLLECTION::OT)];
  show.tao = art.kinds[static_cast<size_t>(KEOCOLLECTION::TAO)];
  show.hanh = art.kinds[static_cast<size_t>(KEOCOLLECTION::HANH)];
  show.ngo = art.kinds[static_cast<size_t>(KEOCOLLECTION::NGO)];
  show.playOn = art.open;
  show.playOff = art.locked;
  show.playDone = art.done;
  show.play = &play;
}

struct WorldMapParts {
  Object* panel;
  platform::Scrollbar* scrollbar;
};

WorldMapParts AddWorldMap(platform::Runtime& runtime, const platform::Ref<MainMenu>& menu) {
  Object& panel = runtime.CreateObject("WorldMap");
  const auto& levels = LevelTable::Levels();
  int tiles = std::max(1, static_cast<int>((levels.size() + kEntriesPerTile - 1) / kEntriesPerTile));
  auto& view = Place(panel.AddComponent<platform::ScrollView>(), kWholeCanvas);
  float tilesHeight = static_cast<float>(tiles) * kTileHeight;
  view.contentHeight = kMapTopPixels + tilesHeight + kMapBottomPixels;

  EntryArt art{{}, Sprite("EntryLocked"), Sprite("EntryOpen"), Sprite("EntryDone")};
  for (const CandyKind& kind : kCandyKinds) art.kinds[static_cast<size_t>(kind.kind)] = Sprite(kind.sprite);
  Object& content = panel.AddChild("Content");
  Place(content.AddComponent<platform::Widget>(), {0, 0, kCanvasW, view.contentHeight});
  // Above the first tile, the bottom of that same tile continues the path upward (tiles join in
  // any order; the fill shows only the picture's lower part, and the picture is rasterised once
  // for both); below the last tile the next one begins.
  Object& top = content.AddChild("MapTop");
  Place(top.AddComponent<platform::Widget>(), {0, 0, kCanvasW, kMapTopPixels});
  auto& cap = AddImage(top.AddChild("Picture"), {0, kMapTopPixels - kTileHeight, kCanvasW, kTileHeight}, "MapTileA");
  cap.SetFillAmount(kMapTopPixels / kTileHeight);
  cap.detail = kMapDetail;
  // Tiles come in sections of ten (a hundred levels): a long table costs a frame little more
  // than a short one, since a hidden section hides its tiles from every walk of the tree.
  view.pageDepth = 2;
  for (int first = 0; first < tiles; first += kTilesPerSection) {
    int count = std::min(kTilesPerSection, tiles - first);
    Object& section = content.AddChild("Section" + std::to_string(first / kTilesPerSection));
    float sectionTop = kMapTopPixels + static_cast<float>(first) * kTileHeight;
    Place(section.AddComponent<platform::Widget>(), {0, sectionTop, kCanvasW, static_cast<float>(count) * kTileHeight});
    for (int t = first; t < first + count; ++t) {
      Object& tile = section.AddChild("Tile" + std::to_string(t));
      AddImage(tile, {0, static_cast<float>(t - first) * kTileHeight, kCanvasW, kTileHeight},
               t % 2 == 0 ? "MapTileA" : "MapTileB")
          .detail = kMapDetail;
      for (int slot = 0; slot < kEntriesPerTile; ++slot) {
        size_t index = static_cast<size_t>(t * kEntriesPerTile + slot);
        if (index < levels.size()) AddEntry(tile, levels[index], slot, art);
      }
      // The scroll view shows the tiles near the viewport; the rest wait, not even created.
      tile.SetActive(false);
    }
    section.SetActive(false);
  }
  Object& bottom = content.AddChild("MapBottom");
  AddImage(bottom, {0, kMapTopPixels + tilesHeight, kCanvasW, kTileHeight}, tiles % 2 == 0 ? "MapTileA" : "MapTileB")
      .detail = kMapDetail;
  bottom.SetActive(false);
  view.content = &content;

  Object& bar = panel.AddChild("Scrollbar");
  auto& scrollbar = Place(bar.AddComponent<platform::Scrollbar>(), {466, 96, 8, 600});
  scrollbar.handleShare = std::min(1.0f, kCanvasH / view.contentHeight);
  scrollbar.trackColor = {0.29f, 0.12f, 0.35f, 0.25f};
  scrollbar.handleColor = {1, 1, 1, 0.9f};
  view.scrollbar = &scrollbar;

  // The hint is also a button: a tap glides one screen further down.
  Object& hint = panel.AddChild("ScrollHint");
  auto& down = AddImage(hint, {406, 724, 56, 56}, "ArrowDown");
  Place(hint.AddComponent<platform::Button>(), {406, 724, 56, 56});
  platform::Ref<platform::ScrollView> viewRef(&view);
  hint.GetComponent<platform::Button>()->AddListener([viewRef] {
    PlayClick();
    if (platform::ScrollView* list = viewRef.Get()) list->Glide(list->h * 0.9f);
  });
  auto& viewDown = panel.AddComponent<MissionViewDown>();
  viewDown.scrollbar = &scrollbar;
  viewDown.down = &down;

  Object& back = panel.AddChild("MapBack");
  AddImage(back, {404, 12, 64, 64}, "ButtonClose");
  Place(back.AddComponent<platform::Button>(), {404, 12, 64, 64});
  Wire(back, menu, &MainMenu::GoMenu);
  return {&panel, &scrollbar};
}

// --- Main menu, gold bar -----------------------------------------------------------------

struct MenuParts {
  Object* panel;
  Object* play;
  Object* sound;
  Object* freeGold;
};

MenuParts AddMenu(platform::Runtime& runtime, const platform::Ref<MainMenu>& menu) {
  Object& panel = runtime.CreateObject("Menu");
  AddImage(panel, kWholeCanvas, "MenuBackground").detail = kMapDetail;
  Object& logo = panel.AddChild("Logo");
  AddImage(logo, {30, 120, 420, 200}, "Logo");
  AddText(logo.AddChild("Title"), {20, 62, 380, 80}, "Candy Harvest", 40, kWhite, true);
  Object& play = AddButton(panel, "Play", {110, 430, 260, 110}, "ButtonPlayBig", "Play");
  play.FindChild("Label")->GetComponent<platform::Text>()->outline = true;
  Wire(play, menu, &MainMenu::GoMap);
  Object& sound = panel.AddChild("Sound");
  AddImage(sound, {36, 680, 80, 80}, "SoundOn");
  Place(sound.AddComponent<platform::Button>(), {36, 680, 80, 80});
  Wire(sound, menu, &MainMenu::soundClick);
  Object& freeGold = panel.AddChild("FreeGold");
  AddImage(freeGold, {348, 672, 96, 96}, "ButtonFreeGold");
  Place(freeGold.AddComponent<platform::Button>(), {348, 672, 96, 96});
  Wire(freeGold, menu, &MainMenu::FreeGold);
  AddServiceButtons(panel);
  return {&panel, &play, &sound, &freeGold};
}

platform::Text& AddGoldBar(Object& bar) {
  AddImage(bar, {12, 14, 150, 56}, "MissionBadge").raycastTarget = false;
  AddImage(bar.AddChild("Coin"), {4, 2, 52, 52}, "Coin").raycastTarget = false;
  return AddText(bar.AddChild("txtMyGold"), {62, 4, 80, 48}, "0", 30, kInk, false, platform::TextAlign::Left);
}

// Beside the gold bar, clear of the map's close button: said only when progress is not kept.
void AddSavingNotice(platform::Runtime& runtime) {
  Object& notice = runtime.CreateObject("SavingNotice");
  Object& card = notice.AddChild("Card");
  AddImage(card, {170, 14, 226, 56}, "MissionBadge").raycastTarget = false;
  auto& text = AddText(card.AddChild("Text"), {8, 5, 210, 46}, "", 13, kInk, false);
  auto& component = notice.AddComponent<SavingNotice>();
  component.card = &card;
  component.label = &text;
}

// --- Shop --------------------------------------------------------------------------------

struct ShopItem {
  const char* name;
  const char* icon;
  const char* title;
  const char* detail;
  bool isX2;
  int32_t time;
  int32_t price;
};

// Prices against the 5 gold of a first run: the doubler and the short boost are affordable
// together, the long boost is not until then.
constexpr ShopItem kShopItems[] = {
    {"BuyX2", "ItemX2", "Score x2", "Double points", true, 0, 3},
    {"BuyTime10", "ItemTime", "+10 seconds", "A little more time", false, 10, 2},
    {"BuyTime25", "ItemTime", "+25 seconds", "Much more time", false, 25, 6},
};

void AddShopItem(Object& card, const ShopItem& item, float top) {
  Object& row = card.AddChild(std::string("Row") + item.name);
  AddImage(row, {30, top, 380, 100}, "ShopItemCard");
  AddImage(row.AddChild("Icon"), {10, 10, 80, 80}, item.icon).raycastTarget = false;
  AddText(row.AddChild("Title"), {100, 10, 152, 34}, item.title, 21, kInk, false, platform::TextAlign::Left);
  auto& detail = AddText(row.AddChild("Detail"), {100, 42, 170, 24}, item.detail, 14, kInk, false,
                         platform::TextAlign::Left);
  auto& info = AddText(row.AddChild("info"), {100, 68, 276, 24}, "", 13, {0.85f, 0.15f, 0.25f, 1}, false,
                       platform::TextAlign::Left);
  // Room for the longest refusal, "Cannot save (another copy): not bought".
  info.bold = false;

  Object& buyObject = row.AddChild(item.name);
  Box box{254, 22, 116, 52};  // over the card's price pill
  auto& buy = AddImage(buyObject, box, "ButtonGreen");
  Place(buyObject.AddComponent<platform::Button>(), box);
  AddImage(buyObject.AddChild("Coin"), {12, 9, 30, 30}, "Coin").raycastTarget = false;
  auto& price = AddText(buyObject.AddChild("txtPrice"), {44, 4, 60, 40}, "", 26, kWhite, true);

  auto& controll = buyObject.AddComponent<BuyControll>();
  controll.isX2 = item.isX2;
  controll.time = item.time;
  controll.price = item.price;
  controll.buy = &buy;
  controll.buyOn = Sprite("ButtonGreen");
  controll.buyOff = Sprite("ButtonGrey");
  controll.txtPrice = &price;
  controll.info = &info;

  // A tick on the icon's corner once bought; a time item's detail tells the round's time.
  Object& tick = row.AddChild("Bought");
  AddImage(tick, {62, 56, 36, 36}, "Tick").raycastTarget = false;
  tick.SetActive(false);
  auto& look = buyObject.AddComponent<BuyLook>();
  look.tick = &tick;
  if (!item.isX2) look.roundTime = &detail;
}

Object& AddShop(platform::Runtime& runtime) {
  Object& panel = runtime.CreateObject("Shop");
  AddImage(panel, kWholeCanvas, nullptr, kVeil);
  Object& card = panel.AddChild("Card");
  AddImage(card, {20, 92, 440, 620}, "PanelShop");
  Object& title = card.AddChild("Title");
  AddText(title, {0, 14, 440, 56}, "Level", 34, kWhite, true);
  AddText(card.AddChild("Hint"), {0, 76, 440, 20}, "Boosts for this round", 15, kInk, false);
  // The goal, between the boosts and the play button.
  Object& goal = card.AddChild("Goal");
  Place(goal.AddComponent<platform::Widget>(), {0, 420, 440, 50});
  auto& goalText = AddText(goal.AddChild("Target"), {20, 3, 400, 44}, "", 22, kInk, false);
  auto& collectText = AddText(goal.AddChild("Collect"), {20, 3, 214, 44}, "Collect", 22, kInk, false,
                              platform::TextAlign::Right);
  auto& caption = title.AddComponent<LevelCaption>();
  caption.label = title.GetComponent<platform::Text>();
  caption.goal = &goalText;
  caption.collect = &collectText;
  for (int i = 0; i < 2; ++i) {
    Object& kind = goal.AddChild("GoalKind" + std::to_string(i));
    auto& icon = AddImage(kind, {246.0f + 84.0f * static_cast<float>(i), 3, 44, 44}, nullptr);
    icon.raycastTarget = false;
    AddText(kind.AddChild("Count"), {44, 4, 36, 36}, "", 20, kInk, false, platform::TextAlign::Left);
    caption.kinds[i] = &icon;
  }
  float top = 96;
  for (const ShopItem& item : kShopItems) {
    AddShopItem(card, item, top);
    top += 108;
  }
  Object& play = AddButton(card, "ShopPlay", {90, 482, 260, 110}, "ButtonPlayBig", "Play");
  play.FindChild("Label")->GetComponent<platform::Text>()->outline = true;
  Object& close = card.AddChild("ShopClose");
  AddImage(close, {374, 12, 54, 54}, "ButtonClose");
  Place(close.AddComponent<platform::Button>(), {374, 12, 54, 54});
  platform::ObjectRef shopRef(&panel);
  close.GetComponent<platform::Button>()->AddListener([shopRef] {
    PlayClick();
    if (Object* shop = shopRef.Get()) shop->SetActive(false);
  });

  auto& shop = panel.AddComponent<Shop>();
  shop.playButton = play.GetComponent<platform::Button>();
  panel.SetActive(false);
  return panel;
}

// Shown from the shop's play button until the round screen takes over; it swallows every
// press. A root of its own, over the gold bar, so that it dims everything; its caption stands
// below the card, clear of the boosts and the play button.
void AddShopCover(platform::Runtime& runtime, Object& shop) {
  Object& gray = runtime.CreateObject("panelGray");
  AddImage(gray, kWholeCanvas, nullptr, {0.22f, 0.2f, 0.26f, 0.8f});
  auto& caption = gray.AddComponent<CoverCaption>();
  caption.caption = &AddText(gray.AddChild("Caption"), {0, 716, kCanvasW, 70}, "Loading...", 36, kWhite, true);
  caption.shop = &shop;
  gray.SetActive(false);
  shop.GetComponent<Shop>()->panelGray = &gray;
}

// --- Quit confirmation ---------------------------------------------------------------------

struct QuitParts {
  Object* panel;
  platform::Button* yes;
  platform::Button* no;
};

QuitParts AddQuit(platform::Runtime& runtime) {
  Object& panel = runtime.CreateObject("Quit");
  AddImage(panel, kWholeCanvas, nullptr, kVeil);
  Object& card = panel.AddChild("Card");
  AddImage(card, {40, 270, 400, 260}, "PanelQuit");
  AddText(card.AddChild("Title"), {0, 14, 400, 56}, "Quit", 30, kWhite, true);
  AddText(card.AddChild("Question"), {20, 80, 360, 60}, "Leave Candy Harvest?", 26, kInk, false);
  Object& yes = AddButton(card, "Yes", {30, 160, 160, 66}, "ButtonRed", "Yes");
  Object& no = AddButton(card, "No", {210, 160, 160, 66}, "ButtonGreen", "No");
  panel.SetActive(false);
  return {&panel, yes.GetComponent<platform::Button>(), no.GetComponent<platform::Button>()};
}

}  // namespace

// The sound controller's clip fields, in the order of its CLIP values (and of the generator's
// clip table).
constexpr const platform::ClipAsset* SoundController::*kClipFields[] = {
    &SoundController::MainMenuMorning, &SoundController::MainMenuNight, &SoundController::BackGroundMorning,
    &SoundController::BackGroundNight, &SoundController::Click,         &SoundController::Eat,
    &SoundController::Combo,           &SoundController::Clear,         &SoundController::Seven,
    &SoundController::Win,             &SoundController::Fail};
static_assert(std::size(kClipFields) == kSoundClipFiles.size(), "a clip of the generator without a field, or the reverse");

void AddServices(platform::Runtime& runtime) {
  platform::Object& services = runtime.CreateObject("Services");
  auto& sound = services.AddComponent<SoundController>();
  for (size_t clip = 0; clip < kSoundClipFiles.size(); ++clip)
    sound.*kClipFields[clip] = platform::Assets::Clip(kSoundClipFiles[clip]);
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
  platform::Camera::Main().center = {0, 0};  // the round's camera follows its board
  AddServices(runtime);
  AddDiagnostics(runtime);
  // The controller comes first: its creation step sets the test switch and restores the gold
  // before any entry decides its lock.
  Object& controller = runtime.CreateObject("MainMenu");
  auto& menu = controller.AddComponent<MainMenu>();
  controller.AddComponent<FixScreen>();
  platform::Ref<MainMenu> menuRef(&menu);

  // Tree order is drawing order: the shop, the gold and the quit question come over the panels.
  Object& loading = AddLoading(runtime);
  WorldMapParts map = AddWorldMap(runtime, menuRef);
  map.panel->SetActive(false);
  MenuParts parts = AddMenu(runtime, menuRef);
  parts.panel->SetActive(false);
  Object& shop = AddShop(runtime);
  std::vector<LevelControll*> entries;
  map.panel->GetComponentsInChildren(entries);
  for (LevelControll* settings : entries) settings->panelShop = &shop;
  Object& goldBar = runtime.CreateObject("GoldBar");
  platform::Text& gold = AddGoldBar(goldBar);
  auto& showGold = controller.AddComponent<ShowWith>();
  showGold.target = &goldBar;
  showGold.panels = {parts.panel, map.panel};
  AddSavingNotice(runtime);
  AddShopCover(runtime, shop);
  QuitParts quit = AddQuit(runtime);

  menu.loading = &loading;
  menu.worldMap = map.panel;
  menu.scrollbar = map.scrollbar;
  menu.Menu = parts.panel;
  menu.Shop = &shop;
  menu.Play = parts.play;
  menu.Quit = quit.panel;
  menu.yes = quit.yes;
  menu.no = quit.no;
  menu.TestModel = menuTestModel;
  menu.Sound = parts.sound;
  menu.soundOn = Sprite("SoundOn");
  menu.soundOff = Sprite("SoundOff");
  menu.txtMyGold = &gold;
  menu.freeGold = parts.freeGold->GetComponent<platform::Button>();
}

void SetMenuTestModel(bool unlockAll) { menuTestModel = unlockAll; }

void RegisterGameContent(platform::Runtime& runtime) {
  RegisterCandyTemplates();
  runtime.RegisterScreen("Map", BuildMapScreen);
  runtime.RegisterScreen("MainGame", BuildRoundScreen);
}

}  // namespace layouts
