// The board controller's grid: setup and spawning, the tap and group search, eating, the
// column fall and refill, and the no-move check with its rebuild.
#include "audio/SoundController.h"
#include "board/GameControll.h"
#include "board/Keo.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/widgets/Widgets.h"
#include "platform/world/BoxCollider.h"
#include "platform/world/Camera.h"
#include "platform/world/SpriteRenderer.h"
#include "state/GameData.h"

using platform::Object;
using platform::ObjectRef;

// Null in, null out: an empty cell or an object without a Keo gives nullptr, so callers can pass a
// cell's reference straight in.
Keo* GameControll::PieceOf(Object* object) { return object ? object->GetComponent<Keo>() : nullptr; }

// Replaces the references without destroying the pieces they name, so restart and resetList get
// rid of the old pieces themselves first.
void GameControll::NewEmptyGrid() {
  Keos.assign(static_cast<size_t>(GameData::MaxRow), std::vector<ObjectRef>(static_cast<size_t>(Column)));
}

void GameControll::BoardSetup() {
  listKeos.clear();
  NewEmptyGrid();
  for (int32_t r = 0; r < Row; ++r)
    for (int32_t c = 0; c < Column; ++c) Keos[r][c] = CreatePiece(r, c, Spawn::Setup);
  // This is the piece's spawn point, 5 units up plus setup's row spread, not the place where it
  // comes to rest.
  if (Object* middle = Keos[3][3].Get()) GameData::vecReset = middle->WorldPosition();
  // Its 1.2 s wait is shorter than a time check's 1.5 s, so at the round's start oldTime holds a
  // real clock second before the first check compares against it.
  StartRoutine(setOldTime());
}

Object* GameControll::newKeo(int32_t row, int32_t column) { return CreatePiece(row, column, Spawn::Refill); }

void GameControll::restart() {
  for (auto& row : Keos)
    for (auto& cell : row) platform::DestroyImmediate(cell.Get());
  BoardSetup();
}

// Builds a piece for cell [r, c] but leaves storing it in the grid to the caller. `spawn` changes
// only the starting position, never the cell the piece belongs to.
Object* GameControll::CreatePiece(int32_t r, int32_t c, Spawn spawn) {
  const platform::Template* bean = GameData::getBean();
  if (!bean) {
    platform::Log::Write("board: no candy templates under Prefabs/KEO; the cell stays empty");
    return nullptr;
  }
  Object& piece = platform::Instantiate(*bean, {0, 0, 0});
  Keo& keo = piece.AddComponent<Keo>();
  keo.Row = r;
  keo.Column = c;
  // The sprite's name is the kind that the group searches compare, so pieces with the same sprite
  // name match.
  if (auto* sprite = piece.GetComponentInChildren<platform::SpriteRenderer>(); sprite && sprite->sprite)
    keo.type = sprite->sprite->name;
  piece.name = "dau " + std::to_string(r) + "_" + std::to_string(c);
  piece.localScale = GameData::KeoScale;
  keo.NameCollection = GameData::getKeoCollection(GameData::Name);
  piece.tag = "keo";

  auto* collider = piece.GetComponent<platform::BoxCollider>();
  // Without a collider the size is zero, and the positions below are spread by Spacing alone.
  platform::Vec2 size = collider ? collider->WorldBounds().size : platform::Vec2{0, 0};
  float w = size.x, h = size.y, S = Spacing, X0 = startPointX, Y0 = startPointY;
  auto fc = static_cast<float>(c), fr = static_cast<float>(r);
  platform::Vec3 position;
  switch (spawn) {
    case Spawn::Setup:
      // The squared terms spread the start wider toward the top and right: with S = 0.085, row 1
      // is raised by an extra 0.17 and row 8 by 10.88. Odd columns start half a piece higher.
      position = {X0 + w * fc + S * static_cast<float>(c * c),
                  Y0 + h * fr + 2 * S * static_cast<float>(r * r) + 5 + (c % 2 == 1 ? 0.5f * h : 0), 0};
      break;
    case Spawn::Refill:
      // Columns are evenly spaced here. A refill is made for row 8, so it starts 0.085 x 64 = 5.44
      // above the plain stack of piece heights.
      position = {X0 + w * fc + S * fc, Y0 + h * fr + S * static_cast<float>(r * r), 0};
      break;
    case Spawn::Rebuild:
      position = {X0 + w * fc, Y0 + h * fr, 0};
      break;
  }
  piece.SetWorldPosition(position);
  // Pieces start above the board and fall in: the tray's drawn top edge cuts them off, so none
  // is seen in the sky between the tray and the top bar.
  if (auto* sprite = piece.GetComponentInChildren<platform::SpriteRenderer>())
    sprite->clipAboveWorldY = platform::Camera::Main().ScreenToWorld({0, kTrayTopCanvasY}).y;
  return &piece;
}

void GameControll::TapHandling() {
  // `click` alone is not enough: ReturnClick sets it again after the eating time, while a sweep
  // begun by the no-move check may still be running.
  if (!platform::Input::PointerWentDown() || !click || rebuilding) return;
  // A press on a panel over the board (the screenshot card) is the panel's, not a tap.
  if (platform::Canvas::TopmostAt(platform::Input::PointerPosition())) return;
  listKeos.clear();
  platform::Vec2 world = platform::Camera::Main().ScreenToWorld(platform::Input::PointerPosition());
  platform::BoxCollider* hit = platform::BoxCollider::OverlapPoint(world);
  if (!hit) return;
  Object& tapped = hit->GetObject();
  if (tapped.tag != "keo") return;
  // Set before the search because WhenCheckSuccess and UpDateCollection both read the tapped piece
  // from here.
  GameData::TargetCombo = &tapped;
  Keo* keo = PieceOf(&tapped);
  if (!keo) return;
  checkKeo(&tapped, keo->Row, keo->Column, keo->type);
  WhenCheckSuccess();
}

// The grid borrows pointers to the pieces' own type strings, so it is valid only while those
// pieces live; each search takes a fresh one.
void GameControll::Snapshot(BoardRules::Grid& grid, bool Keo::*marks) const {
  grid.rows = GameData::MaxRow;
  grid.cols = Column;
  for (int r = 0; r < grid.rows; ++r) {
    for (int c = 0; c < grid.cols; ++c) {
      auto index = static_cast<size_t>(grid.Index(r, c));
      Keo* keo = PieceOf(Keos[r][c].Get());
      grid.kind[index] = keo ? &keo->type : nullptr;
      grid.visited[index] = keo && marks && keo->*marks;
    }
  }
}

// Every cell must hold a piece, since the Keo is used unchecked. The searches meet this by
// returning only cells that have a kind.
void GameControll::Mark(const std::vector<BoardCell>& cells, bool Keo::*marks, std::vector<ObjectRef>& list) {
  for (const BoardCell& cell : cells) {
    Object* piece = Keos[cell.row][cell.col].Get();
    PieceOf(piece)->*marks = true;
    list.push_back(piece);
  }
}

// Here `x` is the row and `y` the column.
void GameControll::checkKeo(Object* keo, int32_t x, int32_t y, const std::string& type) {
  if (!keo) return;
  BoardRules::Grid grid;
  Snapshot(grid, &Keo::addtoList);
  scratchCells.clear();
  BoardRules::CollectGroup(grid, x, y, type, scratchCells);
  Mark(scratchCells, &Keo::addtoList, listKeos);
}

void GameControll::WhenCheckSuccess() {
  auto n = static_cast<int32_t>(listKeos.size());
  Object* tapped = GameData::TargetCombo.Get();
  if (n < 3) {
    if (Keo* keo = PieceOf(tapped)) keo->scale = true;
    // Left set, the flag would make the next Snapshot report these pieces as visited, and a later
    // tap could not collect them.
    for (ObjectRef& member : listKeos)
      if (Keo* keo = PieceOf(member.Get())) keo->addtoList = false;
    return;
  }
  click = false;
  UpDateCollection();
  // Added, not assigned: what the last group has not banked yet is still the player's.
  int32_t points = BoardRules::GroupPoints(n, GameData::BaseScore);
  // With a base of 10, a group of 7 adds 70 + 1 x 10 x 2 = 90, which BankPendingScore then moves
  // to GameData::Score in nine steps of 10.
  Score += points;
  lastEaten = {lastEaten.serial + 1, n, points, tapped ? tapped->WorldPosition() : platform::Vec3{0, 0, 0}};
  // One delay serves the pieces' removal, the return of taps and the column fall, so the three
  // stay in step.
  time_Eat_Keo = n <= 5 ? 0.15f : 0.3f;
  for (ObjectRef& member : listKeos) {
    Object* piece = member.Get();
    Keo* keo = PieceOf(piece);
    if (n <= 5) keo->big = true;
    else {
      keo->isCombo = true;
      if (auto* sprite = piece->GetComponentInChildren<platform::SpriteRenderer>()) sprite->sortingOrder = 2;
    }
    // The cell is emptied now, though the piece lives on for its animation, so the later Snapshot
    // sees a gap whether or not the object is gone.
    Keos[keo->Row][keo->Column] = ObjectRef();
    platform::Destroy(piece, time_Eat_Keo);
  }
  if (n >= 6 && tapped) {
    // In a combo only the tapped piece also grows, drawn at order 3 above the others' 2.
    PieceOf(tapped)->big = true;
    if (auto* sprite = tapped->GetComponentInChildren<platform::SpriteRenderer>()) sprite->sortingOrder = 3;
  }
  StartRoutine(ReturnClick(time_Eat_Keo));
  StartRoutine(UpdateKeo(time_Eat_Keo));
}

platform::Routine GameControll::ReturnClick(float time) {
  co_await platform::WaitSeconds{time};
  click = true;
}

// The snapshot is taken after the wait, and the no-move check comes last because it must judge the
// refilled board.
platform::Routine GameControll::UpdateKeo(float time) {
  co_await platform::WaitSeconds{time};
  BoardRules::Grid grid;
  Snapshot(grid, nullptr);
  BoardRules::CloseGaps(grid, fall);
  updateKeo_Column(Keos, fall);
  CheckAfterUpdateList();
}

void GameControll::updateKeo_Column(std::vector<std::vector<ObjectRef>>& grid, const BoardRules::Fall& plan) {
  // The source cell is not cleared, as a later move or a refill overwrites it. With a gap in row
  // 2, rows 3 to 8 drop to 2 to 7 and the refill takes row 8.
  for (const BoardRules::Fall::Move& move : plan.moves) {
    Object* piece = grid[move.from.row][move.from.col].Get();
    grid[move.to.row][move.to.col] = piece;
    MoveTo(piece, move.to);
  }
  const int32_t top = GameData::MaxRow - 1;
  for (const BoardCell& cell : plan.refills) {
    Object* piece = newKeo(top, cell.col);
    grid[cell.row][cell.col] = piece;
    if (piece && cell.row != top) MoveTo(piece, cell);
  }
}

// Changes only the piece's cell and name; its world position is not touched here.
void GameControll::MoveTo(Object* piece, BoardCell cell) {
  Keo* keo = PieceOf(piece);
  keo->Row = cell.row;
  keo->Column = cell.col;
  // A piece that has moved is named without the blank.
  piece->name = "dau" + std::to_string(cell.row) + "_" + std::to_string(cell.col);
}

void GameControll::CheckAfterUpdateList() {
  Snapshot(checkGrid, &Keo::isCheck);
  checkList.clear();
  bool found = BoardRules::FindGroupOfThree(checkGrid, scratchCells);
  Mark(scratchCells, &Keo::isCheck, checkList);
  // The marks matter only within one check; clearing them at once lets the next check start with
  // every piece unvisited.
  removeCheckNull();
  if (!found) StartRoutine(resetList());
}

// Passes no marks, so it neither reads nor changes the pieces' flags. The group may still be
// falling, which is why FirstRoundHand tests for landing itself.
bool GameControll::FindGroupOfThree(std::vector<BoardCell>& cells) const {
  cells.clear();
  if (rebuilding || Keos.empty()) return false;
  BoardRules::Grid grid;
  Snapshot(grid, nullptr);
  return BoardRules::FindGroupOfThree(grid, cells);
}

void GameControll::removeCheckNull() {
  for (int32_t i = Row - 1; i >= 0; --i)
    for (int32_t j = Column - 1; j >= 0; --j)
      if (Keo* keo = PieceOf(Keos[i][j].Get())) keo->isCheck = false;
}

platform::Routine GameControll::resetList() {
  // Set before the wait, as the swept pieces stay in the grid meanwhile and must be neither tapped
  // nor hinted at.
  rebuilding = true;
  ++rebuilds;
  for (auto& row : Keos) {
    for (auto& cell : row) {
      if (Object* piece = cell.Get()) {
        PieceOf(piece)->reset = true;
        platform::Destroy(piece, 0.28f);
      }
    }
  }
  if (SoundController* sound = Sound()) sound->Play(SoundController::CLIP::CLEAR);
  // Slightly longer than the 0.28 s removal delay, so the old pieces are due to go before the new
  // board is built.
  co_await platform::WaitSeconds{0.3};
  listKeos.clear();
  NewEmptyGrid();
  for (int32_t r = 0; r < Row; ++r)
    for (int32_t c = 0; c < Column; ++c) Keos[r][c] = CreatePiece(r, c, Spawn::Rebuild);
  rebuilding = false;
}
