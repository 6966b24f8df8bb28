// Group search, no-move scan, column fall and points.
#include "board/BoardRules.h"

namespace {
constexpr int kNeighbourRow[8] = {+1, -1, 0, 0, -1, -1, +1, +1};
constexpr int kNeighbourCol[8] = {0, 0, +1, -1, +1, -1, +1, -1};
}  // namespace

void BoardRules::CollectGroup(Grid& grid, int row, int col, const std::string& type, std::vector<BoardCell>& group) {
  int index = grid.Index(row, col);
  const std::string* kind = grid.kind[static_cast<size_t>(index)];
  if (!kind || *kind != type || grid.visited[static_cast<size_t>(index)]) return;
  group.push_back({row, col});
  grid.visited[static_cast<size_t>(index)] = true;
  for (int n = 0; n < 8; ++n) {
    int r = row + kNeighbourRow[n], c = col + kNeighbourCol[n];
    if (grid.Inside(r, c)) CollectGroup(grid, r, c, type, group);
  }
}

bool BoardRules::FindGroupOfThree(Grid& grid, std::vector<BoardCell>& group) {
  for (int i = grid.rows - 1; i >= 0; --i) {
    for (int j = grid.cols - 1; j >= 0; --j) {
      group.clear();
      if (const std::string* kind = grid.At(i, j)) CollectGroup(grid, i, j, *kind, group);
      if (group.size() >= 3) return true;
    }
  }
  group.clear();
  return false;
}

void BoardRules::CloseGaps(const Grid& grid, Fall& fall) {
  fall.moves.clear();
  fall.refills.clear();
  const int top = grid.rows - 1;
  auto gapsBelow = [&grid](int row, int col) {
    int gaps = 0;
    for (int r = 0; r < row; ++r) gaps += grid.At(r, col) == nullptr;
    return gaps;
  };
  // A piece drops one cell for each gap below it.
  for (int c = 0; c < grid.cols; ++c)
    for (int r = 0, gaps = 0; r <= top; ++r) {
      if (!grid.At(r, c)) ++gaps;
      else if (gaps > 0) fall.moves.push_back({{r, c}, {r - gaps, c}});
    }
  // The new piece made for the gap at row a is pushed down once by each gap handled after it,
  // which are the gaps below a in its column.
  for (int a = top; a >= 0; --a)
    for (int c = grid.cols - 1; c >= 0; --c)
      if (!grid.At(a, c)) fall.refills.push_back({top - gapsBelow(a, c), c});
}

int32_t BoardRules::GroupPoints(int32_t n, int32_t baseScore) {
  if (n <= 5) return n * baseScore;
  return n * baseScore + (n % 6) * baseScore * 2;
}
