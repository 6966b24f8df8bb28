// The board's rules on plain grids: groups through all eight neighbours, the no-move scan and
// the points table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardRules.h"

namespace {

// Rows from the top (row 8) down to row 0; '.' is an empty cell.
struct Board {
  std::vector<std::string> names;
  BoardRules::Grid grid;
  explicit Board(const std::vector<std::string>& rowsFromTop) {
    names.reserve(63);
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 7; ++c) {
        char letter = rowsFromTop[static_cast<size_t>(8 - r)][static_cast<size_t>(c)];
        names.emplace_back(1, letter);
      }
    for (size_t i = 0; i < 63; ++i) grid.kind[i] = names[i] == "." ? nullptr : &names[i];
  }
};

// No two neighbours alike: 2 x 2 tiles of four kinds.
const std::vector<std::string> kNoGroups = {"ABABABA", "CDCDCDC", "ABABABA", "CDCDCDC", "ABABABA",
                                            "CDCDCDC", "ABABABA", "CDCDCDC", "ABABABA"};

TEST(BoardRules, GroupsConnectThroughCornersInTheBoardsOrder) {
  std::vector<std::string> rows = kNoGroups;
  // [0,0], [1,1], [2,2] touch only at corners; [1,0] is the same kind and touches [0,0] above.
  rows[8] = "XBABABA";
  rows[7] = "XXCDCDC";
  rows[6] = "ABXBABA";
  Board board(rows);
  std::vector<BoardCell> group;
  BoardRules::CollectGroup(board.grid, 0, 0, "X", group);
  // From [0,0]: above [1,0] first; from there right [1,1]; from there above right [2,2].
  EXPECT_EQ(group, (std::vector<BoardCell>{{0, 0}, {1, 0}, {1, 1}, {2, 2}}));
}

TEST(BoardRules, VisitedCellsAndOtherKindsStopTheSearch) {
  Board board(kNoGroups);
  std::vector<BoardCell> group;
  BoardRules::CollectGroup(board.grid, 0, 0, "Z", group);  // the cell is not of that kind
  EXPECT_TRUE(group.empty());
  board.grid.visited[0] = true;
  BoardRules::CollectGroup(board.grid, 0, 0, *board.grid.kind[0], group);
  EXPECT_TRUE(group.empty());
}

TEST(BoardRules, NoMoveScanFindsAGroupOnlyWhereThereIsOne) {
  Board none(kNoGroups);
  std::vector<BoardCell> group;
  EXPECT_FALSE(BoardRules::FindGroupOfThree(none.grid, group));

  std::vector<std::string> rows = kNoGroups;
  rows[0] = "ABABXXX";  // only group: the right end of the top row
  Board top(rows);
  ASSERT_TRUE(BoardRules::FindGroupOfThree(top.grid, group));
  // Measured once from its first cell in scan order: top row, right to left.
  EXPECT_EQ(group.front(), (BoardCell{8, 6}));
  EXPECT_EQ(group.size(), 3u);
}

TEST(BoardRules, PointsFollowTheTableIncludingTheModSixBonus) {
  const int points[] = {30, 40, 50, 60, 90, 120, 150, 180, 210, 120, 150};  // n = 3 .. 13
  for (int n = 3; n <= 13; ++n) {
    EXPECT_EQ(BoardRules::GroupPoints(n, 10), points[n - 3]) << "n = " << n;
    EXPECT_EQ(BoardRules::GroupPoints(n, 20), 2 * points[n - 3]) << "n = " << n << " with the doubler";
  }
}

}  // namespace
