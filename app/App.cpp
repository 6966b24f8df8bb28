// Choosing the device, opening the store, loading the game's content, and running frames.
#include "app/App.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/RoundRecorder.h"
#include "app/RoundReplay.h"
#include "app/StateDump.h"
#include "app/files/BoardFixture.h"
#include "app/files/InputScript.h"
#include "audio/SoundController.h"
#include "board/BoardRules.h"
#include "board/GameControll.h"
#include "board/Keo.h"
#include "layouts/Layouts.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerDevice.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/ScriptedRandom.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlPictures.h"
#include "platform/sdl/UserData.h"
#include "platform/services/AdvertSdk.h"
#include "platform/services/Leaderboard.h"
#include "platform/services/Pictures.h"
#include "platform/store/Preferences.h"
#include "platform/widgets/ScrollView.h"
#include "platform/world/Camera.h"
#include "state/CandyKinds.h"
#include "state/GameData.h"
#include "state/LevelTable.h"

namespace {

namespace fs = std::filesystem;

const files::GridSize kBoardSize{BoardRules::kRows, BoardRules::kColumns};

const auto processStart = std::chrono::steady_clock::now();

// One log line after the first frame has been drawn and presented: the start-up figure.
void NoteFirstFrame() {
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
  char line[64];
  std::snprintf(line, sizeof line, "start-up: first frame after %.1f ms", ms);
  platform::Log::Write(line);
}

fs::path FindAssets(const Options& options, const char* argv0) {
  if (!options.assets.empty()) return options.assets;
  std::error_code error;
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) executable = fs::absolute(argv0);
  fs::path beside = executable.parent_path() / "assets";
  if (fs::is_directory(beside, error)) return beside;
  // Installed: PREFIX/bin/candy beside PREFIX/share/candy-harvest/assets, wherever PREFIX is.
  fs::path installed = executable.parent_path().parent_path() / CANDY_ASSETS_FROM_PREFIX;
  if (fs::is_directory(installed, error)) return installed;
  return CANDY_INSTALLED_ASSETS;
}

int UsageError(const std::string& line) {
  std::fprintf(stderr, "candy: %s\n%s", line.c_str(), Options::Usage());
  return 2;
}

// Where a scripted "tap ROW COL" lands: where the piece in that cell is drawn right now, or
// the cell's resting point when the cell is empty.
platform::Vec2 CanvasPointOfCell(int row, int col) {
  platform::Vec3 world{};
  GameControll* controller = GameControll::Current();
  platform::Object* piece = nullptr;
  if (controller && row < static_cast<int>(controller->Keos.size())) piece = controller->Keos[row][col].Get();
  if (piece) {
    world = piece->WorldPosition();
  } else {
    world = Keo::CellPosition(row, col);
  }
  return platform::Camera::Main().WorldToScreen({world.x, world.y});
}

// A button's centre; one in a scrolling list is scrolled into view first, as a player would.
platform::Vec2 CanvasPointOfButton(platform::Runtime& runtime, const std::string& name) {
  platform::Object* object = runtime.Find(name);
  if (!object || platform::ScrollView::Holding(*object)) object = platform::ScrollView::Reveal(name);
  if (object && !object->ActiveInHierarchy()) object = nullptr;
  auto* button = object ? object->GetComponent<platform::Button>() : nullptr;
  if (!button || !button->interactable) {
    platform::Log::Write("script: no enabled button named " + name);
    return {-1000, -1000};
  }
  return button->CanvasBox().Center();
}

// A drag: down at the start, moved evenly, released at the end `line.count` frames later; the
// device queues each step as the one before it is delivered.
void QueueDrag(const files::ScriptLine& line, platform::ScriptedInput& input) {
  platform::ScriptedInput::Event event;
  event.frame = line.frame;
  event.canvas = {line.x, line.y};
  event.dragTo = {line.x1, line.y1};
  event.dragFrames = line.count;
  input.Add(std::move(event));
}

void QueueScript(const files::InputScript& script, platform::ScriptedInput& input, platform::Runtime& runtime) {
  using Action = files::ScriptLine::Action;
  using Kind = platform::ScriptedInput::Event::Kind;
  for (const files::ScriptLine& line : script.lines) {
    platform::ScriptedInput::Event event;
    event.frame = line.frame;
    switch (line.action) {
      case Action::Drag: QueueDrag(line, input); continue;
      case Action::Wheel:
        event.kind = Kind::Wheel;
        event.wheelSteps = line.count;
        break;
      case Action::KeyPageUp: event.kind = Kind::PageUp; break;
      case Action::KeyPageDown: event.kind = Kind::PageDown; break;
      case Action::KeyFullScreen: event.kind = Kind::FullScreenKey; break;
      case files::ScriptLine::Action::KeyEscape: event.back = true; break;
      case files::ScriptLine::Action::TapAt:
        event.canvas = platform::Camera::Main().WorldToScreen({line.x, line.y});
        break;
      case files::ScriptLine::Action::Tap:
        event.resolve = [row = line.row, col = line.col] { return CanvasPointOfCell(row, col); };
        break;
      case files::ScriptLine::Action::Click:
        event.resolve = [&runtime, name = line.name] { return CanvasPointOfButton(runtime, name); };
        break;
      case Action::Press:
      case Action::Release:
        event.kind = line.action == Action::Press ? Kind::Down : Kind::Up;
        event.canvas = {line.x, line.y};
        break;
      case files::ScriptLine::Action::Message:
        event.call = [&runtime, object = line.name, method = line.method] { runtime.SendMessage(object, method); };
        break;
    }
    input.Add(std::move(event));
  }
}

std::vector<int> TemplateIndexes(const files::BoardFixture& fixture) {
  std::vector<int> indexes;
  for (const std::string& kind : fixture.kinds)
    if (const CandyKind* row = CandyKindNamed(kind)) indexes.push_back(CandyDrawIndex(row->kind));
  return indexes;
}

// The dump file: every write checked, so a full disk or /dev/full ends the run with status 1
// instead of leaving a dump that stops short.
class DumpWriter {
 public:
  DumpWriter(const Options& options, StateDump& dump) : options_(options), dump_(dump) {
    if (!options.dump.empty() && !(file_ = std::fopen(options.dump.c_str(), "w"))) Fail();
  }
  ~DumpWriter() {
    if (file_) std::fclose(file_);
  }
  DumpWriter(const DumpWriter&) = delete;
  DumpWriter& operator=(const DumpWriter&) = delete;
  // Why the dump could not be written; empty while all is well.
  const std::string& Error() const { return error_; }
  // `last`: the run ends after this frame, at --frames or because the game quit.
  void AfterFrame(int64_t frame, bool last) {
    if (!file_) return;
    bool lines = options_.dumpEvery > 0 || !options_.dumpAt.empty();
    bool asked = (options_.dumpEvery > 0 && frame % options_.dumpEvery == 0) ||
                 std::find(options_.dumpAt.begin(), options_.dumpAt.end(), frame) != options_.dumpAt.end();
    bool quitEarly = last && frame < options_.frames;  // the state the run ended in is kept too
    if (lines ? asked || quitEarly : last) Write();
  }
  // The window has no last frame known in advance: its one object is written once it closes.
  void AfterClosing() {
    bool lines = options_.dumpEvery > 0 || !options_.dumpAt.empty();
    if (file_ && !lines) Write();
  }
  // After the last frame: closes the file, which may be when a full disk shows.
  bool Finish() {
    if (file_ && std::fclose(file_) != 0) Fail();
    file_ = nullptr;
    return error_.empty();
  }

 private:
  void Write() {
    std::string text = dump_.Take();
    text += '\n';
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) Fail();
  }
  void Fail() {
    if (error_.empty()) error_ = "cannot write the dump file " + options_.dump + ": " + std::strerror(errno);
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }

  const Options& options_;
  StateDump& dump_;
  std::FILE* file_ = nullptr;
  std::string error_;
};

// --record: each round's record written as its result shows; a failed write ends the run
// with status 1 when it is over.
class RecordWriter {
 public:
  explicit RecordWriter(const Options& options) : file_(options.record) {}
  void Write(const RoundRecord& record) {
    if (file_.empty()) return;
    std::string error;
    if (!record.Save(file_, error) && error_.empty()) error_ = error;
  }
  // After the run: false (with the reason on stderr) when a record could not be written.
  bool Finish() const {
    if (error_.empty()) return true;
    std::fprintf(stderr, "candy: %s\n", error_.c_str());
    return false;
  }

 private:
  std::string file_;
  std::string error_;
};

int RunFrames(const Options& options, platform::Runtime& runtime, StateDump& dump, platform::Display* display,
              RoundRecorder& recorder, const RecordWriter& records) {
  DumpWriter writer(options, dump);
  if (!writer.Error().empty()) return UsageError(writer.Error());
  for (int64_t frame = 1; frame <= options.frames && !runtime.QuitRequested(); ++frame) {
    runtime.Frame();
    if (frame == 1) NoteFirstFrame();
    recorder.AfterFrame(runtime);
    writer.AfterFrame(frame, frame == options.frames || runtime.QuitRequested());
  }
  runtime.Shutdown();
  platform::Preferences::Save();
  int status = records.Finish() ? 0 : 1;
  if (!writer.Finish()) {
    std::fprintf(stderr, "candy: %s\n", writer.Error().c_str());
    status = 1;
  }
  std::string whyNot;
  if (display && !options.screenshot.empty() && !display->SavePng(options.screenshot, &whyNot)) {
    const std::string named = "cannot write " + options.screenshot + ": ";  // the reason alone, after the name
    if (whyNot.starts_with(named)) whyNot.erase(0, named.size());
    std::fprintf(stderr, "candy: cannot write the screenshot %s: %s\n", options.screenshot.c_str(), whyNot.c_str());
    status = 1;
  }
  return status;
}

void StartGame(const Options& options, platform::Runtime& runtime) {
  layouts::SetMenuTestModel(options.unlockAll);
  if (options.level) {
    layouts::StartRound(runtime, *LevelTable::Find(*options.level));
  } else {
    runtime.StartFirstScreen("Map");
  }
}

// Empty with `noFolder` empty: memory only by choice; with `noFolder` set: the platform has no
// folder for the progress (why).
fs::path StoreFile(const Options& options, std::string& noFolder) {
  if (!options.dataDir.empty()) return fs::path(options.dataDir) / "progress.sqlite";
  if (options.Simulated()) return {};  // simulations never touch the player's progress
  std::string folder = platform::UserDataFolder("CandyHarvest", "candy", &noFolder);
  if (folder.empty() && noFolder.empty()) noFolder = "the platform gives none";
  return folder.empty() ? fs::path() : fs::path(folder) / "progress.sqlite";
}

fs::path PicturesFolder(const Options& options) {
  if (!options.picturesDir.empty()) return options.picturesDir;
  if (options.Simulated()) return {};  // simulations write no pictures unless asked to
  return platform::Pictures::UserPicturesFolder();
}

int RunSimulated(const Options& options, const files::InputScript& script, const files::BoardFixture* board) {
  platform::ScriptedInput input;
  platform::FixedClock clock(platform::kSixtiethOfASecond, options.clock);
  platform::RecordingAudio audio(!options.dump.empty());  // calls are kept only for the dump
  std::unique_ptr<platform::SdlDevice> sdl;
  platform::Display* display = nullptr;
  if (!options.screenshot.empty()) {
    platform::SdlOptions sdlOptions;
    sdlOptions.offscreen = true;
    sdlOptions.audio = false;
    sdlOptions.renderer = options.renderer;  // batched draws the page's way on the surface too
    sdl = std::make_unique<platform::SdlDevice>(sdlOptions);
    display = &sdl->GetDisplay();
  }
  // Links are only recorded here; pictures are written only into a folder given on the command line.
  platform::SdlPngWriter pngWriter;
  RecordWriter records(options);
  RoundRecorder recorder(input, [&records](const RoundRecord& record) { records.Write(record); });
  platform::Devices devices{&recorder, display, &clock, &audio, nullptr, &pngWriter};
  platform::Runtime runtime(devices);
  runtime.AddOverlay(platform::AdvertSdk::Overlay());
  StateDump dump(runtime, audio);
  layouts::RegisterGameContent(runtime);
  uint64_t seed = options.seed ? *options.seed : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  if (board) platform::Random::SetSource(std::make_unique<platform::ScriptedRandom>(TemplateIndexes(*board), seed));
  else platform::Random::SetSource(std::make_unique<platform::SeededRandom>(seed));
  QueueScript(script, input, runtime);
  StartGame(options, runtime);
  return RunFrames(options, runtime, dump, display, recorder, records);
}

// A button's centre as JSON [x, y] in canvas pixels, or null when a tap would press nothing.
std::string ButtonCentreJson(platform::Runtime& runtime, const std::string& name) {
  platform::Object* object = runtime.Find(name);
  auto* button = object && object->ActiveInHierarchy() ? object->GetComponent<platform::Button>() : nullptr;
  if (!button || !button->interactable) return "null";
  platform::Vec2 centre = button->CanvasBox().Center();
  return "[" + std::to_string(centre.x) + "," + std::to_string(centre.y) + "]";
}

// Where a tap on a board cell lands, as a script's "tap ROW COL" aims; null off a round.
std::string CellCentreJson(int row, int col) {
  if (!GameControll::Current() || row < 0 || col < 0 || row >= BoardRules::kRows || col >= BoardRules::kColumns)
    return "null";
  platform::Vec2 centre = CanvasPointOfCell(row, col);
  return "[" + std::to_string(centre.x) + "," + std::to_string(centre.y) + "]";
}

// The last round's record as JSON text, or null before any round showed its result.
std::string LastRoundJson(const RoundRecorder& recorder) {
  return recorder.Last().steps > 0 ? recorder.Last().ToJson() : std::string("null");
}

// A game on the device people play on. It lives on the heap: a page's frames are called back
// by the browser after the call that started them has returned.
struct PlayerGame {
  PlayerGame(const Options& options, std::unique_ptr<platform::PlayerDevice> made)
      : device(std::move(made)),
        records(options),
        recorder(*device->GetDevices().input, [this](const RoundRecord& record) { records.Write(record); }),
        runtime(Devices()),
        writer(options, dump) {}
  platform::Devices Devices() {
    platform::Devices devices = device->GetDevices();
    devices.input = &recorder;
    return devices;
  }
  std::unique_ptr<platform::PlayerDevice> device;
  RecordWriter records;
  RoundRecorder recorder;  // its last record is also what a page's window.candy.lastRound() gives
  platform::Runtime runtime;
  // The device's sounds go to the mixer, not to a recorder: its dumps list none.
  platform::RecordingAudio unrecorded{false};
  StateDump dump{runtime, unrecorded};
  DumpWriter writer;
  int64_t frame = 0;
  bool storeCreationDue = false;  // a first start's file, made in the turn after its first picture
};

// Once the first picture is up.
void FirstPictureShown(PlayerGame& game) {
  NoteFirstFrame();
  // What a first start has set so far (its gold) is made again by the next first start, so a
  // new store file can wait until the device shows something. A page shows its frame only once
  // its turn has returned to the browser, so the file is made at the start of the next turn.
  game.storeCreationDue = true;
  game.device->OpenSound();
}

void CreateStoreIfDue(PlayerGame& game) {
  if (!game.storeCreationDue) return;
  game.storeCreationDue = false;
  platform::Preferences::Store().FinishCreation();
}

// The fixed 1/60 s steps real time asks for, drawn once after them: a round plays the same as
// its record replays it, whatever the frame rate. False once the game asked to quit.
bool PlayerTurn(PlayerGame& game, int steps) {
  CreateStoreIfDue(game);
  for (int step = 1; step <= steps && !game.runtime.QuitRequested(); ++step) {
    game.runtime.Frame(/*draw=*/step == steps);
    game.recorder.AfterFrame(game.runtime);
    game.writer.AfterFrame(++game.frame, false);
    if (game.frame == 1) FirstPictureShown(game);
  }
  return !game.runtime.QuitRequested();
}

void PlayerQuit(PlayerGame& game) {
  CreateStoreIfDue(game);
  game.writer.AfterClosing();
  platform::Log::Write("display: " + std::to_string(game.runtime.FramesDrawn()) + " of " +
                       std::to_string(platform::Time::FrameCount()) + " frames drawn");
  game.runtime.Shutdown();
  platform::Preferences::Save();
}

int RunPlayer(const Options& options) {
  auto* game = new PlayerGame(options, platform::MakePlayerDevice({options.renderer}));
  if (!game->writer.Error().empty()) {
    std::string error = game->writer.Error();
    delete game;
    return UsageError(error);
  }
  game->device->KeepSavesDurable();
  game->runtime.AddOverlay(platform::AdvertSdk::Overlay());
  layouts::RegisterGameContent(game->runtime);
  if (options.seed) platform::Random::SetSource(std::make_unique<platform::SeededRandom>(*options.seed));
  game->device->AnswerQueries({[game] { return game->dump.Take(); },
                               [game](const std::string& name) { return ButtonCentreJson(game->runtime, name); },
                               &CellCentreJson, [game] { return LastRoundJson(game->recorder); }});
  StartGame(options, game->runtime);
  game->device->RunFrames([game](int steps) { return PlayerTurn(*game, steps); }, [game] { PlayerQuit(*game); });
  // Only a window gets here; a page's game lives as long as the page.
  int status = 0;
  if (!game->writer.Finish()) {
    std::fprintf(stderr, "candy: %s\n", game->writer.Error().c_str());
    status = 1;
  }
  if (!game->records.Finish()) status = 1;
  delete game;
  return status;
}

// --replay: the record played again headless, its result compared with the recorded one.
int RunReplay(const Options& options) {
  RoundRecord record;
  std::string error;
  if (!RoundRecord::Load(options.replay, record, error)) {
    std::fprintf(stderr, "candy: %s\n", error.c_str());
    return 2;
  }
  const fs::path assets = platform::Assets::Folder();
  ReplayOutcome outcome = RoundReplay::Play(record, assets);
  std::string difference = RoundReplay::FirstDifference(outcome, record);
  if (!difference.empty()) {
    std::fprintf(stderr, "candy: %s\n", difference.c_str());
    return 1;
  }
  std::printf("replay: level %d, %lld steps (%.2f s of game time): score %d, %s, as recorded\n", record.level,
              static_cast<long long>(outcome.steps), outcome.gameSeconds, outcome.result.score,
              outcome.result.completed ? "completed" : "failed");
  return 0;
}

}  // namespace

int App::Run(const Options& options, const char* argv0) {
  if (options.help) {
    std::fputs(Options::Usage(), stdout);
    return 0;
  }
  try {
    platform::Assets::SetFolder(FindAssets(options, argv0));
    platform::Assets::RequireListedFiles("asset-files.txt");
    if (!options.replay.empty()) return RunReplay(options);
    LevelTable::Load(platform::Assets::DataFile("levels.xml"));
    if (options.level && !LevelTable::Find(*options.level))
      return UsageError("no level " + std::to_string(*options.level) + " in the level table");
    files::BoardFixture board;
    files::InputScript script;
    std::string error;
    if (!options.board.empty() && !files::BoardFixture::Load(options.board, kBoardSize, board, error)) return UsageError(error);
    if (!options.script.empty() && !files::InputScript::Load(options.script, kBoardSize, script, error)) return UsageError(error);
    platform::AdvertSdk::SetLoadDelay(options.adsDelay ? *options.adsDelay : (options.Simulated() ? 0.0 : 2.0));
    std::string noFolder;
    const fs::path storeFile = StoreFile(options, noFolder);
    if (int status = options.CheckOutputs(storeFile, error); status != 0) {
      std::fprintf(stderr, "candy: %s\n", error.c_str());
      return status;
    }
    if (storeFile.empty() && !noFolder.empty()) platform::Preferences::ReopenWithoutFolder(noFolder);
    else platform::Preferences::Reopen(storeFile, /*deferCreation=*/!options.Simulated());
    platform::Leaderboard::SetMode(options.leaderboard);
    platform::Pictures::SetFolder(PicturesFolder(options));
    if (options.Simulated()) return RunSimulated(options, script, options.board.empty() ? nullptr : &board);
    return RunPlayer(options);
  } catch (const platform::AssetError& error) {
    platform::SdlDevice::ShowFatalError("Candy Harvest", error.what(), !options.Simulated());
    return 1;
  } catch (const std::exception& error) {
    platform::SdlDevice::ShowFatalError("Candy Harvest", error.what(), !options.Simulated());
    return 1;
  }
}
