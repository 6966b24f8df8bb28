// Whether two frames show the same picture, decided from their draw lists: every drawn field
// counts, the words of labels count (not where they are kept), the sprites' sort keys do not.
#include "platform/core/PictureMemory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace platform;

namespace {

// The draw list holds a pointer to its label's text, so the string must outlive each list that
// Scene returns; a local one in Scene would not.
std::string words = "57";

// The widget entries set the order after the sprites, giving four items: sprite 0, sprite 1, the
// image, the label. The front and back counts in the table below refer to these positions.
DrawList Scene() {
  DrawList list;
  SpriteDraw piece;
  piece.centerWorld = {1, 2};
  piece.sizeWorld = {0.5f, 0.5f};
  list.sprites.push_back(piece);
  list.sprites.push_back(piece);
  list.widgets.push_back({false, 0});
  list.images.push_back({nullptr, 10, 20, 100, 40, {1, 1, 1, 1}, 1});
  list.widgets.push_back({true, 0});
  list.texts.push_back({&words, 330, 34, 120, 40, 34, {0, 0, 0, 1}, TextAlign::Center, false, false});
  return list;
}

// One row of the table: the change made to a copy of the scene and what the memory must say about
// it.
struct Edit {
  const char* name;
  std::function<void(DrawList&)> change;
  bool same;
  size_t sameFront, sameBack;  // when not the same: the untouched items at each end
};

class PictureMemoryTable : public ::testing::TestWithParam<Edit> {};

TEST_P(PictureMemoryTable, TellsWhatChanged) {
  PictureMemory memory;
  EXPECT_FALSE(memory.Same(Scene()));  // nothing shown yet
  memory.Remember(Scene());
  words = "57";
  DrawList next = Scene();
  // The label edit in the table writes through the list's pointer, so it changes this string and
  // leaves the remembered one at 57.
  std::string otherWords = "57";
  next.texts[0].text = &otherWords;  // same words kept elsewhere
  GetParam().change(next);
  EXPECT_EQ(memory.Same(next), GetParam().same);
  // The front and back counts of a row marked same are placeholders and are not compared.
  if (GetParam().same) return;
  PictureMemory::Change change = memory.Compare(next);
  EXPECT_FALSE(change.everything);
  EXPECT_EQ(change.sameFront, GetParam().sameFront);
  EXPECT_EQ(change.sameBack, GetParam().sameBack);
}

// A change to sprite 1 leaves one item before it and two after it, hence 1 and 2. With sprite 1
// gone, three items remain; the sprite left over is counted at the front and not again at the
// back, so 1 + 2 = 3. The names become test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Edits, PictureMemoryTable,
    ::testing::Values(
        Edit{"Nothing", [](DrawList&) {}, true, 0, 0},
        Edit{"SortKeysOnly", [](DrawList& l) { l.sprites[1].sortingOrder = 5; l.sprites[1].sequence = 9; }, true, 0, 0},
        Edit{"SpriteMoved", [](DrawList& l) { l.sprites[1].centerWorld.y -= 0.01f; }, false, 1, 2},
        Edit{"SpriteTinted", [](DrawList& l) { l.sprites[0].color.a = 0.5f; }, false, 0, 3},
        Edit{"SpriteTurned", [](DrawList& l) { l.sprites[0].rotationDegrees = 3; }, false, 0, 3},
        Edit{"ImageFilled", [](DrawList& l) { l.images[0].fillAmount = 0.5f; }, false, 2, 1},
        Edit{"PictureRepainted", [](DrawList& l) { l.images[0].textureVersion = 2; }, false, 2, 1},
        Edit{"LabelWords", [](DrawList& l) { *const_cast<std::string*>(l.texts[0].text) = "56"; }, false, 3, 0},
        Edit{"LabelColour", [](DrawList& l) { l.texts[0].color.r = 1; }, false, 3, 0},
        Edit{"WidgetsSwapped", [](DrawList& l) { std::swap(l.widgets[0], l.widgets[1]); }, false, 2, 0},
        Edit{"SpriteGone", [](DrawList& l) { l.sprites.pop_back(); }, false, 1, 2}),
    [](const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

TEST(PictureMemoryTest, AMovedCameraOrNewClearColourChangesEverything) {
  PictureMemory memory;
  memory.Remember(Scene());
  DrawList moved = Scene();
  // A camera move shifts what is drawn without touching an item in the lists, so no front or back
  // count could describe it.
  moved.cameraCenter.x = 1;
  EXPECT_TRUE(memory.Compare(moved).everything);
  DrawList cleared = Scene();
  cleared.clearColor.g = 1;
  EXPECT_FALSE(memory.Same(cleared));
  // After Forget even the very scene that was remembered counts as new, as it does for a fresh
  // memory.
  memory.Forget();
  EXPECT_FALSE(memory.Same(Scene()));
}

}  // namespace
