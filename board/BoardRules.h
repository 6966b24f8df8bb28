// The board's rules on plain data, so that tables of cases can check them without a screen:
// the eight-neighbour group search, the no-move scan and the points for an eaten group.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct BoardCell {
  int row = 0;
  int col = 0;
  friend bool operator==(BoardCell, BoardCell) = default;
};

class BoardRules {
 public:
  static constexpr int kMaxRows = 9;
  static constexpr int kMaxColumns = 7;

  // Each cell's sprite name (nullptr: empty cell) and whether a search has already taken it.
  struct Grid {
    int rows = kMaxRows;
    int cols = kMaxColumns;
    std::array<const std::string*, kMaxRows * kMaxColumns> kind{};
    std::array<bool, kMaxRows * kMaxColumns> visited{};
    bool Inside(int row, int col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
    int Index(int row, int col) const { return row * cols + col; }
  };

  // Depth-first from [row, col]: a cell joins when it holds `type` and is not yet visited; its
  // neighbours follow in the board's order (above, below, right, left, below right, below left,
  // above right, above left), each finishing its subtree before the next. Appends in that order.
  static void CollectGroup(Grid& grid, int row, int col, const std::string& type, std::vector<BoardCell>& group);

  // Scans from the top row down and from the right column leftward; visited marks carry over
  // between starting cells. Returns the first group of three or more (empty if none).
  static bool FindGroupOfThree(Grid& grid, std::vector<BoardCell>& group);

  // Points for an eaten group of n pieces: n x base, and for six or more a bonus of
  // (n mod 6) x base x 2. A group of 12 earns the same as a group of 8.
  static int32_t GroupPoints(int32_t n, int32_t baseScore);
};
