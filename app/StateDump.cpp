// Writing the state object.
#include "app/StateDump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/JsonText.h"
#include "audio/SoundController.h"
#include "board/FirstRoundHand.h"
#include "board/GameControll.h"
#include "board/IdleHint.h"
#include "board/Keo.h"
#include "board/TapFeedback.h"
#include "menu/BuyControll.h"
#include "menu/BuyLook.h"
#include "menu/EntryStars.h"
#include "menu/LevelControll.h"
#include "menu/LevelShow.h"
#include "menu/MainMenu.h"
#include "menu/SavingNotice.h"
#include "misc/ReadTXT.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/services/AdvertSdk.h"
#include "platform/services/Leaderboard.h"
#include "platform/services/Pictures.h"
#include "platform/services/Services.h"
#include "platform/store/Preferences.h"
#include "platform/widgets/ScrollView.h"
#include "platform/world/BoxCollider.h"
#include "screens/PanelGameOver.h"
#include "screens/ResultStars.h"
#include "state/GameData.h"
#include "state/PlayerPrefsControll.h"

namespace {

using Json = nlohmann::ordered_json;  // keys stay in the order written, as readers of old dumps saw them

// Six significant digits, as the dump always gave: a whole value is written as an integer, so
// "3" stays "3" and 0.38f stays "0.38" rather than the float's full expansion.
Json Number(double value) {
  // JSON has no NaN or infinity, so such a value becomes null before the formatting and the
  // integer cast below can meet it.
  if (!std::isfinite(value)) return nullptr;
  char text[32];
  // The text round trip does the rounding. 0.1f arrives as 0.100000001490116, prints as "0.1" and
  // is read back as the double nearest 0.1, which the writer can print short. Whole values lose
  // digits past the sixth too: 1234567 prints as "1.23457e+06" and is dumped as 1234570.
  std::snprintf(text, sizeof text, "%.6g", value);
  double rounded = std::strtod(text, nullptr);
  // The test looks at the rounded value, so 2.9999999 is written as 3. The 1e15 bound must come
  // before the cast, because converting a double outside the range of long long is undefined;
  // larger whole values stay doubles.
  if (std::fabs(rounded) < 1e15 && rounded == std::floor(rounded)) return static_cast<long long>(rounded);
  return rounded;
}

// Both arms are spelled as Json because the conditional operator needs one common type.
Json TextOrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

Json Vector3(const platform::Vec3& v) { return Json::array({Number(v.x), Number(v.y), Number(v.z)}); }

// Null stands for an empty cell and for an object without a Keo. Board pushes that null like any
// other cell, so a gap keeps its place and later cells keep their column index.
Json Cell(platform::Object* piece) {
  Keo* keo = piece ? piece->GetComponent<Keo>() : nullptr;
  if (!keo) return nullptr;
  platform::Vec3 position = piece->WorldPosition();
  // Value-initialised, so that w and h are defined even for a piece that has no BoxCollider.
  platform::Bounds bounds{};
  if (auto* collider = piece->GetComponent<platform::BoxCollider>()) bounds = collider->WorldBounds();
  // row and col are what the piece itself holds, not its indexes in Keos; a reader can compare
  // them with the cell's place in the list. scale is the local x scale alone.
  return {{"row", keo->Row},
          {"col", keo->Column},
          {"kind", KindName(keo->NameCollection)},
          {"type", keo->type},
          {"name", piece->name},
          {"tag", piece->tag},
          {"x", Number(position.x)},
          {"y", Number(position.y)},
          {"w", Number(bounds.size.x)},
          {"h", Number(bounds.size.y)},
          {"scale", Number(piece->localScale.x)}};
}

Json Board(GameControll* controller) {
  // The emptiness test also guards Keos[0] in the return below, which would be out of range on a
  // grid without rows.
  if (!controller || controller->Keos.empty()) return nullptr;
  Json cells = Json::array();
  for (auto& row : controller->Keos) {
    Json line = Json::array();
    for (auto& cell : row) line.push_back(Cell(cell.Get()));
    cells.push_back(std::move(line));
  }
  // cols is the length of the first row only; the cells come from walking each row to its own end.
  return {{"rows", controller->Keos.size()}, {"cols", controller->Keos[0].size()}, {"cells", std::move(cells)}};
}

// Follows controller, panel and component in turn, and a null at any step gives an empty string,
// which Round turns into null through TextOrNull.
std::string ResultText(GameControll* controller) {
  platform::Object* panel = controller ? controller->PanelGameOver.Get() : nullptr;
  auto* result = panel ? panel->GetComponent<PanelGameOver>() : nullptr;
  return result ? result->Message() : std::string();
}

// Returns the first match in root order, or null. T appears in no parameter, so callers must name
// it, as in FindComponent<IdleHint>(runtime). Nothing is cached: each call walks the roots again,
// so a component from an earlier screen is not held on to.
template <class T>
T* FindComponent(platform::Runtime& runtime) {
  for (const auto& root : runtime.Roots())
    if (!root->Destroyed())
      if (T* found = root->GetComponentInChildren<T>()) return found;
  return nullptr;
}

// The result panel's stars: what the round has earned, 0 before the result step.
int Stars(platform::Runtime& runtime) {
  // No ResultStars in the scene and a component that has earned nothing both read as 0.
  ResultStars* stars = FindComponent<ResultStars>(runtime);
  return stars ? stars->Earned() : 0;
}

// The cells of the idle hint's group, or null while no hint pulses.
Json Hint(platform::Runtime& runtime) {
  IdleHint* hint = FindComponent<IdleHint>(runtime);
  // A scene without an IdleHint and a hint with an empty group give the same null, so readers need
  // only one test.
  if (!hint || hint->Cells().empty()) return nullptr;
  Json cells = Json::array();
  for (const BoardCell& cell : hint->Cells()) cells.push_back({{"row", cell.row}, {"col", cell.col}});
  return cells;
}

// False also covers a scene that has no FirstRoundHand at all.
bool Tutorial(platform::Runtime& runtime) {
  FirstRoundHand* hand = FindComponent<FirstRoundHand>(runtime);
  return hand && hand->Showing();
}

// Each floating word with its centre in canvas pixels.
Json Popups(platform::Runtime& runtime) {
  TapFeedback* feedback = FindComponent<TapFeedback>(runtime);
  // Created as an array up front, so a missing component or no floating words gives [] and not the
  // null that Hint uses.
  Json words = Json::array();
  if (feedback)
    for (const TapFeedback::Popup& popup : feedback->Showing())
      words.push_back({{"text", popup.text}, {"x", Number(popup.centre.x)}, {"y", Number(popup.centre.y)}});
  return words;
}

// The static fields are read whether or not a controller exists; the others fall back to false, 0
// or null without one. timeplay falls back to null and not 0, so that "no round" can be told from
// "no seconds left".
Json Round(GameControll* controller, platform::Runtime& runtime) {
  return {{"pending", GameControll::PendingScore()},
          {"click", controller && controller->AcceptsTaps()},
          {"NumKeo1", GameData::NumKeo1},
          {"NumKeo2", GameData::NumKeo2},
          {"rebuilds", controller ? controller->Rebuilds() : 0},
          {"effects", Keo::ExplosionsShowing()},
          {"timeplay", controller ? Json(controller->SecondsLeft()) : Json(nullptr)},
          {"isGameOver", GameControll::isGameOver},
          {"isPause", GameControll::isPause},
          {"result", TextOrNull(ResultText(controller))},
          {"advertShowing", platform::AdvertSdk::FullScreenShowing()},
          {"bannerShowing", platform::AdvertSdk::BannerShowing()},
          {"stars", Stars(runtime)},
          {"hint", Hint(runtime)},
          {"tutorial", Tutorial(runtime)},
          {"popups", Popups(runtime)}};
}

Json SpriteName(const platform::SpriteAsset* sprite) { return sprite ? Json(sprite->name) : Json(nullptr); }

// KeoCollection is a pointer and may be null; that gives the same empty array as a collection with
// no targets.
Json Collection() {
  Json targets = Json::array();
  if (GameData::KeoCollection)
    for (const auto& target : *GameData::KeoCollection)
      targets.push_back({{"kind", KindName(target.KeoCollection)}, {"Count", target.Count}});
  return targets;
}

// Reads static GameData members only, so it needs no controller and works on any screen.
// MissionType has two spellings here: a value other than SCORE is written as COLLECTION, so a new
// mission type would need its own case.
Json GameDataFields() {
  return {{"vecReset", Vector3(GameData::vecReset)},
          {"KeoScale", Vector3(GameData::KeoScale)},
          {"Name", GameData::Name},
          {"MaxRow", GameData::MaxRow},
          {"Score", GameData::Score},
          {"TimePlay", GameData::TimePlay},
          {"Level", GameData::Level},
          {"MissionType", GameData::MissionType == MISSIONTYPE::SCORE ? "SCORE" : "COLLECTION"},
          {"TargetScore", GameData::TargetScore},
          {"KeoCollection", Collection()},
          {"NumKeo1", GameData::NumKeo1},
          {"NumKeo2", GameData::NumKeo2},
          {"BaseScore", GameData::BaseScore},
          {"Gold", GameData::Gold},
          {"X2", GameData::X2},
          {"TimePlus", GameData::TimePlus},
          {"TypePlay", GameData::TypePlay},
          {"Mute", GameData::Mute},
          {"TestGame", GameData::TestGame},
          {"FirstStart", GameData::FirstStart},
          {"NextLevel", GameData::NextLevel},
          {"Keo1", SpriteName(GameData::Keo1)},
          {"Keo2", SpriteName(GameData::Keo2)}};
}

// Depth first, parent before children, which sets the order of the dumped lists. One vector is
// passed down the whole walk, and PressableButtons reuses it across roots, so this relies on
// GetComponents adding to `out` and not replacing its contents. The walk does not test whether
// objects are active; callers that care must do so.
template <class T>
void CollectAll(platform::Object& object, std::vector<T*>& out) {
  // Returning here skips the children as well, so nothing below a destroyed object is collected.
  if (object.Destroyed()) return;
  object.GetComponents(out);
  for (const auto& child : object.Children()) CollectAll(*child, out);
}

// A null object counts as not shown, which lets PanelName pass its references on unchecked.
bool Shown(const platform::Object* object) { return object && object->ActiveInHierarchy(); }

// The order of the tests is the priority when several panels are active at once: with both Shop
// and Menu active the answer is "Shop". "Loading" is what remains when none of the four is active.
std::string PanelName(const MainMenu& menu) {
  if (Shown(menu.Quit.Get())) return "Quit";
  if (Shown(menu.Shop.Get())) return "Shop";
  if (Shown(menu.worldMap.Get())) return "Map";
  if (Shown(menu.Menu.Get())) return "Menu";
  return "Loading";
}

// An entry's stars, from the saved progress, as its row shows them once its part of the map shows.
int EntryStarCount(const platform::Object& entry) {
  auto* stars = entry.GetComponent<EntryStars>();
  return stars ? stars->Count() : 0;
}

Json Entries(platform::Object& map) {
  std::vector<LevelControll*> entries;
  CollectAll(map, entries);
  Json list = Json::array();
  for (LevelControll* settings : entries) {
    platform::Object& entry = settings->GetObject();
    auto* show = entry.GetComponent<LevelShow>();
    // An object with a LevelControll but no LevelShow is left out, so the list can be shorter than
    // what CollectAll found, and an index in it is not a level number.
    if (!show) continue;
    // The name is built from the level number and not read from the object: level 7 gives
    // "Level7".
    list.push_back({{"level", settings->settings.Level},
                    {"name", "Level" + std::to_string(settings->settings.Level)},
                    {"locked", show->ShowsLocked()},
                    {"high", show->HighText()},
                    {"mission", show->MissionTexts()},
                    {"stars", EntryStarCount(entry)}});
  }
  return list;
}

// What an item says before a tap: whether the balance pays it (else its price is muted) and
// whether it is the boost bought (its tick).
void AddItemLook(Json& fields, const platform::Object& item) {
  // Writes into an object the caller has begun. The keys keep insertion order, so these two land
  // after the ones already there. Without a BuyLook both are false.
  auto* look = item.GetComponent<BuyLook>();
  fields["affordable"] = look && look->Affordable();
  fields["bought"] = look && look->Bought();
}

Json ShopItems(platform::Object& shop) {
  std::vector<BuyControll*> items;
  CollectAll(shop, items);
  Json list = Json::array();
  for (BuyControll* item : items) {
    // Items not created yet (the shop not opened since the screen loaded) are as they will open.
    auto* button = item->GetObject().GetComponent<platform::Button>();
    // Once created, the button's own state decides, and an item without a button counts as
    // unavailable. Before that the button is not consulted and the item is asked directly.
    bool available = item->Created() ? button && button->interactable : item->Available();
    platform::Text* info = item->info.Get();
    // info stays "" until the item is created, whatever its label holds by then.
    Json fields = {{"name", item->GetObject().name},
                   {"price", item->price},
                   {"time", item->time},
                   {"isX2", item->isX2},
                   {"available", available},
                   {"info", info && item->Created() ? info->text : ""}};
    AddItemLook(fields, item->GetObject());
    list.push_back(std::move(fields));
  }
  return list;
}

Json Menu(platform::Runtime& runtime) {
  MainMenu* menu = nullptr;
  // Looks at the roots themselves and not their children, unlike FindComponent, so MainMenu must
  // sit on a root object. The !menu test keeps the first one found while the loop runs on.
  for (const auto& root : runtime.Roots())
    if (!menu && !root->Destroyed()) menu = root->GetComponent<MainMenu>();
  if (!menu) return nullptr;
  platform::Scrollbar* bar = menu->scrollbar.Get();
  Json fields = {{"panel", PanelName(*menu)},
                 {"scroll", bar ? Number(bar->Value()) : Json(nullptr)},
                 {"gold", menu->txtMyGold ? menu->txtMyGold->text : ""},
                 {"mute", GameData::Mute}};
  SavingNotice* notice = FindComponent<SavingNotice>(runtime);
  platform::Object* card = notice ? notice->card.Get() : nullptr;
  platform::Text* words = notice ? notice->label.Get() : nullptr;
  // The && chain binds before the ?:, so the text is given only when the card exists, is active in
  // the hierarchy and has a label; otherwise notice is null.
  fields["notice"] = card && card->ActiveInHierarchy() && words ? Json(words->text) : Json(nullptr);
  // entries and shop are left out entirely when their object is missing, whereas scroll and notice
  // are present as null. Neither depends on the panel being open: a closed map or shop is still
  // listed.
  if (platform::Object* map = menu->worldMap.Get()) fields["entries"] = Entries(*map);
  if (platform::Object* shop = menu->Shop.Get()) fields["shop"] = ShopItems(*shop);
  return fields;
}

// The buttons a tap at their centre would press now.
std::vector<platform::Button*> PressableButtons(platform::Runtime& runtime) {
  std::vector<platform::Button*> buttons, pressable;
  for (const auto& root : runtime.Roots()) CollectAll(*root, buttons);
  for (platform::Button* button : buttons) {
    // A button must pass all three tests: interactable, enabled as a component, and on an object
    // whose parents are active too.
    if (!button->interactable || !button->Enabled() || !button->GetObject().ActiveInHierarchy()) continue;
    platform::Vec2 centre = button->CanvasBox().Center();
    // A centre exactly on the edge still counts. On a canvas 800 high, a button scrolled to y =
    // 830 is dropped even though it is active.
    if (centre.x < 0 || centre.y < 0 || centre.x > platform::kCanvasWidth || centre.y > platform::kCanvasHeight)
      continue;
    // The widget hit is often not the button but something inside it, such as its label, so the
    // loop climbs the parents looking for the button's object. If a panel outside the button
    // covers it, the climb starts from that panel, ends at null and the button is left out.
    const platform::Widget* hit = platform::Canvas::HitTest(centre);
    bool reached = false;
    for (const platform::Object* o = hit ? &hit->GetObject() : nullptr; o && !reached; o = o->Parent())
      reached = o == &button->GetObject();
    if (reached) pressable.push_back(button);
  }
  return pressable;
}

// Their names, and where each centre is (canvas pixels from the top left): what a player, or a
// program driving the window, would tap.
Json Buttons(const std::vector<platform::Button*>& buttons) {
  // Same order as the list given, and a name shared by two buttons appears twice.
  Json names = Json::array();
  for (platform::Button* button : buttons) names.push_back(button->GetObject().name);
  return names;
}

Json ButtonCentres(const std::vector<platform::Button*>& buttons) {
  // Keyed by name, so buttons that share one share an entry holding the last one's centre: two
  // pressable buttons called "Play" give two names in `buttons` but one centre here.
  Json centres = Json::object();
  for (platform::Button* button : buttons) {
    platform::Vec2 centre = button->CanvasBox().Center();
    centres[button->GetObject().name] = Json::array({Number(centre.x), Number(centre.y)});
  }
  return centres;
}

Json LeaderboardState() {
  // Starting from an array makes "no reports" read as [] and not null.
  Json reports = Json::array();
  for (const auto& report : platform::Leaderboard::Reports())
    reports.push_back({{"score", report.score}, {"board", report.board}});
  return {{"signedIn", platform::Leaderboard::SignedIn()}, {"reports", std::move(reports)}};
}

Json ScreenshotState(platform::Runtime& runtime) {
  // shown depends on finding the object by name, while the sizes depend on the ScreenShot picture.
  // The two are independent, so a size can be present when the panel is not.
  return {{"shown", runtime.Find("PanelScreenshot") != nullptr},
          {"width", GameData::ScreenShot ? GameData::ScreenShot->Width() : 0},
          {"height", GameData::ScreenShot ? GameData::ScreenShot->Height() : 0},
          {"saved", platform::Pictures::Saved()}};
}

Json ReaderState(platform::Runtime& runtime) {
  ReadTXT* reader = FindComponent<ReadTXT>(runtime);
  // Null means there is no reader in the scene; a reader with nothing in its list gives an empty
  // list instead.
  if (!reader) return nullptr;
  Json rows = Json::array();
  for (const auto& row : reader->List()) rows.push_back(Json(row));
  return {{"list", std::move(rows)}};
}

Json Services(platform::Runtime& runtime) {
  return {{"leaderboard", LeaderboardState()},
          {"links", platform::Services::LinkRequests()},
          {"screenshot", ScreenshotState(runtime)},
          {"readtxt", ReaderState(runtime)}};
}

Json Store() {
  // An explicit object, so that an empty store is written as {} and not null.
  Json values = Json::object();
  for (const auto& [key, value] : platform::Preferences::Store().Entries()) values[key] = value;
  return values;
}

Json Sounds(platform::RecordingAudio& sounds) {
  Json calls = Json::array();
  // TakeNew hands over the calls made since the last time, so each call appears in one dump only,
  // and calling this a second time for the same dump would find none of them.
  for (const platform::RecordingAudio::Call& call : sounds.TakeNew()) {
    // The controller may not exist yet or may not know the voice; both leave channel null, and the
    // call's own clip name is used instead.
    const char* channel = SoundController::Intance ? SoundController::Intance->ClipNameOfVoice(call.voice) : nullptr;
    Json one = Json::object();
    // The channel name wins over the clip name. With neither, the clip key is omitted. It is set
    // before "call" because keys keep the order of insertion.
    if (channel || !call.clip.empty()) one["clip"] = channel ? std::string(channel) : call.clip;
    one["call"] = call.action;
    calls.push_back(std::move(one));
  }
  return calls;
}

}  // namespace

std::string StateDump::Take() {
  GameControll* controller = GameControll::Current();
  // Computed once and used for both button fields below, so the names and the centres describe the
  // same set.
  std::vector<platform::Button*> pressable = PressableButtons(runtime_);
  // Most fields only read the game, but sounds and log consume what they report. A braced list is
  // evaluated left to right, so with log last, a line logged while the earlier fields are gathered
  // still belongs to this dump.
  Json state = {{"frame", platform::Time::FrameCount()},
                {"time", Number(platform::Time::NowSeconds())},
                {"screen", runtime_.ScreenName()},
                {"board", Board(controller)},
                {"round", Round(controller, runtime_)},
                {"GameData", GameDataFields()},
                {"menu", Menu(runtime_)},
                {"buttons", Buttons(pressable)},
                {"buttonCentres", ButtonCentres(pressable)},
                {"services", Services(runtime_)},
                {"store", Store()},
                {"sounds", Sounds(sounds_)},
                {"log", platform::Log::TakeNew()}};
  // Log lines, names and paths may hold bytes that are not UTF-8: JsonText makes each U+FFFD.
  return JsonText(state);
}
