// The board as a player sees it on the screen: the piece in each cell and whether it has landed,
// and the groups on it as the game's own group search finds them.
#pragma once

#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "state/GameData.h"

class GameControll;

struct BoardView {
  struct Piece {
    bool present = false;
    KEOCOLLECTION kind = KEOCOLLECTION::DAU;
    std::string type;  // the sprite name the game compares
    bool landed = false;  // resting in its cell, not falling into it
  };
  struct Group {
    KEOCOLLECTION kind = KEOCOLLECTION::DAU;
    std::vector<BoardCell> cells;  // the first cell is where the search started
    bool landed = false;           // every piece of the group rests in its cell
    int Size() const { return static_cast<int>(cells.size()); }
  };

  int rows = 0;
  int cols = 0;
  std::vector<Piece> pieces;  // row-major, row 0 at the bottom
  std::vector<Group> groups;  // every group on the board, singles included, in scan order

  const Piece& At(int row, int col) const { return pieces[static_cast<size_t>(row * cols + col)]; }

  bool sweeping = false;       // the board is being swept away to be rebuilt

  // Reads the controller's grid and its pieces; false if the controller has no grid yet.
  // Pieces marked in `unseen` (row-major) read as not landed: the player has not taken them in.
  static bool Read(const GameControll& controller, BoardView& view, const std::vector<bool>* unseen = nullptr);
  // A board written as in board files: rows from the top, letters D U O T H N.
  static BoardView FromRows(const std::vector<std::string>& rowsFromTop);

 private:
  void FindGroups();
};
