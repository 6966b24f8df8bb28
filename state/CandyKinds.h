// The six candy kinds, each with its board-file letter, its name, its picture and the colour of
// the explosion it leaves: the one table that every other place reads.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class KEOCOLLECTION : int32_t { DAU = 0, DUA = 1, OT = 2, TAO = 3, HANH = 4, NGO = 5 };

struct CandyKind {
  KEOCOLLECTION kind;
  char letter;            // in board files and test boards
  const char* name;       // in the level table and the dump; also the template "Prefabs/KEO/<name>"
  const char* sprite;     // the picture of the piece and of the mission icons
  const char* explosion;  // the template an eaten piece leaves; its picture is named after the "EF/"
};

inline constexpr std::array<CandyKind, 6> kCandyKinds{{
    {KEOCOLLECTION::DAU, 'D', "Dau", "Dau", "EF/explosionPink"},     // strawberry
    {KEOCOLLECTION::DUA, 'U', "Dua", "Dua", "EF/explosionGreen"},    // pineapple
    {KEOCOLLECTION::OT, 'O', "Ot", "Ot", "EF/explosionGreen"},       // chili
    {KEOCOLLECTION::TAO, 'T', "Tao", "Tao", "EF/explosionRed"},      // apple
    {KEOCOLLECTION::HANH, 'H', "Hanh", "Hanh", "EF/explosionYellow"},  // onion
    {KEOCOLLECTION::NGO, 'N', "Ngo", "Ngo", "EF/explosionYellow"},   // corn
}};

// The row of a kind, of a letter, of a name or of a sprite name; nullptr for none of the six.
// In the header, so that the readers of board files use the table without linking the game.
constexpr const CandyKind* CandyKindOf(KEOCOLLECTION kind) {
  for (const CandyKind& row : kCandyKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}
constexpr const CandyKind* CandyKindOfLetter(char letter) {
  for (const CandyKind& row : kCandyKinds)
    if (row.letter == letter) return &row;
  return nullptr;
}
constexpr const CandyKind* CandyKindNamed(std::string_view name) {
  for (const CandyKind& row : kCandyKinds)
    if (row.name == name) return &row;
  return nullptr;
}
constexpr const CandyKind* CandyKindOfSprite(std::string_view sprite) {
  for (const CandyKind& row : kCandyKinds)
    if (row.sprite == sprite) return &row;
  return nullptr;
}

// Where the random draw of a piece lands for this kind: the templates under "Prefabs/KEO" load
// in name order, so a scripted draw of this index gives this kind; -1 for none of the six.
constexpr int CandyDrawIndex(KEOCOLLECTION kind) {
  const CandyKind* own = CandyKindOf(kind);
  if (!own) return -1;
  int before = 0;
  for (const CandyKind& row : kCandyKinds)
    if (std::string_view(row.name) < own->name) ++before;
  return before;
}
