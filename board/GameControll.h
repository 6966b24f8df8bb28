// The board controller of the round screen: it builds the grid of candy pieces, takes taps,
// eats groups, refills columns, rebuilds a board with no move left, banks the score, runs the
// round's clock and counts the mission.
#pragma once

#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"
#include "state/GameStatics.h"

class Keo;

class GameControll : public platform::Component {
 public:
  // Board constants: the gap between cells and the resting point of cell [0, 0] (world units),
  // and how fast pieces glide (world units a second).
  static constexpr float Spacing = 0.085f;
  // The top edge of the board's tray as the round's background draws it (its rectangle at 136
  // with a 3-pixel border), in canvas pixels: falling pieces show only below it.
  static constexpr float kTrayTopCanvasY = 134.5f;
  static constexpr int32_t speedCandyFall = 9;
  static constexpr float startPointX = -1.073f;
  static constexpr float startPointY = -1.376f;
  GAME_STATIC(bool, isGameOver, false);
  GAME_STATIC(bool, isPause, false);

  // The grid, [row][column], row 0 at the bottom; an empty reference is an empty cell.
  std::vector<std::vector<platform::ObjectRef>> Keos;
  platform::Ref<platform::Text> txtTimer;
  platform::Ref<platform::Text> txtScore;
  platform::ObjectRef Keo1;
  platform::ObjectRef Keo2;
  platform::ObjectRef Target;
  platform::ObjectRef PanelGameOver;
  platform::ObjectRef PanelPause;

  void OnCreate() override;
  void OnStart() override;  // the board setup, at the start of the first frame
  void OnUpdate() override;

  platform::Object* newKeo(int32_t Row, int32_t Column);
  void restart();

  // The round's board controller while one exists; the result and pause panels are reached
  // through its fields. Read by state dumps, scripted taps and tests.
  static GameControll* Current() { return current.Get(); }
  static int32_t PendingScore() { return Score; }
  bool AcceptsTaps() const { return click; }
  int32_t SecondsLeft() const { return timeplay; }
  int Rebuilds() const { return rebuilds; }
  // True from a sweep of a board with no move left until its new board is built.
  bool Rebuilding() const { return rebuilding; }

  // The last group eaten: its size, points and the tapped piece's world position; `serial`
  // counts the groups eaten this round, so that what reacts to one sees each once.
  struct EatenGroup {
    int32_t serial = 0;
    int32_t size = 0;
    int32_t points = 0;
    platform::Vec3 where{0, 0, 0};
  };
  const EatenGroup& LastEaten() const { return lastEaten; }
  // The group of three or more the no-move scan finds first on the board as it is now; false
  // when there is none (the board is sweeping, or a refill is still to come).
  bool FindGroupOfThree(std::vector<BoardCell>& cells) const;

  // Tests: points waiting to be banked, as an eaten group leaves them.
  static void BankForTests(int32_t pending) { Score = pending; }

 private:
  enum class Spawn { Setup, Refill, Rebuild };

  void BoardSetup();
  platform::Object* CreatePiece(int32_t row, int32_t column, Spawn spawn);
  platform::Routine setOldTime();
  platform::Routine loadMission();
  platform::Routine UpDateTimePlay();
  void ChooseEndOfRoundAdvert();
  void BankPendingScore();

  void TapHandling();
  void checkKeo(platform::Object* keo, int32_t x, int32_t y, const std::string& type);
  void WhenCheckSuccess();
  // The no-move check: the board's own scan for a group of three, then a rebuild if none.
  void CheckAfterUpdateList();
  void removeCheckNull();
  platform::Routine resetList();
  platform::Routine ReturnClick(float time);
  platform::Routine UpdateKeo(float time);
  // Applies the column fall: moves the pieces above the gaps and makes the new top pieces.
  void updateKeo_Column(std::vector<std::vector<platform::ObjectRef>>& grid, const BoardRules::Fall& plan);
  static void MoveTo(platform::Object* piece, BoardCell cell);
  void UpDateCollection();

  void NewEmptyGrid();
  // The grid as plain data for the rules, with the pieces' `marks` flag (none: nullptr) as the
  // cells a search has already taken.
  void Snapshot(BoardRules::Grid& grid, bool Keo::*marks) const;
  // Sets `marks` on the pieces of `cells` and appends them to `list`.
  void Mark(const std::vector<BoardCell>& cells, bool Keo::*marks, std::vector<platform::ObjectRef>& list);
  static Keo* PieceOf(platform::Object* object);
  static void SetLabel(platform::Object* display, const std::string& text);
  static void SetCountLabel(platform::Object* display, int32_t collected, int32_t required);

  static constexpr int32_t Row = BoardRules::kRows;
  static constexpr int32_t Column = BoardRules::kColumns;
  GAME_STATIC(int32_t, Score, 0);
  GAME_STATIC(platform::Ref<GameControll>, current);

  std::vector<platform::ObjectRef> listKeos;
  std::vector<platform::ObjectRef> checkList;
  float time_Score_plus = 0;
  bool click = false;
  float time_Eat_Keo = 0;
  int32_t timeplay = 0;
  int32_t oldTime = 0;
  int32_t newTime = 0;
  bool temp = true;

  bool rebuilding = false;
  int rebuilds = 0;
  std::vector<BoardCell> scratchCells;
  BoardRules::Fall fall;
  BoardRules::Grid checkGrid;  // the board as the no-move check sees it
  std::string labelText;
  EatenGroup lastEaten;
};
