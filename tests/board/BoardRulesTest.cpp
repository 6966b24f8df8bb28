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
    names.reserve(grid.kind.size());
    for (int r = 0; r < BoardRules::kRows; ++r)
      for (int c = 0; c < BoardRules::kColumns; ++c) {
        char letter = rowsFromTop[static_cast<size_t>(BoardRules::kRows - 1 - r)][static_cast<size_t>(c)];
        names.emplace_back(1, letter);
      }
    for (size_t i = 0; i < names.size(); ++i) grid.kind[i] = names[i] == "." ? nullptr : &names[i];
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

  rows[8] = "XXXBABA";  // a second group, in the bottom row: the scan meets the top one first
  Board two(rows);
  ASSERT_TRUE(BoardRules::FindGroupOfThree(two.grid, group));
  EXPECT_EQ(group.front(), (BoardCell{8, 6}));
}

// Where every piece ends after the gaps close: each cell's letter, '*' for a new piece.
std::vector<std::string> AfterTheFall(const std::vector<std::string>& rowsFromTop, BoardRules::Fall& fall) {
  Board board(rowsFromTop);
  BoardRules::CloseGaps(board.grid, fall);
  std::vector<std::string> after = rowsFromTop;
  auto at = [&after](BoardCell cell) -> char& {
    return after[static_cast<size_t>(BoardRules::kRows - 1 - cell.row)][static_cast<size_t>(cell.col)];
  };
  for (const auto& move : fall.moves) {
    at(move.to) = rowsFromTop[static_cast<size_t>(BoardRules::kRows - 1 - move.from.row)][static_cast<size_t>(move.from.col)];
  }
  for (BoardCell cell : fall.refills) at(cell) = '*';
  return after;
}

struct FallCase {
  const char* name;
  std::vector<std::string> before, after;
  std::vector<BoardCell> refills;  // in making order
};

class ColumnFall : public ::testing::TestWithParam<FallCase> {};

TEST_P(ColumnFall, PiecesDropByTheGapsBelowAndNewOnesFillTheTop) {
  const FallCase& c = GetParam();
  BoardRules::Fall fall;
  EXPECT_EQ(AfterTheFall(c.before, fall), c.after);
  EXPECT_EQ(fall.refills, c.refills);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, ColumnFall,
    ::testing::Values(
        FallCase{"TopRowOnly",
                 {"AB..ABA", "CDCDCDC", "ABABABA", "CDCDCDC", "ABABABA", "CDCDCDC", "ABABABA", "CDCDCDC", "ABABABA"},
                 {"AB**ABA", "CDCDCDC", "ABABABA", "CDCDCDC", "ABABABA", "CDCDCDC", "ABABABA", "CDCDCDC", "ABABABA"},
                 {{8, 3}, {8, 2}}},
        // Gaps at rows 5 and 2 of column 3: rows 3 and 4 drop one, rows 6 to 8 drop two; the
        // piece made for row 5 first is pushed down to row 7 by the gap at row 2.
        FallCase{"TwoGapsInAColumn",
                 {"ABAxABA", "CDCyCDC", "ABAzABA", "CDC.CDC", "ABAvABA", "CDCwCDC", "ABA.ABA", "CDCDCDC", "ABABABA"},
                 {"ABA*ABA", "CDC*CDC", "ABAxABA", "CDCyCDC", "ABAzABA", "CDCvCDC", "ABAwABA", "CDCDCDC", "ABABABA"},
                 {{7, 3}, {8, 3}}},
        // Made top row first, right to left in each row, whatever column a gap is in.
        FallCase{"GapsInSeveralColumnsAndRows",
                 {"ABABABA", "CDCDCDC", "ABABABA", "CDCDCDC", "ABABABA", "CDCDCDC", "A.ABABA", "CDCDC.C", ".BABABA"},
                 {"**ABA*A", "ABCDCBC", "CDABADA", "ABCDCBC", "CDABADA", "ABCDCBC", "CDABADA", "ADCDCBC", "CBABABA"},
                 {{8, 1}, {8, 5}, {8, 0}}},
        FallCase{"NoGap", kNoGroups, kNoGroups, {}}),
    [](const ::testing::TestParamInfo<FallCase>& info) { return info.param.name; });

TEST(BoardRules, PointsFollowTheTableIncludingTheModSixBonus) {
  const int points[] = {30, 40, 50, 60, 90, 120, 150, 180, 210, 120, 150};  // n = 3 .. 13
  for (int n = 3; n <= 13; ++n) {
    EXPECT_EQ(BoardRules::GroupPoints(n, 10), points[n - 3]) << "n = " << n;
    EXPECT_EQ(BoardRules::GroupPoints(n, 20), 2 * points[n - 3]) << "n = " << n << " with the doubler";
  }
}

}  // namespace
