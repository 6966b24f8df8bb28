// A board controller on the headless runtime, with its first pieces given letter by letter.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "audio/SoundController.h"
#include "board/BoardRules.h"
#include "board/GameControll.h"
#include "board/Keo.h"
#include "layouts/Layouts.h"
#include "platform/core/Random.h"
#include "platform/core/ScriptedRandom.h"
#include "platform/world/BoxCollider.h"
#include "state/CandyKinds.h"
#include "state/GameData.h"
#include "tests/support/GameFixture.h"

// The draw that gives the kind of a board-file letter (D U O T H N).
inline int TemplateIndex(char letter) {
  const CandyKind* kind = CandyKindOfLetter(letter);
  if (!kind) ADD_FAILURE() << "no candy kind has the letter " << letter;
  return kind ? CandyDrawIndex(kind->kind) : 0;
}

// A board where no two neighbours share a kind (2 x 2 tiles of four kinds); H and T are free
// for the groups a test puts in.
inline const std::vector<std::string> kNoGroups = {"DUDUDUD", "ONONONO", "DUDUDUD", "ONONONO", "DUDUDUD",
                                            "ONONONO", "DUDUDUD", "ONONONO", "DUDUDUD"};

// The random source gives the board of `rowsFromTop` (rows from the top, as board files are
// written) in creation order, row 0 first, then the kinds of `refill`.
inline void ScriptBoard(const std::vector<std::string>& rowsFromTop, const std::string& refill = "") {
  std::vector<int> order;
  for (int r = 0; r < BoardRules::kRows; ++r)
    for (char letter : rowsFromTop[static_cast<size_t>(BoardRules::kRows - 1 - r)]) order.push_back(TemplateIndex(letter));
  for (char letter : refill) order.push_back(TemplateIndex(letter));
  platform::Random::SetSource(std::make_unique<platform::ScriptedRandom>(order, 3));
}

inline std::vector<std::string> With(std::vector<std::string> rows, const std::vector<BoardCell>& cells, char kind) {
  for (BoardCell cell : cells) rows[static_cast<size_t>(BoardRules::kRows - 1 - cell.row)][static_cast<size_t>(cell.col)] = kind;
  return rows;
}

class BoardTestBase : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    LoadGameContent();
    layouts::AddServices(*runtime);
    GameData::AllLoadData();
    GameData::MaxRow = BoardRules::kRows;
    GameData::TypePlay = 2;
    GameData::BaseScore = 10;
    GameData::TimePlay = 60;
  }

  // Rows from the top; `refill` gives the kinds created after the setup.
  void Script(const std::vector<std::string>& rowsFromTop, const std::string& refill = "") {
    ScriptBoard(rowsFromTop, refill);
  }

  GameControll& StartBoard() {
    controller = &runtime->CreateObject("MainGame").AddComponent<GameControll>();
    RunFrames(1);
    return *controller;
  }

  platform::Object* Piece(int r, int c) { return controller->Keos[r][c].Get(); }
  Keo& KeoAt(int r, int c) { return *Piece(r, c)->GetComponent<Keo>(); }
  platform::Vec2 PieceSize() { return Piece(0, 0)->GetComponent<platform::BoxCollider>()->WorldBounds().size; }

  void TapCell(int r, int c) {
    platform::Vec3 p = Piece(r, c)->WorldPosition();
    TapWorld(p.x, p.y);
    RunFrames(1);
  }

  int Count(const char* clip, const char* call) { return SoundCalls(clip, call); }

  GameControll* controller = nullptr;
};

