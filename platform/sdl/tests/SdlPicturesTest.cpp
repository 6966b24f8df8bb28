// Checks of the SDL device's pictures of the game: screenshots, the capture of a drawn frame,
// pictures made at run time, and PNG files written for sharing.
#include "platform/sdl/tests/SdlTestSupport.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/core/Texture.h"
#include "platform/sdl/SdlPictures.h"

using namespace platform;
using namespace sdl_test;

namespace {

TEST_F(OffscreenDisplay, ScreenshotsFailCleanly) {
  EXPECT_FALSE(Display().SavePng((Folder() / "never.png").string()));  // nothing drawn yet
  Display().Draw(list_);
  EXPECT_FALSE(Display().SavePng((Folder() / "no such folder" / "x.png").string()));
  EXPECT_TRUE(Display().SavePng((Folder() / "ok.png").string()));
}

// The screenshot button's capture: the frame just drawn, pixel for pixel as a screenshot run
// saves it, with pixel (x, 0) on the bottom row.
TEST_F(OffscreenDisplay, CaptureCopiesTheDrawnFrameLowerLeftFirst) {
  list_.sprites.push_back(Sprite("Split", {0, 1}, {2, 2}));
  AddImage({Assets::Sprite("Bar"), 0, 700, 480, 100, {1, 1, 1, 1}, 1});
  Frame frame = Draw();
  Texture picture(480, 800);
  ASSERT_TRUE(Display().ReadFrame(picture));
  int differing = 0;
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < 480; ++x) {
      Rgb want = frame.At(x, 799 - y);
      Texture::Rgb got = picture.Pixel(x, y);
      differing += got.r != want.r || got.g != want.g || got.b != want.b;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(picture.Pixel(240, 50), (Texture::Rgb{0, 0, 255})) << "the bar art at the bottom";
}

// The screenshot panel: a picture made at run time, scaled into its box, new pixels shown
// once applied.
TEST_F(OffscreenDisplay, RunTimePicturesAreDrawnScaledIntoTheirBox) {
  auto picture = std::make_shared<Texture>(480, 800);
  auto paint = [&](Texture::Rgb top, Texture::Rgb bottom) {
    for (int row = 0; row < 800; ++row)
      for (int x = 0; x < 480; ++x) {
        Texture::Rgb c = row < 400 ? top : bottom;
        uint8_t* at = picture->Data() + row * picture->Pitch() + x * 3;
        at[0] = c.r, at[1] = c.g, at[2] = c.b;
      }
    picture->Apply();
  };
  paint({255, 0, 0}, {0, 0, 255});
  ImageDraw image{nullptr, 120, 200, 240, 400, {1, 1, 1, 1}, 1};
  image.texture = picture.get();
  image.textureVersion = picture->Version();
  AddImage(image);
  Frame first = Draw();
  ExpectColor(first, 240, 250, kRed);
  ExpectColor(first, 240, 550, kBlue);
  ExpectColor(first, 100, 400, kClear);
  ExpectColor(first, 380, 400, kClear);
  paint({0, 255, 0}, {0, 255, 0});
  list_.images[0].textureVersion = picture->Version();
  Frame second = Draw();
  ExpectColor(second, 240, 250, {0, 255, 0});
}

TEST_F(OffscreenDisplay, SharedPicturesAreWrittenAsPngsThatDecodeToThePicture) {
  Texture picture(31, 17);
  for (int i = 0; i < picture.Pitch() * picture.Height(); ++i) picture.Data()[i] = static_cast<uint8_t>(i * 7);
  SdlPngWriter writer;
  std::string error;
  fs::path file = Folder() / "shared.png";
  std::vector<uint8_t> png;
  ASSERT_TRUE(writer.EncodePng(picture, png, error)) << error;
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
  Texture decoded(0, 0);
  ASSERT_TRUE(LoadPictureRgb24(file.string(), decoded, error)) << error;
  ASSERT_EQ(decoded.Width(), 31);
  ASSERT_EQ(decoded.Height(), 17);
  EXPECT_TRUE(std::equal(picture.Data(), picture.Data() + picture.Pitch() * picture.Height(), decoded.Data()));
  Texture empty(0, 0);
  EXPECT_FALSE(writer.EncodePng(empty, png, error));
  EXPECT_EQ(error, "the picture is empty");
}

}  // namespace
