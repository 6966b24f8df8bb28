// Checks of the SDL device's picture caches: sprites and texts let go when unused, new sizes
// stretched until they hold, the shared atlas pages, and files that cannot be drawn.
#include "platform/sdl/tests/SdlTestSupport.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/SdlSpriteAtlas.h"
#include "platform/sdl/SdlSpriteCache.h"

using namespace platform;
using namespace sdl_test;

namespace {

TEST_F(OffscreenDisplay, PrepareNamesUnreadableFiles) {
  EXPECT_NO_THROW(Display().Prepare(*Assets::Sprite("Split")));
  SpriteAsset missing{"Missing", Folder() / "sprites" / "Missing.svg", 900};
  for (const SpriteAsset* sprite : {Assets::Sprite("Broken"), static_cast<const SpriteAsset*>(&missing)}) {
    try {
      Display().Prepare(*sprite);
      ADD_FAILURE() << "no error for " << sprite->file;
    } catch (const AssetError& error) {
      EXPECT_NE(std::string(error.what()).find(sprite->file.string()), std::string::npos) << error.what();
    }
  }
}

TEST_F(OffscreenDisplay, CachesStayBoundedAndLetGoOfUnusedPictures) {
  std::vector<std::string> words(200);
  for (int i = 0; i < 200; ++i) {
    words[i] = "label " + std::to_string(i);
    list_.Clear();
    list_.sprites = {Sprite("White", {0, 0}, {0.5f + i * 0.01f, 0.5f + i * 0.01f})};
    AddText({&words[i], 0, 0, 480, 50, 20, {1, 1, 1, 1}, TextAlign::Center, true, true});
    Display().Draw(list_);
    ASSERT_LE(Display().CachedSprites(), 128u);
    ASSERT_LE(Display().CachedTexts(), 64u);
  }
  EXPECT_GT(Display().CachedSprites(), 100u);
  list_.Clear();
  for (int i = 0; i < 400; ++i) Display().Draw(list_);
  EXPECT_EQ(Display().CachedSprites(), 0u);
  EXPECT_EQ(Display().CachedTexts(), 0u);
}

// Where the GPU stretches pictures, a size met for one frame of an animation is not rasterised:
// the nearest picture of the sprite stands in, larger ones first; a size held into the next
// frame (on the page: for a few frames in a row) is rasterised sharp, and nothing stands in
// that is far off in size or shape.
TEST_F(OffscreenDisplay, NewSizesAreStretchedUntilTheyHold) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  {
    const SpriteAsset& white = *Assets::Sprite("White");
    SdlSpriteCache cache(renderer);
    cache.StretchNewSizes(true);
    auto size = [](SdlSpriteCache::Picture p) { return std::make_pair(p.w, p.h); };
    using Size = std::pair<int, int>;
    EXPECT_EQ(size(cache.Get(white, 100, 100)), Size(100, 100));  // nothing to stretch yet
    EXPECT_EQ(size(cache.Get(white, 250, 250)), Size(250, 250));  // beyond what may be stretched
    EXPECT_FALSE(cache.Stretched());
    cache.EndFrame();
    EXPECT_EQ(size(cache.Get(white, 150, 150)), Size(250, 250));  // shrinking the larger first
    EXPECT_EQ(size(cache.Get(white, 150, 150)), Size(250, 250));  // again within the same frame
    EXPECT_EQ(size(cache.Get(white, 90, 90)), Size(100, 100));
    EXPECT_EQ(size(cache.Get(white, 300, 300)), Size(250, 250));  // growing a little
    EXPECT_EQ(size(cache.Get(white, 100, 160)), Size(100, 160));  // another shape
    EXPECT_EQ(size(cache.Get(white, 40, 40)), Size(40, 40));      // shrinking too far
    EXPECT_EQ(size(cache.Get(white, 600, 600)), Size(600, 600));  // growing too far
    EXPECT_TRUE(cache.Stretched());
    EXPECT_EQ(cache.Size(), 5u);
    cache.EndFrame();
    EXPECT_FALSE(cache.Stretched());
    EXPECT_EQ(size(cache.Get(white, 150, 150)), Size(150, 150));  // held: rasterised
    cache.EndFrame();
    cache.EndFrame();
    EXPECT_EQ(size(cache.Get(white, 90, 90)), Size(100, 100));    // a frame skipped: new again
    cache.EndFrame();

    SdlSpriteCache patient(renderer);  // the page's way: a size settles after frames in a row
    patient.StretchNewSizes(true, 3);
    patient.Get(white, 100, 100);
    patient.EndFrame();
    for (Size want : {Size(100, 100), Size(100, 100), Size(110, 110)}) {  // held three frames
      EXPECT_EQ(size(patient.Get(white, 110, 110)), want);
      patient.EndFrame();
    }
    for (Size want : {Size(100, 100), Size(100, 100)}) {
      EXPECT_EQ(size(patient.Get(white, 90, 90)), want);
      patient.EndFrame();
    }
    patient.EndFrame();  // a frame skipped: counting starts again
    EXPECT_EQ(size(patient.Get(white, 90, 90)), Size(100, 100));

    SdlSpriteCache exact(renderer);  // a renderer that stretches in software: every size drawn
    exact.Get(white, 100, 100);
    EXPECT_EQ(size(exact.Get(white, 120, 120)), Size(120, 120));
    EXPECT_FALSE(exact.Stretched());
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// Pictures share pages without overlapping, each framed by a copy of its own edge (what
// filtering a stretched picture reads past it); full pages refuse more, and a page whose
// pictures all went is filled afresh only after the frame, whose draws may still read it.
TEST(SpriteAtlas, PacksPicturesUntilFullAndReusesEmptiedPages) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  {
    SdlSpriteAtlas atlas(renderer, 64, 2);
    auto picture = [](int side, Uint8 red) {
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, red, 0, 255 - red, 255));
      return surface;
    };
    std::vector<SdlSpriteAtlas::Place> places;
    for (int i = 0; i < 8; ++i) {
      SDL_Surface* surface = picture(30, static_cast<Uint8>(i * 30));
      places.push_back(atlas.Add(surface));
      SDL_FreeSurface(surface);
      ASSERT_NE(places.back().texture, nullptr) << i;
    }
    EXPECT_EQ(atlas.Pages(), 2);
    for (size_t a = 0; a < places.size(); ++a)
      for (size_t b = a + 1; b < places.size(); ++b) {
        SDL_Rect one{places[a].x - 1, places[a].y - 1, 32, 32}, other{places[b].x - 1, places[b].y - 1, 32, 32};
        EXPECT_FALSE(places[a].page == places[b].page && SDL_HasIntersection(&one, &other)) << a << " " << b;
      }
    SDL_Surface* more = picture(30, 0);
    SDL_Surface* huge = picture(70, 0);
    EXPECT_EQ(atlas.Add(more).texture, nullptr);  // both pages full
    EXPECT_EQ(atlas.Add(huge).texture, nullptr);  // larger than a page

    // The first page as drawn: each picture's colour, and its edge repeated around it.
    SDL_RenderCopy(renderer, places[0].texture, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    auto red = [&](int x, int y) {
      Uint8 r, g, b;
      SDL_GetRGB(static_cast<Uint32*>(target->pixels)[y * (target->pitch / 4) + x], target->format, &r, &g, &b);
      return static_cast<int>(r);
    };
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(places[i].page, places[0].page);
      EXPECT_EQ(red(places[i].x + 15, places[i].y + 15), i * 30) << i;
      EXPECT_EQ(red(places[i].x - 1, places[i].y - 1), i * 30) << i;
      EXPECT_EQ(red(places[i].x + 30, places[i].y + 30), i * 30) << i;
    }

    for (int i = 0; i < 4; ++i) atlas.Release(places[i].page);
    EXPECT_EQ(atlas.Add(more).texture, nullptr);  // not within the frame
    atlas.EndFrame();
    SdlSpriteAtlas::Place again = atlas.Add(more);
    EXPECT_EQ(again.page, places[0].page);
    SDL_FreeSurface(more);
    SDL_FreeSurface(huge);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

// Pictures beyond what the atlas holds get textures of their own and still draw.
TEST_F(OffscreenDisplay, PicturesBeyondAFullAtlasStillDraw) {
  Display().BatchDraws(true);
  for (int i = 0; i < 30; ++i) {  // 480 to 509 px: four to a 1024 page, six pages for 24
    list_.sprites.push_back(Sprite("White", {0, 0}, {6.0f + i / 80.0f, 6.0f + i / 80.0f}));
    list_.sprites.back().color = i == 29 ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1};
  }
  Frame frame = Draw();
  ExpectColor(frame, 240, 400, {0, 255, 0});
  EXPECT_EQ(Display().CachedSprites(), 30u);
}

}  // namespace
