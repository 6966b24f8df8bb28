// Drawing a frame: letterbox, world sprites through the camera, widgets on the canvas, and
// screenshots of the result.
#include "platform/sdl/SdlDisplay.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Texture.h"
#include "platform/sdl/SdlPictures.h"
#include "platform/sdl/SdlQuadBatch.h"
#include "platform/sdl/SdlSpriteCache.h"
#include "platform/sdl/SdlTextCache.h"
#include "platform/sdl/SdlTextureCache.h"
#include "platform/store/AtomicFile.h"

namespace platform {
namespace {
// Window flags and renderer choice; platform/sdl/bench/bare_sdl_window.cpp copies them to measure SDL alone.
constexpr Uint32 kWindowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
constexpr SDL_Color kOutlineColor{24, 14, 30, 255};
constexpr SDL_Color kBarColor{0, 0, 0, 255};

Uint8 Channel(float value) { return static_cast<Uint8>(std::clamp(std::lround(value * 255.0f), 0L, 255L)); }

void Tint(SDL_Texture* texture, const Color& color) {
  SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
  SDL_SetTextureAlphaMod(texture, Channel(color.a));
}

// Pictures are rasterised at the drawn size rounded up, and blitted 1:1.
int WholePixels(float size) { return std::max(1, static_cast<int>(std::ceil(size - 0.001f))); }
int Round(float value) { return static_cast<int>(std::lround(value)); }

SDL_Color VertexColor(const Color& color) {
  return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
}

SDL_FRect Floats(const SDL_Rect& rect) {
  return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w), static_cast<float>(rect.h)};
}

std::runtime_error StartError(const char* what) { return std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

// Where a label's rasterised text lands in output pixels: aligned in its box, centred vertically.
SDL_Rect TextFill(const Letterbox& box, const TextDraw& text, const SdlTextCache::Picture& picture) {
  float boxLeft = box.OutputX(text.x), boxTop = box.OutputY(text.y);
  float boxW = text.w * box.scale, boxH = text.h * box.scale;
  float left = boxLeft;
  if (text.align == TextAlign::Center) left = boxLeft + (boxW - picture.fillW) * 0.5f;
  if (text.align == TextAlign::Right) left = boxLeft + boxW - picture.fillW;
  return {Round(left), Round(boxTop + (boxH - picture.fillH) * 0.5f), picture.fillW, picture.fillH};
}

}  // namespace

SdlDisplay::SdlDisplay(bool offscreen, const std::string& windowTitle, RendererOption option,
                       const GlRendererQuery& queryGl, const SdlDrawOptions& drawing) {
  std::string chosen = "offscreen";
  if (offscreen) {
    // The software renderer on a plain surface needs no video driver at all: no X server,
    // no GL stack loaded, and the same pixels on every machine.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface_) throw StartError("cannot make the offscreen surface");
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
      SDL_FreeSurface(surface_);
      throw StartError("cannot make the offscreen renderer");
    }
  } else {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // If the software renderer is what we get, let it blit to the window directly: by default
    // SDL may route its frames through a hidden GL texture, loading the GL stack anyway.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow(windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kCanvasWidth,
                               kCanvasHeight, kWindowFlags);
    if (!window_) throw StartError("cannot open the game window");
    SDL_SetWindowMinimumSize(window_, kCanvasWidth / 4, kCanvasHeight / 4);
    RendererChoice choice = ChooseRenderer(option, queryGl);
    chosen = choice.reason;
    if (choice.kind == RendererKind::Gpu) {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (!renderer_) chosen += "; no GPU renderer could be made (" + std::string(SDL_GetError()) + ")";
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      std::runtime_error error = StartError("cannot make a renderer for the game window");
      SDL_DestroyWindow(window_);
      throw error;
    }
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  // The software renderer reports vsync when asked but never waits for it.
  vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  software_ = window_ && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  try {
    sprites_ = std::make_unique<SdlSpriteCache>(renderer_);
    batch_ = std::make_unique<SdlQuadBatch>(renderer_);
    texts_ = std::make_unique<SdlTextCache>(renderer_);
    pictures_ = std::make_unique<SdlTextureCache>(renderer_);
  } catch (...) {
    texts_.reset();
    sprites_.reset();
    SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    throw;
  }
  // Batched drawing is for a GPU (each GL call costs a phone's browser far more than a desktop
  // driver) and for checking that way against the copies offscreen; a window whose renderer
  // fell back to software copies, as it draws only what changed.
  bool batch = drawing.batch && !software_;
  sprites_->StretchNewSizes(batch && drawing.settleFrames > 0, drawing.settleFrames);
  BatchDraws(batch);
  RefreshLetterbox();
  if (window_)
    Log::Write("display: " + RendererName() + " renderer (" + chosen + "), " + (vsync_ ? "vsync" : "no vsync") +
               ", output " + std::to_string(box_.outputW) + "x" + std::to_string(box_.outputH));
}

SdlDisplay::~SdlDisplay() {
  pictures_.reset();
  texts_.reset();
  sprites_.reset();
  SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
}

std::string SdlDisplay::RendererName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
  return info.name;
}

void SdlDisplay::BatchDraws(bool batch) {
  batching_ = batch;
  sprites_->UseAtlas(batch);
}

size_t SdlDisplay::DrawRuns() const { return batch_->Runs(); }

size_t SdlDisplay::CachedSprites() const { return sprites_->Size(); }
size_t SdlDisplay::CachedTexts() const { return texts_->Size(); }

const Letterbox& SdlDisplay::RefreshLetterbox() {
  if (!window_) return box_;  // offscreen: the canvas is the whole surface
  int outputW = 0, outputH = 0, windowW = 0, windowH = 0;
  SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
  SDL_GetWindowSize(window_, &windowW, &windowH);
  Letterbox fitted = Letterbox::Fit(outputW, outputH, windowW, windowH);
  if (fitted.outputW != box_.outputW || fitted.outputH != box_.outputH) pictureLost_ = true;
  box_ = fitted;
  return box_;
}

void SdlDisplay::Prepare(const SpriteAsset& sprite) { sprites_->Prepare(sprite); }

void SdlDisplay::Draw(const DrawList& list) {
  RefreshLetterbox();
  SDL_Rect canvas{static_cast<int>(box_.offsetX), static_cast<int>(box_.offsetY), box_.canvasPixelsW,
                  box_.canvasPixelsH};
  SDL_Color clear{Channel(list.clearColor.r), Channel(list.clearColor.g), Channel(list.clearColor.b), 255};
  float halfHeight = list.cameraHalfHeight > 0 ? list.cameraHalfHeight : 1.0f;
  float pixelsPerUnit = kCanvasHeight / (2.0f * halfHeight);
  bool whole = !software_ || pictureLost_ || !shown_.Remembers();
  SDL_Rect area = software_ ? ChangedArea(list, pixelsPerUnit, canvas) : canvas;
  whole = whole || SDL_RectEquals(&area, &canvas);
  // A canvas that fills the whole output has no bars: clearing to its colour is the fill, and
  // spares the GPU a second pass over every pixel.
  bool noBars = canvas.x == 0 && canvas.y == 0 && canvas.w == box_.outputW && canvas.h == box_.outputH;
  bool clearIsFill = window_ && whole && !software_ && noBars;
  if (window_ && whole) {
    SDL_Color color = clearIsFill ? clear : kBarColor;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, 255);
    SDL_RenderClear(renderer_);
  }
  if (window_ && SDL_RectEmpty(&area)) {
    // The list changed in nothing that shows (an item moved off the canvas, say).
  } else if (clearIsFill) {
    SDL_RenderSetClipRect(renderer_, &area);
  } else if (window_) {
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderFillRect(renderer_, &area);
  } else {
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
  }

  if (!window_ || !SDL_RectEmpty(&area)) {
    for (const SpriteDraw& sprite : list.sprites) DrawSprite(sprite, pixelsPerUnit, list.cameraCenter);
    for (const DrawList::WidgetDraw& widget : list.widgets) {
      if (widget.isText) {
        if (widget.index < list.texts.size()) DrawText(list.texts[widget.index]);
      } else if (widget.index < list.images.size()) {
        DrawImage(list.images[widget.index]);
      }
    }
  }

  batch_->Flush();
  if (window_) SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderFlush(renderer_);
  // A picture stretched to a size met for the first time is drawn sharp if it stays there.
  bool stretched = sprites_->Stretched();
  sprites_->EndFrame();
  texts_->EndFrame();
  pictures_->EndFrame();
  if (software_) {
    shown_.Remember(list);
    shownBounds_.swap(bounds_);
  }
  wholeWindow_ = whole;
  presentArea_ = area;
  // Pictures drawn at reduced detail make the first frame quick; the software renderer would
  // stretch them on every redraw, so the next frame draws them again at full size.
  auto reduced = [](const auto& item) { return item.detail > 0 && item.detail < 1; };
  bool sharpenNext = software_ && !drewFrame_ &&
                     (std::any_of(list.sprites.begin(), list.sprites.end(), reduced) ||
                      std::any_of(list.images.begin(), list.images.end(), reduced));
  drewFrame_ = true;
  pictureLost_ = sharpenNext || stretched;
}

SDL_Rect SdlDisplay::ChangedArea(const DrawList& list, float pixelsPerUnit, const SDL_Rect& canvas) {
  size_t items = list.sprites.size() + list.widgets.size();
  bounds_.resize(items);
  for (size_t i = 0; i < items; ++i) bounds_[i] = ItemBounds(list, i, pixelsPerUnit);
  PictureMemory::Change change = shown_.Compare(list);
  if (pictureLost_ || change.everything || shownBounds_.size() != shown_.Items()) return canvas;
  SDL_Rect area{0, 0, 0, 0};
  auto add = [&area](const SDL_Rect& item) {
    if (SDL_RectEmpty(&item)) return;
    if (SDL_RectEmpty(&area)) area = item;
    else SDL_UnionRect(&area, &item, &area);
  };
  for (size_t i = change.sameFront; i + change.sameBack < items; ++i) add(bounds_[i]);
  for (size_t i = change.sameFront; i + change.sameBack < shownBounds_.size(); ++i) add(shownBounds_[i]);
  SDL_Rect onCanvas{0, 0, 0, 0};
  if (!SDL_IntersectRect(&area, &canvas, &onCanvas)) return SDL_Rect{0, 0, 0, 0};
  return onCanvas;
}

SDL_Rect SdlDisplay::ItemBounds(const DrawList& list, size_t item, float pixelsPerUnit) {
  // A margin for rounding to whole pixels and for the soft edge of linear filtering.
  constexpr int kMargin = 2;
  auto widen = [](float left, float top, float w, float h) {
    return SDL_Rect{static_cast<int>(std::floor(left)) - kMargin, static_cast<int>(std::floor(top)) - kMargin,
                    static_cast<int>(std::ceil(w)) + 2 * kMargin + 1, static_cast<int>(std::ceil(h)) + 2 * kMargin + 1};
  };
  if (item < list.sprites.size()) {
    SpritePlace place = PlaceSprite(list.sprites[item], pixelsPerUnit, list.cameraCenter);
    if (!place.shows) return {0, 0, 0, 0};
    return widen(place.centerX - place.halfW, place.centerY - place.halfH, place.halfW * 2, place.halfH * 2);
  }
  const DrawList::WidgetDraw& widget = list.widgets[item - list.sprites.size()];
  if (widget.isText) {
    if (widget.index >= list.texts.size()) return {0, 0, 0, 0};
    SDL_Rect text = TextBounds(list.texts[widget.index]);
    return SDL_RectEmpty(&text) ? text : SDL_Rect{text.x - kMargin, text.y - kMargin, text.w + 2 * kMargin, text.h + 2 * kMargin};
  }
  if (widget.index >= list.images.size()) return {0, 0, 0, 0};
  const ImageDraw& image = list.images[widget.index];
  if (!(image.color.a > 0) || !(image.fillAmount > 0) || !(image.w > 0) || !(image.h > 0)) return {0, 0, 0, 0};
  return widen(box_.OutputX(image.x), box_.OutputY(image.y), image.w * box_.scale, image.h * box_.scale);
}

bool SdlDisplay::OffCanvas(float left, float top, float w, float h) const {
  return left + w <= box_.offsetX || top + h <= box_.offsetY || left >= box_.offsetX + box_.canvasPixelsW ||
         top >= box_.offsetY + box_.canvasPixelsH;
}

SdlDisplay::SpritePlace SdlDisplay::PlaceSprite(const SpriteDraw& sprite, float pixelsPerUnit, Vec2 cameraCenter) const {
  SpritePlace place;
  if (!sprite.sprite || !(sprite.color.a > 0)) return place;
  place.centerX = box_.OutputX((sprite.centerWorld.x - cameraCenter.x) * pixelsPerUnit + kCanvasWidth * 0.5f);
  place.centerY = box_.OutputY(kCanvasHeight * 0.5f - (sprite.centerWorld.y - cameraCenter.y) * pixelsPerUnit);
  place.w = std::fabs(sprite.sizeWorld.x) * pixelsPerUnit * box_.scale;
  place.h = std::fabs(sprite.sizeWorld.y) * pixelsPerUnit * box_.scale;
  if (!(place.w > 0.0f && place.h > 0.0f)) return place;
  // A turned quad reaches out to its half diagonal.
  float reach = sprite.rotationDegrees != 0 ? std::hypot(place.w, place.h) * 0.5f : 0.0f;
  place.halfW = std::max(place.w * 0.5f, reach);
  place.halfH = std::max(place.h * 0.5f, reach);
  place.shows = !OffCanvas(place.centerX - place.halfW, place.centerY - place.halfH, place.halfW * 2, place.halfH * 2);
  return place;
}

namespace {
// While alive, nothing is drawn above the output row `top` (a negative row: no clip), within
// whatever clip was set before; the clip before comes back when it ends.
class SpriteClip {
 public:
  SpriteClip(SDL_Renderer* renderer, float top) : renderer_(renderer) {
    if (top < 0) return;
    active_ = true;
    hadClip_ = SDL_RenderIsClipEnabled(renderer);
    SDL_RenderGetClipRect(renderer, &before_);
    int outputW = 0, outputH = 0;
    SDL_GetRendererOutputSize(renderer, &outputW, &outputH);
    SDL_Rect below{0, static_cast<int>(std::lround(top)), outputW, outputH};
    below.h = std::max(0, outputH - below.y);
    SDL_Rect clip = below;
    if (hadClip_ && !SDL_IntersectRect(&before_, &below, &clip)) clip = {0, 0, 0, 0};
    // SDL reads an empty clip as none at all: such a sprite is simply not drawn.
    hides_ = SDL_RectEmpty(&clip);
    if (!hides_) SDL_RenderSetClipRect(renderer, &clip);
  }
  bool Hides() const { return hides_; }
  ~SpriteClip() {
    if (active_ && !hides_) SDL_RenderSetClipRect(renderer_, hadClip_ ? &before_ : nullptr);
  }
  SpriteClip(const SpriteClip&) = delete;
  SpriteClip& operator=(const SpriteClip&) = delete;

 private:
  SDL_Renderer* renderer_;
  bool active_ = false;
  bool hadClip_ = false;
  bool hides_ = false;
  SDL_Rect before_{};
};
}  // namespace

void SdlDisplay::DrawSprite(const SpriteDraw& sprite, float pixelsPerUnit, Vec2 cameraCenter) {
  // Culled before rasterising, so pieces off screen cost nothing.
  SpritePlace place = PlaceSprite(sprite, pixelsPerUnit, cameraCenter);
  if (!place.shows) return;
  float centerX = place.centerX, centerY = place.centerY, w = place.w, h = place.h;

  int pixelW = WholePixels(w), pixelH = WholePixels(h);
  // The software renderer in a window draws full size after the first frame (see Draw).
  bool reduced = sprite.detail > 0 && sprite.detail < 1 && !(software_ && drewFrame_);
  float detail = reduced ? sprite.detail : 1.0f;
  SdlSpriteCache::Picture picture =
      sprites_->Get(*sprite.sprite, detail < 1 ? WholePixels(w * detail) : pixelW, detail < 1 ? WholePixels(h * detail) : pixelH);
  if (!picture.texture) return;
  float clipTop = sprite.clipAboveWorldY < SpriteDraw::kNoClip
                      ? box_.OutputY(kCanvasHeight * 0.5f - (sprite.clipAboveWorldY - cameraCenter.y) * pixelsPerUnit)
                      : -1.0f;
  int flip = (sprite.sizeWorld.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (sprite.sizeWorld.y < 0 ? SDL_FLIP_VERTICAL : 0);
  SDL_Rect source{picture.x, picture.y, picture.w, picture.h};
  if (batching_) return BatchSprite(sprite, picture, centerX, centerY, pixelW, pixelH, flip, clipTop);
  if (detail < 1) SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
  Tint(picture.texture, sprite.color);
  SpriteClip clip(renderer_, clipTop);
  if (clip.Hides()) return;
  if (sprite.rotationDegrees == 0 && flip == 0) {
    SDL_Rect target{Round(centerX - pixelW * 0.5f), Round(centerY - pixelH * 0.5f), pixelW, pixelH};
    SDL_RenderCopy(renderer_, picture.texture, &source, &target);
  } else {
    // SDL turns clockwise on screen; the world turns counter-clockwise.
    SDL_FRect target{std::round(centerX - pixelW * 0.5f), std::round(centerY - pixelH * 0.5f),
                     static_cast<float>(pixelW), static_cast<float>(pixelH)};
    SDL_RenderCopyExF(renderer_, picture.texture, &source, &target, -sprite.rotationDegrees, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
  }
}

void SdlDisplay::BatchSprite(const SpriteDraw& sprite, const SdlSpriteCache::Picture& picture, float centerX,
                             float centerY, int pixelW, int pixelH, int flip, float clipTop) {
  SDL_FRect source = Floats({picture.x, picture.y, picture.w, picture.h});
  SDL_FRect target{std::round(centerX - pixelW * 0.5f), std::round(centerY - pixelH * 0.5f),
                   static_cast<float>(pixelW), static_cast<float>(pixelH)};
  SDL_Color color = VertexColor(sprite.color);
  auto mirrored = static_cast<SDL_RendererFlip>(flip);
  if (sprite.rotationDegrees == 0) {
    // The clip a scissor would make: whole output rows from the rounded one down.
    batch_->AddRect(picture.texture, source, target, color, mirrored, clipTop < 0 ? -1.0f : std::round(clipTop));
    return;
  }
  if (clipTop < 0) return batch_->AddTurned(picture.texture, source, target, color, -sprite.rotationDegrees, mirrored);
  // A turned quad is not cut: it goes alone under a clip rectangle.
  batch_->Flush();
  SpriteClip clip(renderer_, clipTop);
  if (clip.Hides()) return;
  batch_->AddTurned(picture.texture, source, target, color, -sprite.rotationDegrees, mirrored);
  batch_->Flush();
}

void SdlDisplay::DrawImage(const ImageDraw& image) {
  float fill = std::min(image.fillAmount, 1.0f);
  if (!(image.color.a > 0) || !(fill > 0) || !(image.w > 0) || !(image.h > 0)) return;
  float left = box_.OutputX(image.x), top = box_.OutputY(image.y);
  float w = image.w * box_.scale, h = image.h * box_.scale;
  if (OffCanvas(left, top, w, h)) return;

  if (image.texture) return DrawPicture(image);
  if (!image.sprite) {
    int x0 = Round(left), x1 = Round(left + w), y1 = Round(top + h);
    int y0 = Round(top + h * (1.0f - fill));
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    if (batching_) return batch_->AddRect(nullptr, {}, Floats(rect), VertexColor(image.color));
    SDL_SetRenderDrawColor(renderer_, Channel(image.color.r), Channel(image.color.g), Channel(image.color.b),
                           Channel(image.color.a));
    SDL_RenderFillRect(renderer_, &rect);
    return;
  }

  int pixelW = WholePixels(w), pixelH = WholePixels(h);
  bool reduced = image.detail > 0 && image.detail < 1 && !(software_ && drewFrame_);  // as for sprites
  float detail = reduced ? image.detail : 1.0f;
  SdlSpriteCache::Picture picture = sprites_->Get(*image.sprite, detail < 1 ? WholePixels(w * detail) : pixelW,
                                                  detail < 1 ? WholePixels(h * detail) : pixelH);
  if (!picture.texture) return;
  SDL_Rect target{Round(left + (w - pixelW) * 0.5f), Round(top + (h - pixelH) * 0.5f), pixelW, pixelH};
  SDL_Rect source{picture.x, picture.y, picture.w, picture.h};
  if (fill < 1.0f) {
    // Only the bottom part shows: crop the picture and the target by the same fraction.
    int sourceRows = Round(picture.h * fill), targetRows = Round(pixelH * fill);
    if (sourceRows <= 0 || targetRows <= 0) return;
    source.y += picture.h - sourceRows;
    source.h = sourceRows;
    target.y += pixelH - targetRows;
    target.h = targetRows;
  }
  if (batching_) return batch_->AddRect(picture.texture, Floats(source), Floats(target), VertexColor(image.color));
  if (detail < 1) SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
  Tint(picture.texture, image.color);
  SDL_RenderCopy(renderer_, picture.texture, &source, &target);
}

SDL_Rect SdlDisplay::TextBounds(const TextDraw& text) {
  if (!text.text || text.text->empty() || !(text.color.a > 0)) return {0, 0, 0, 0};
  int pixels = std::max(1, Round(text.fontPixels * box_.scale));
  int outline = text.outline ? std::max(1, Round(2.0f * box_.scale)) : 0;
  SdlTextCache::Picture picture = texts_->Get(*text.text, pixels, text.bold, outline, text.align);
  if (!picture.fill) return {0, 0, 0, 0};
  SDL_Rect fill = TextFill(box_, text, picture);
  if (!picture.outline) return fill;
  SDL_Rect ring{fill.x - picture.outlinePixels, fill.y - picture.outlinePixels, picture.outlineW, picture.outlineH};
  SDL_UnionRect(&fill, &ring, &fill);
  return fill;
}

void SdlDisplay::DrawPicture(const ImageDraw& image) {
  // Getting the picture may write its texture: what was gathered from it goes first.
  batch_->Flush();
  SDL_Texture* texture = pictures_->Get(*image.texture, image.textureVersion);
  if (!texture) return;
  SDL_FRect target{box_.OutputX(image.x), box_.OutputY(image.y), image.w * box_.scale, image.h * box_.scale};
  if (batching_) {
    int textureW = 0, textureH = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &textureW, &textureH);
    SDL_FRect whole{0, 0, static_cast<float>(textureW), static_cast<float>(textureH)};
    return batch_->AddRect(texture, whole, target, VertexColor(image.color));
  }
  Tint(texture, image.color);
  SDL_RenderCopyF(renderer_, texture, nullptr, &target);
}

void SdlDisplay::DrawText(const TextDraw& text) {
  if (!text.text || text.text->empty() || !(text.color.a > 0)) return;
  int pixels = std::max(1, Round(text.fontPixels * box_.scale));
  int outline = text.outline ? std::max(1, Round(2.0f * box_.scale)) : 0;
  // A label far off the canvas (a list's entries beyond the edge) is not even rasterised; the
  // margin lets a text overflow its box a little and still show.
  float reach = text.fontPixels * 2;
  if (OffCanvas(box_.OutputX(text.x - reach), box_.OutputY(text.y - reach), (text.w + 2 * reach) * box_.scale,
                (text.h + 2 * reach) * box_.scale))
    return;
  // The text cache may write textures it already handed out: what was gathered goes first.
  batch_->Flush();
  SdlTextCache::Picture picture = texts_->Get(*text.text, pixels, text.bold, outline, text.align);
  if (!picture.fill) return;

  SDL_Rect fill = TextFill(box_, text, picture);
  if (OffCanvas(static_cast<float>(fill.x - outline), static_cast<float>(fill.y - outline),
                static_cast<float>(fill.w + 2 * outline), static_cast<float>(fill.h + 2 * outline)))
    return;

  if (batching_) return BatchText(text, picture, fill);
  if (picture.outline) {
    SDL_Rect ring{fill.x - picture.outlinePixels, fill.y - picture.outlinePixels, picture.outlineW, picture.outlineH};
    SDL_SetTextureColorMod(picture.outline, kOutlineColor.r, kOutlineColor.g, kOutlineColor.b);
    SDL_SetTextureAlphaMod(picture.outline, Channel(text.color.a));
    SDL_RenderCopy(renderer_, picture.outline, nullptr, &ring);
  }
  Tint(picture.fill, text.color);
  SDL_RenderCopy(renderer_, picture.fill, nullptr, &fill);
}

void SdlDisplay::BatchText(const TextDraw& text, const SdlTextCache::Picture& picture, const SDL_Rect& fill) {
  auto whole = [](SDL_Texture* texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return SDL_FRect{0, 0, static_cast<float>(w), static_cast<float>(h)};
  };
  if (picture.outline) {
    SDL_Rect ring{fill.x - picture.outlinePixels, fill.y - picture.outlinePixels, picture.outlineW, picture.outlineH};
    SDL_Color outline{kOutlineColor.r, kOutlineColor.g, kOutlineColor.b, Channel(text.color.a)};
    batch_->AddRect(picture.outline, whole(picture.outline), Floats(ring), outline);
  }
  batch_->AddRect(picture.fill, whole(picture.fill), Floats(fill), VertexColor(text.color));
}

void SdlDisplay::Present() {
  if (!window_) return;
  if (software_ && !wholeWindow_) {
    // Draw flushed already: the window's pixels hold the frame; send only what changed.
    if (SDL_RectEmpty(&presentArea_) || SDL_UpdateWindowSurfaceRects(window_, &presentArea_, 1) == 0) return;
  }
  SDL_RenderPresent(renderer_);
}

void SdlDisplay::ToggleFullScreen() {
  if (!window_) return;
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    Log::Write(std::string("display: cannot switch full screen: ") + SDL_GetError());
  RefreshLetterbox();
  LosePicture();
}

bool SdlDisplay::ReadFrame(Texture& into) {
  if (into.Empty()) return false;
  if (!drewFrame_) {
    Log::Write("screenshot: nothing drawn yet, the picture stays empty");
    return false;
  }
  SDL_Rect canvas{static_cast<int>(box_.offsetX), static_cast<int>(box_.offsetY), box_.canvasPixelsW,
                  box_.canvasPixelsH};
  bool read = false;
  if (canvas.w == into.Width() && canvas.h == into.Height()) {
    // The usual case: one pass over the frame, converting straight into the picture's rows.
    read = surface_ ? SDL_ConvertPixels(canvas.w, canvas.h, surface_->format->format, surface_->pixels,
                                        surface_->pitch, SDL_PIXELFORMAT_RGB24, into.Data(), into.Pitch()) == 0
                    : SDL_RenderReadPixels(renderer_, &canvas, SDL_PIXELFORMAT_RGB24, into.Data(), into.Pitch()) == 0;
  } else {
    // The window shows the canvas at another size: read it, then scale it to the picture.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, canvas.w, canvas.h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, into.Width(), into.Height(), 32, SDL_PIXELFORMAT_RGB888);
    read = frame && scaled &&
           (surface_ ? SDL_BlitSurface(surface_, nullptr, frame, nullptr)
                     : SDL_RenderReadPixels(renderer_, &canvas, SDL_PIXELFORMAT_RGB888, frame->pixels, frame->pitch)) == 0 &&
           SDL_SoftStretchLinear(frame, nullptr, scaled, nullptr) == 0 &&
           SDL_ConvertPixels(scaled->w, scaled->h, SDL_PIXELFORMAT_RGB888, scaled->pixels, scaled->pitch,
                             SDL_PIXELFORMAT_RGB24, into.Data(), into.Pitch()) == 0;
    if (scaled) SDL_FreeSurface(scaled);
    if (frame) SDL_FreeSurface(frame);
  }
  if (!read) Log::Write(std::string("screenshot: cannot read the drawn frame: ") + SDL_GetError());
  return read;
}

bool SdlDisplay::SavePng(const std::string& path, std::string* whyNot) {
  if (!drewFrame_) {
    Log::Write("screenshot: nothing drawn yet, not writing " + path);
    if (whyNot) *whyNot = "nothing drawn yet";
    return false;
  }
  SDL_Surface* shot = surface_;
  SDL_Surface* read = nullptr;
  SDL_Surface* scaled = nullptr;
  if (!shot) {
    SDL_Rect canvas{static_cast<int>(box_.offsetX), static_cast<int>(box_.offsetY), box_.canvasPixelsW,
                    box_.canvasPixelsH};
    read = SDL_CreateRGBSurfaceWithFormat(0, canvas.w, canvas.h, 32, SDL_PIXELFORMAT_RGB888);
    if (read && SDL_RenderReadPixels(renderer_, &canvas, SDL_PIXELFORMAT_RGB888, read->pixels, read->pitch) == 0) {
      shot = read;
      if (canvas.w != kCanvasWidth || canvas.h != kCanvasHeight) {
        scaled = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGB888);
        shot = scaled && SDL_SoftStretchLinear(read, nullptr, scaled, nullptr) == 0 ? scaled : nullptr;
      }
    }
  }
  std::vector<uint8_t> png;
  std::string error;
  bool saved = false;
  if (!shot) error = std::string("cannot read the drawn frame: ") + SDL_GetError();
  else if (!EncodeSurfacePng(shot, png, error)) error = "cannot encode " + path + ": " + error;
  else saved = AtomicFile::Replace(path, png, error);
  if (!saved) Log::Write("screenshot: not saved: " + error);
  if (!saved && whyNot) *whyNot = error;
  if (scaled) SDL_FreeSurface(scaled);
  if (read) SDL_FreeSurface(read);
  return saved;
}

}  // namespace platform
