// The game's picture: a 480 x 800 portrait window with the canvas letterboxed in it, or an
// offscreen 480 x 800 surface for screenshots. Draws the world sprites, then the widgets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL_rect.h>

#include "platform/core/Device.h"
#include "platform/core/PictureMemory.h"
#include "platform/core/RendererChoice.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlSpriteCache.h"
#include "platform/sdl/SdlTextCache.h"
#include "platform/widgets/Letterbox.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform {

class SdlQuadBatch;
class SdlTextureCache;

class SdlDisplay : public Display {
 public:
  // Needs SDL video started unless `offscreen`. Throws std::runtime_error if no window or
  // renderer can be made, AssetError if a font is missing.
  // In a window, the renderer follows `option`; for Auto, `queryGl` names the GL driver.
  // `drawing`: copies one by one or batched (SdlDrawOptions).
  SdlDisplay(bool offscreen, const std::string& windowTitle, RendererOption option = RendererOption::Auto,
             const GlRendererQuery& queryGl = {}, const SdlDrawOptions& drawing = {});
  ~SdlDisplay() override;
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  // With the software renderer in a window, only the rectangle around what changed since the
  // last drawn list is drawn again; everything else stays as the window shows it.
  void Draw(const DrawList& list) override;
  // Window mode: shows the frame (with vsync, waits for it); with the software renderer, only
  // the rectangle Draw changed goes to the window.
  void Present() override;
  bool PictureLost() const override { return pictureLost_; }
  // The window was exposed, resized or switched to or from full screen: draw it all again.
  void LosePicture() { pictureLost_ = true; }
  // Between the window and the whole screen (F11 or Alt+Enter).
  void ToggleFullScreen() override;
  // The last drawn frame; call between Draw and Present in window mode.
  bool SavePng(const std::string& path, std::string* whyNot = nullptr) override;
  void Prepare(const SpriteAsset& sprite) override;
  // The canvas of the frame just drawn, scaled to the texture's size if the window shows it
  // larger or smaller; call between Draw and Present.
  bool ReadFrame(Texture& into) override;

  // Window sizes may change between frames: input refreshes before mapping a tap.
  const Letterbox& RefreshLetterbox();
  std::string RendererName() const;
  // Sprites from shared atlas textures, and draws gathered into one piece of geometry for each
  // run that shares a texture (SdlDrawOptions::batch). Set before the first Draw.
  void BatchDraws(bool batch);
  bool Batching() const { return batching_; }
  // Geometry runs sent while batching, since the display was made.
  size_t DrawRuns() const;
  // Textures held right now, for checks that the caches stay bounded.
  size_t CachedSprites() const;
  size_t CachedTexts() const;

 private:
  struct SpritePlace {
    float centerX = 0, centerY = 0, w = 0, h = 0;  // output pixels
    float halfW = 0, halfH = 0;                    // reach of a turned quad
    bool shows = false;
  };
  SpritePlace PlaceSprite(const SpriteDraw& sprite, float pixelsPerUnit, Vec2 cameraCenter) const;
  // Output pixels an item of the list may touch (empty if it shows nothing); items in draw
  // order, sprites then widgets.
  SDL_Rect ItemBounds(const DrawList& list, size_t item, float pixelsPerUnit);
  SDL_Rect TextBounds(const TextDraw& text);
  // Software window: the part of the canvas to draw again, or the whole canvas.
  SDL_Rect ChangedArea(const DrawList& list, float pixelsPerUnit, const SDL_Rect& canvas);
  void DrawSprite(const SpriteDraw& sprite, float pixelsPerUnit, Vec2 cameraCenter);
  void BatchSprite(const SpriteDraw& sprite, const SdlSpriteCache::Picture& picture, float centerX, float centerY,
                   int pixelW, int pixelH, int flip, float clipTop);
  void DrawImage(const ImageDraw& image);
  void BatchText(const TextDraw& text, const SdlTextCache::Picture& picture, const SDL_Rect& fill);
  void DrawText(const TextDraw& text);
  void DrawPicture(const ImageDraw& image);
  bool OffCanvas(float left, float top, float w, float h) const;

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlSpriteCache> sprites_;
  std::unique_ptr<SdlTextCache> texts_;
  std::unique_ptr<SdlTextureCache> pictures_;
  std::unique_ptr<SdlQuadBatch> batch_;
  bool batching_ = false;
  Letterbox box_;
  bool vsync_ = false;
  bool drewFrame_ = false;
  bool pictureLost_ = true;
  // A window drawn by SDL's software renderer straight into the window's own pixels: what is
  // not drawn again stays, so only changed rectangles are drawn and sent.
  bool software_ = false;
  PictureMemory shown_;                // software: the list the window shows
  std::vector<SDL_Rect> shownBounds_;  // and where each of its items lies
  std::vector<SDL_Rect> bounds_;       // the same for the list being drawn
  SDL_Rect presentArea_{0, 0, 0, 0};   // software: what the next Present sends; empty: nothing
  bool wholeWindow_ = true;            // the next Present sends the whole window
};

}  // namespace platform
