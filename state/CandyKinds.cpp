// Lookups in the table of candy kinds.
#include "state/CandyKinds.h"

#include <string_view>

namespace {
// Answers lookups by scanning the candy table in order; the finders differ only in the field their
// test compares, and the first matching row wins. Results point into the constant table, so
// callers never free them.
template <class Matches>
const CandyKind* Find(Matches matches) {
  for (const CandyKind& row : kCandyKinds)
    if (matches(row)) return &row;
  return nullptr;
}
}  // namespace

const CandyKind* CandyKindOf(KEOCOLLECTION kind) {
  return Find([kind](const CandyKind& row) { return row.kind == kind; });
}

const CandyKind* CandyKindOfLetter(char letter) {
  return Find([letter](const CandyKind& row) { return row.letter == letter; });
}

const CandyKind* CandyKindNamed(std::string_view name) {
  return Find([name](const CandyKind& row) { return row.name == name; });
}

const CandyKind* CandyKindOfSprite(std::string_view sprite) {
  return Find([sprite](const CandyKind& row) { return row.sprite == sprite; });
}

int CandyDrawIndex(KEOCOLLECTION kind) {
  const CandyKind* own = CandyKindOf(kind);
  if (!own) return -1;
  int before = 0;
  // For OT, the names Dau, Dua, Hanh and Ngo sort before "Ot", so the index is 4, not the enum
  // value 2.
  for (const CandyKind& row : kCandyKinds)
    if (std::string_view(row.name) < own->name) ++before;
  return before;
}
