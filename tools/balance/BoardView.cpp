// Reading the board controller's grid, and splitting the board into groups.
#include "tools/balance/BoardView.h"

#include <algorithm>
#include <cmath>

#include "board/GameControll.h"
#include "board/Keo.h"
#include "platform/core/Object.h"

namespace {
// A piece within this distance (world units) of its cell has landed; pieces glide at 9 units a
// second, so a moving one is farther than this after any frame.
constexpr float kRestDistance = 0.01f;

// Compares each axis on its own and ignores depth, so the tolerance is a small square around the
// cell's centre.
bool Landed(const platform::Object& piece, const Keo& keo) {
  platform::Vec3 cell = Keo::CellPosition(keo.Row, keo.Column);
  platform::Vec3 at = piece.WorldPosition();
  return std::fabs(at.x - cell.x) <= kRestDistance && std::fabs(at.y - cell.y) <= kRestDistance;
}

}  // namespace

// Takes the width from the first row, so the other rows must be at least as long. When it returns
// false, `view` keeps its former content.
bool BoardView::Read(const GameControll& controller, BoardView& view, const std::vector<bool>* unseen) {
  const auto& grid = controller.Keos;
  if (grid.empty() || grid[0].empty()) return false;
  view.rows = static_cast<int>(grid.size());
  view.cols = static_cast<int>(grid[0].size());
  view.pieces.assign(static_cast<size_t>(view.rows * view.cols), Piece{});
  // The loop only ever turns this on, so a reused view needs it cleared first.
  view.sweeping = false;
  for (int r = 0; r < view.rows; ++r) {
    for (int c = 0; c < view.cols; ++c) {
      platform::Object* object = grid[static_cast<size_t>(r)][static_cast<size_t>(c)].Get();
      Keo* keo = object ? object->GetComponent<Keo>() : nullptr;
      if (!keo) continue;
      view.sweeping = view.sweeping || keo->reset;
      size_t index = static_cast<size_t>(r * view.cols + c);
      // Big pieces, combo pieces and those being reset count as not landed even when at rest.
      // Cells beyond the end of a short `unseen` list count as seen.
      bool landed = !keo->big && !keo->isCombo && !keo->reset && Landed(*object, *keo) &&
                    !(unseen && index < unseen->size() && (*unseen)[index]);
      view.pieces[index] = {true, keo->NameCollection, keo->type, landed};
    }
  }
  view.FindGroups();
  return true;
}

// The first string sets the width; shorter lines leave cells empty and longer ones are cut off.
// Letters without a candy kind also leave an empty cell.
BoardView BoardView::FromRows(const std::vector<std::string>& rowsFromTop) {
  BoardView view;
  view.rows = static_cast<int>(rowsFromTop.size());
  view.cols = view.rows > 0 ? static_cast<int>(rowsFromTop[0].size()) : 0;
  view.pieces.assign(static_cast<size_t>(view.rows * view.cols), Piece{});
  for (int r = 0; r < view.rows; ++r) {
    // Flips the order, as row 0 is the bottom: of three lines, r = 0 reads index 2.
    const std::string& line = rowsFromTop[static_cast<size_t>(view.rows - 1 - r)];
    for (int c = 0; c < view.cols && c < static_cast<int>(line.size()); ++c) {
      if (const CandyKind* kind = CandyKindOfLetter(line[static_cast<size_t>(c)]))
        view.pieces[static_cast<size_t>(r * view.cols + c)] = {true, kind->kind, kind->sprite, true};
    }
  }
  view.FindGroups();
  return view;
}

// Needs `pieces`, `rows` and `cols` complete, so both builders call it last.
void BoardView::FindGroups() {
  groups.clear();
  BoardRules::Grid grid;
  grid.rows = rows;
  grid.cols = cols;
  for (int i = 0; i < rows * cols; ++i) {
    const Piece& piece = pieces[static_cast<size_t>(i)];
    // The grid borrows pointers to the type strings in `pieces`, which must not be resized during
    // the search; null marks an empty cell.
    grid.kind[static_cast<size_t>(i)] = piece.present ? &piece.type : nullptr;
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Piece& piece = At(r, c);
      // Skipping visited cells lists a group once instead of once per piece, which relies on
      // CollectGroup marking the cells it reaches.
      if (!piece.present || grid.visited[static_cast<size_t>(grid.Index(r, c))]) continue;
      Group group;
      group.kind = piece.kind;
      BoardRules::CollectGroup(grid, r, c, piece.type, group.cells);
      // One piece still falling makes the whole group count as not landed.
      group.landed = std::all_of(group.cells.begin(), group.cells.end(),
                                 [this](BoardCell cell) { return At(cell.row, cell.col).landed; });
      groups.push_back(std::move(group));
    }
  }
}
