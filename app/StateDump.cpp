// Writing the state object.
#include "app/StateDump.h"

#include <cmath>
#include <cstdio>

#include "audio/SoundController.h"
#include "board/GameControll.h"
#include "board/FirstRoundHand.h"
#include "board/IdleHint.h"
#include "board/Keo.h"
#include "board/TapFeedback.h"
#include "menu/BuyControll.h"
#include "menu/BuyLook.h"
#include "menu/EntryStars.h"
#include "menu/LevelControll.h"
#include "menu/LevelShow.h"
#include "menu/MainMenu.h"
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

// A small JSON writer: commas go in wherever a value follows another.
class Json {
 public:
  std::string out;
  void Raw(const char* text) { Comma(); out += text; }
  void String(const std::string& text) {
    Comma();
    out += '"';
    for (char c : text) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
          } else {
            out += c;
          }
      }
    }
    out += '"';
  }
  void Number(double value) {
    if (!std::isfinite(value)) return Raw("null");
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    Raw(text);
  }
  void Int(long long value) { Raw(std::to_string(value).c_str()); }
  void Bool(bool value) { Raw(value ? "true" : "false"); }
  void Key(const char* key) {
    String(key);
    out += ':';
  }
  void Open(char bracket) {
    Comma();
    out += bracket;
  }
  void Close(char bracket) { out += bracket; }

 private:
  void Comma() {
    if (!out.empty() && out.back() != '{' && out.back() != '[' && out.back() != ':') out += ',';
  }
};

void WriteCell(Json& json, platform::Object* piece) {
  Keo* keo = piece ? piece->GetComponent<Keo>() : nullptr;
  if (!keo) {
    json.Raw("null");
    return;
  }
  json.Open('{');
  json.Key("row"); json.Int(keo->Row);
  json.Key("col"); json.Int(keo->Column);
  json.Key("kind"); json.String(KindName(keo->NameCollection));
  json.Key("type"); json.String(keo->type);
  json.Key("name"); json.String(piece->name);
  json.Key("tag"); json.String(piece->tag);
  platform::Vec3 position = piece->WorldPosition();
  json.Key("x"); json.Number(position.x);
  json.Key("y"); json.Number(position.y);
  platform::Bounds bounds{};
  if (auto* collider = piece->GetComponent<platform::BoxCollider>()) bounds = collider->WorldBounds();
  json.Key("w"); json.Number(bounds.size.x);
  json.Key("h"); json.Number(bounds.size.y);
  json.Key("scale"); json.Number(piece->localScale.x);
  json.Close('}');
}

void WriteBoard(Json& json, GameControll* controller) {
  json.Key("board");
  if (!controller || controller->Keos.empty()) {
    json.Raw("null");
    return;
  }
  json.Open('{');
  json.Key("rows"); json.Int(static_cast<long long>(controller->Keos.size()));
  json.Key("cols"); json.Int(static_cast<long long>(controller->Keos[0].size()));
  json.Key("cells");
  json.Open('[');
  for (auto& row : controller->Keos) {
    json.Open('[');
    for (auto& cell : row) WriteCell(json, cell.Get());
    json.Close(']');
  }
  json.Close(']');
  json.Close('}');
}

std::string ResultText(GameControll* controller) {
  platform::Object* panel = controller ? controller->PanelGameOver.Get() : nullptr;
  auto* result = panel ? panel->GetComponent<PanelGameOver>() : nullptr;
  return result ? result->Message() : std::string();
}

template <class T>
T* FindComponent(platform::Runtime& runtime) {
  for (const auto& root : runtime.Roots())
    if (!root->Destroyed())
      if (T* found = root->GetComponentInChildren<T>()) return found;
  return nullptr;
}

// The result panel's stars: what the round has earned, 0 before the result step.
void WriteStars(Json& json, platform::Runtime& runtime) {
  ResultStars* stars = FindComponent<ResultStars>(runtime);
  json.Key("stars"); json.Int(stars ? stars->Earned() : 0);
}

// The cells of the idle hint's group, or null while no hint pulses.
void WriteHint(Json& json, platform::Runtime& runtime) {
  IdleHint* hint = FindComponent<IdleHint>(runtime);
  json.Key("hint");
  if (!hint || hint->Cells().empty()) return json.Raw("null");
  json.Open('[');
  for (const BoardCell& cell : hint->Cells()) {
    json.Open('{');
    json.Key("row"); json.Int(cell.row);
    json.Key("col"); json.Int(cell.col);
    json.Close('}');
  }
  json.Close(']');
}

void WriteTutorial(Json& json, platform::Runtime& runtime) {
  FirstRoundHand* hand = FindComponent<FirstRoundHand>(runtime);
  json.Key("tutorial"); json.Bool(hand && hand->Showing());
}

// Each floating word with its centre in canvas pixels.
void WritePopups(Json& json, platform::Runtime& runtime) {
  TapFeedback* feedback = FindComponent<TapFeedback>(runtime);
  json.Key("popups");
  json.Open('[');
  if (feedback)
    for (const TapFeedback::Popup& popup : feedback->Showing()) {
      json.Open('{');
      json.Key("text"); json.String(popup.text);
      json.Key("x"); json.Number(popup.centre.x);
      json.Key("y"); json.Number(popup.centre.y);
      json.Close('}');
    }
  json.Close(']');
}

void WriteRound(Json& json, GameControll* controller, platform::Runtime& runtime) {
  json.Key("round");
  json.Open('{');
  json.Key("pending"); json.Int(GameControll::PendingScore());
  json.Key("click"); json.Bool(controller && controller->AcceptsTaps());
  json.Key("NumKeo1"); json.Int(GameData::NumKeo1);
  json.Key("NumKeo2"); json.Int(GameData::NumKeo2);
  json.Key("rebuilds"); json.Int(controller ? controller->Rebuilds() : 0);
  json.Key("effects"); json.Int(Keo::ExplosionsShowing());
  json.Key("timeplay");
  if (controller) json.Int(controller->SecondsLeft()); else json.Raw("null");
  json.Key("isGameOver"); json.Bool(GameControll::isGameOver);
  json.Key("isPause"); json.Bool(GameControll::isPause);
  json.Key("result");
  std::string result = ResultText(controller);
  if (result.empty()) json.Raw("null"); else json.String(result);
  json.Key("advertShowing"); json.Bool(platform::AdvertSdk::FullScreenShowing());
  json.Key("bannerShowing"); json.Bool(platform::AdvertSdk::BannerShowing());
  WriteStars(json, runtime);
  WriteHint(json, runtime);
  WriteTutorial(json, runtime);
  WritePopups(json, runtime);
  json.Close('}');
}

void WriteGameData(Json& json) {
  json.Key("GameData");
  json.Open('{');
  json.Key("vecReset");
  json.Open('[');
  for (float v : {GameData::vecReset.x, GameData::vecReset.y, GameData::vecReset.z}) { json.Number(v); }
  json.Close(']');
  json.Key("KeoScale");
  json.Open('[');
  for (float v : {GameData::KeoScale.x, GameData::KeoScale.y, GameData::KeoScale.z}) { json.Number(v); }
  json.Close(']');
  json.Key("Name"); json.String(GameData::Name);
  json.Key("MaxRow"); json.Int(GameData::MaxRow);
  json.Key("Score"); json.Int(GameData::Score);
  json.Key("TimePlay"); json.Int(GameData::TimePlay);
  json.Key("Level"); json.Int(GameData::Level);
  json.Key("MissionType"); json.String(GameData::MissionType == MISSIONTYPE::SCORE ? "SCORE" : "COLLECTION");
  json.Key("TargetScore"); json.Int(GameData::TargetScore);
  json.Key("KeoCollection");
  json.Open('[');
  if (GameData::KeoCollection)
    for (const auto& target : *GameData::KeoCollection) {
      json.Open('{');
      json.Key("kind"); json.String(KindName(target.KeoCollection));
      json.Key("Count"); json.Int(target.Count);
      json.Close('}');
    }
  json.Close(']');
  json.Key("NumKeo1"); json.Int(GameData::NumKeo1);
  json.Key("NumKeo2"); json.Int(GameData::NumKeo2);
  json.Key("BaseScore"); json.Int(GameData::BaseScore);
  json.Key("Gold"); json.Int(GameData::Gold);
  json.Key("X2"); json.Bool(GameData::X2);
  json.Key("TimePlus"); json.Int(GameData::TimePlus);
  json.Key("TypePlay"); json.Int(GameData::TypePlay);
  json.Key("Mute"); json.Bool(GameData::Mute);
  json.Key("TestGame"); json.Bool(GameData::TestGame);
  json.Key("FirstStart"); json.Bool(GameData::FirstStart);
  json.Key("NextLevel"); json.Bool(GameData::NextLevel);
  for (auto [key, sprite] : {std::pair{"Keo1", GameData::Keo1}, std::pair{"Keo2", GameData::Keo2}}) {
    json.Key(key);
    if (sprite) json.String(sprite->name); else json.Raw("null");
  }
  json.Close('}');
}

template <class T>
void CollectAll(platform::Object& object, std::vector<T*>& out) {
  if (object.Destroyed()) return;
  object.GetComponents(out);
  for (const auto& child : object.Children()) CollectAll(*child, out);
}

bool Shown(const platform::Object* object) { return object && object->ActiveInHierarchy(); }

std::string PanelName(const MainMenu& menu) {
  if (Shown(menu.Quit.Get())) return "Quit";
  if (Shown(menu.Shop.Get())) return "Shop";
  if (Shown(menu.worldMap.Get())) return "Map";
  if (Shown(menu.Menu.Get())) return "Menu";
  return "Loading";
}

// An entry's stars, from the saved progress, as its row shows them once its part of the map shows.
void WriteEntryStars(Json& json, const platform::Object& entry) {
  auto* stars = entry.GetComponent<EntryStars>();
  json.Key("stars"); json.Int(stars ? stars->Count() : 0);
}

void WriteEntries(Json& json, platform::Object& map) {
  std::vector<LevelControll*> entries;
  CollectAll(map, entries);
  json.Key("entries");
  json.Open('[');
  for (LevelControll* settings : entries) {
    platform::Object& entry = settings->GetObject();
    auto* show = entry.GetComponent<LevelShow>();
    if (!show) continue;
    json.Open('{');
    json.Key("level"); json.Int(settings->Level);
    json.Key("name"); json.String("Level" + std::to_string(settings->Level));
    json.Key("locked"); json.Bool(show->ShowsLocked());
    json.Key("high"); json.String(show->HighText());
    json.Key("mission");
    json.Open('[');
    for (const std::string& text : show->MissionTexts()) json.String(text);
    json.Close(']');
    WriteEntryStars(json, entry);
    json.Close('}');
  }
  json.Close(']');
}

// What an item says before a tap: whether the balance pays it (else its price is muted) and
// whether it is the boost bought (its tick).
void WriteItemLook(Json& json, const platform::Object& item) {
  auto* look = item.GetComponent<BuyLook>();
  json.Key("affordable"); json.Bool(look && look->Affordable());
  json.Key("bought"); json.Bool(look && look->Bought());
}

void WriteShop(Json& json, platform::Object& shop) {
  std::vector<BuyControll*> items;
  CollectAll(shop, items);
  json.Key("shop");
  json.Open('[');
  for (BuyControll* item : items) {
    // Items not created yet (the shop not opened since the screen loaded) are as they will open.
    auto* button = item->GetObject().GetComponent<platform::Button>();
    bool available = item->Created() ? button && button->interactable : item->Available();
    platform::Text* info = item->info.Get();
    json.Open('{');
    json.Key("name"); json.String(item->GetObject().name);
    json.Key("price"); json.Int(item->price);
    json.Key("time"); json.Int(item->time);
    json.Key("isX2"); json.Bool(item->isX2);
    json.Key("available"); json.Bool(available);
    json.Key("info"); json.String(info && item->Created() ? info->text : "");
    WriteItemLook(json, item->GetObject());
    json.Close('}');
  }
  json.Close(']');
}

void WriteMenu(Json& json, platform::Runtime& runtime) {
  json.Key("menu");
  MainMenu* menu = nullptr;
  for (const auto& root : runtime.Roots())
    if (!menu && !root->Destroyed()) menu = root->GetComponent<MainMenu>();
  if (!menu) {
    json.Raw("null");
    return;
  }
  json.Open('{');
  json.Key("panel"); json.String(PanelName(*menu));
  json.Key("scroll");
  if (platform::Scrollbar* bar = menu->scrollbar.Get()) json.Number(bar->Value()); else json.Raw("null");
  json.Key("gold"); json.String(menu->txtMyGold ? menu->txtMyGold->text : "");
  json.Key("mute"); json.Bool(GameData::Mute);
  if (platform::Object* map = menu->worldMap.Get()) WriteEntries(json, *map);
  if (platform::Object* shop = menu->Shop.Get()) WriteShop(json, *shop);
  json.Close('}');
}

// The buttons a tap at their centre would press now.
std::vector<platform::Button*> PressableButtons(platform::Runtime& runtime) {
  std::vector<platform::Button*> buttons, pressable;
  for (const auto& root : runtime.Roots()) CollectAll(*root, buttons);
  for (platform::Button* button : buttons) {
    if (!button->interactable || !button->Enabled() || !button->GetObject().ActiveInHierarchy()) continue;
    platform::Vec2 centre = button->CanvasBox().Center();
    if (centre.x < 0 || centre.y < 0 || centre.x > platform::kCanvasWidth || centre.y > platform::kCanvasHeight)
      continue;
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
void WriteButtons(Json& json, platform::Runtime& runtime) {
  std::vector<platform::Button*> buttons = PressableButtons(runtime);
  json.Key("buttons");
  json.Open('[');
  for (platform::Button* button : buttons) json.String(button->GetObject().name);
  json.Close(']');
  json.Key("buttonCentres");
  json.Open('{');
  for (platform::Button* button : buttons) {
    platform::Vec2 centre = button->CanvasBox().Center();
    json.Key(button->GetObject().name.c_str());
    json.Open('[');
    json.Number(centre.x);
    json.Number(centre.y);
    json.Close(']');
  }
  json.Close('}');
}

void WriteServices(Json& json, platform::Runtime& runtime) {
  json.Key("services");
  json.Open('{');
  json.Key("leaderboard");
  json.Open('{');
  json.Key("signedIn"); json.Bool(platform::Leaderboard::SignedIn());
  json.Key("reports");
  json.Open('[');
  for (const auto& report : platform::Leaderboard::Reports()) {
    json.Open('{');
    json.Key("score"); json.Int(report.score);
    json.Key("board"); json.String(report.board);
    json.Close('}');
  }
  json.Close(']');
  json.Close('}');
  json.Key("links");
  json.Open('[');
  for (const std::string& link : platform::Services::LinkRequests()) json.String(link);
  json.Close(']');
  json.Key("screenshot");
  json.Open('{');
  platform::Object* panel = runtime.Find("PanelScreenshot");
  json.Key("shown"); json.Bool(panel != nullptr);
  json.Key("width"); json.Int(GameData::ScreenShot ? GameData::ScreenShot->Width() : 0);
  json.Key("height"); json.Int(GameData::ScreenShot ? GameData::ScreenShot->Height() : 0);
  json.Key("saved");
  json.Open('[');
  for (const std::string& path : platform::Pictures::Saved()) json.String(path);
  json.Close(']');
  json.Close('}');
  json.Key("readtxt");
  ReadTXT* reader = FindComponent<ReadTXT>(runtime);
  if (!reader) {
    json.Raw("null");
  } else {
    json.Open('{');
    json.Key("list");
    json.Open('[');
    for (const auto& row : reader->List()) {
      json.Open('[');
      for (int32_t cell : row) json.Int(cell);
      json.Close(']');
    }
    json.Close(']');
    json.Close('}');
  }
  json.Close('}');
}

}  // namespace

std::string StateDump::Take() {
  Json json;
  GameControll* controller = GameControll::Current();
  json.Open('{');
  json.Key("frame"); json.Int(platform::Time::FrameCount());
  json.Key("time"); json.Number(platform::Time::NowSeconds());
  json.Key("screen"); json.String(runtime_.ScreenName());
  WriteBoard(json, controller);
  WriteRound(json, controller, runtime_);
  WriteGameData(json);
  WriteMenu(json, runtime_);
  WriteButtons(json, runtime_);
  WriteServices(json, runtime_);
  json.Key("store");
  json.Open('{');
  for (const auto& [key, value] : platform::Preferences::Store().Entries()) {
    json.Key(key.c_str());
    json.Int(value);
  }
  json.Close('}');
  json.Key("sounds");
  json.Open('[');
  for (const platform::RecordingAudio::Call& call : sounds_.TakeNew()) {
    const char* channel = SoundController::Intance ? SoundController::Intance->ClipNameOfVoice(call.voice) : nullptr;
    json.Open('{');
    if (channel || !call.clip.empty()) { json.Key("clip"); json.String(channel ? channel : call.clip); }
    json.Key("call"); json.String(call.action);
    json.Close('}');
  }
  json.Close(']');
  json.Key("log");
  json.Open('[');
  for (const std::string& line : platform::Log::TakeNew()) { json.String(line); }
  json.Close(']');
  json.Close('}');
  return json.out;
}
