// The board's rules on plain data, so that tables of cases can check them without a screen:
// the eight-neighbour group search, the no-move scan, the column fall with its refill, and the
// points for an eaten group. The board controller runs exactly these.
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
  // The board's size: every grid, board file and test board has these many rows and columns.
  static constexpr int32_t kRows = 9;
  static constexpr int32_t kColumns = 7;

  // Each cell's sprite name (nullptr: empty cell) and whether a search has already taken it.
  struct Grid {
    int rows = kRows;
    int cols = kColumns;
    std::array<const std::string*, kRows * kColumns> kind{};
    std::array<bool, kRows * kColumns> visited{};
    bool Inside(int row, int col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
    int Index(int row, int col) const { return row * cols + col; }
    const std::string* At(int row, int col) const { return kind[static_cast<size_t>(Index(row, col))]; }
  };

  // Where the pieces go when the gaps close: `moves` for pieces already on the board, each
  // column's in rising rows, so applying them in order never overwrites a piece not yet moved;
  // `refills` for the new pieces in the order they are made. Every new piece is made in the
  // top row; one made above a later gap is pushed down to its `to` cell.
  struct Fall {
    struct Move {
      BoardCell from, to;
    };
    std::vector<Move> moves;
    std::vector<BoardCell> refills;
  };

  // Depth-first from [row, col]: a cell joins when it holds `type` and is not yet visited; its
  // neighbours follow in the board's order (above, below, right, left, below right, below left,
  // above right, above left), each finishing its subtree before the next. Appends in that order.
  static void CollectGroup(Grid& grid, int row, int col, const std::string& type, std::vector<BoardCell>& group);

  // Scans from the top row down and from the right column leftward; visited marks carry over
  // between starting cells. Returns the first group of three or more (empty if none).
  static bool FindGroupOfThree(Grid& grid, std::vector<BoardCell>& group);

  // Gaps are closed from the top row down, right to left in each row: the pieces above a gap
  // drop one cell and a new piece fills the top of its column.
  static void CloseGaps(const Grid& grid, Fall& fall);

  // Points for an eaten group of n pieces: n x base, and for six or more a bonus of
  // (n mod 6) x base x 2. A group of 12 earns the same as a group of 8.
  static int32_t GroupPoints(int32_t n, int32_t baseScore);
};
