// Quads to triangles, in the order they are added.
#include "platform/sdl/SdlQuadBatch.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
}  // namespace

void SdlQuadBatch::Begin(SDL_Texture* texture) {
  if (texture == texture_ && !vertices_.empty()) return;
  Flush();
  texture_ = texture;
  textureW_ = textureH_ = 1;
  if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &textureW_, &textureH_);
}

void SdlQuadBatch::SourceCorners(const SDL_FRect& source, SDL_RendererFlip flip, SDL_FPoint uv[4]) const {
  // The renderer refuses coordinates outside the texture: rounding must not push one out.
  float u0 = Clamp01(source.x / textureW_), u1 = Clamp01((source.x + source.w) / textureW_);
  float v0 = Clamp01(source.y / textureH_), v1 = Clamp01((source.y + source.h) / textureH_);
  if (flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
  if (flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
  uv[0] = {u0, v0};
  uv[1] = {u1, v0};
  uv[2] = {u1, v1};
  uv[3] = {u0, v1};
}

void SdlQuadBatch::Push(const SDL_FPoint corners[4], const SDL_FPoint uv[4], SDL_Color color) {
  int first = static_cast<int>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], color, uv[i]});
  // The renderer's own order for a rectangle's two triangles.
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + i);
  ++quads_;
}

void SdlQuadBatch::AddRect(SDL_Texture* texture, const SDL_FRect& source, const SDL_FRect& target, SDL_Color color,
                           SDL_RendererFlip flip, float clipTop) {
  if (!(target.w > 0) || !(target.h > 0)) return;
  float top = target.y, bottom = target.y + target.h;
  if (clipTop >= 0 && bottom <= clipTop) return;
  Begin(texture);
  SDL_FPoint uv[4];
  SourceCorners(source, flip, uv);
  if (clipTop > top) {
    // Cut the rows above the clip off the quad and the same share off its picture, whichever
    // way up the picture is.
    float cut = (clipTop - top) / target.h;
    uv[0].y = uv[1].y = uv[0].y + (uv[3].y - uv[0].y) * cut;
    top = clipTop;
  }
  float left = target.x, right = target.x + target.w;
  SDL_FPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  Push(corners, uv, color);
}

void SdlQuadBatch::AddTurned(SDL_Texture* texture, const SDL_FRect& source, const SDL_FRect& target, SDL_Color color,
                             double degrees, SDL_RendererFlip flip) {
  if (!(target.w > 0) || !(target.h > 0)) return;
  Begin(texture);
  SDL_FPoint uv[4];
  SourceCorners(source, flip, uv);
  // As the renderer turns a copy: about the centre, clockwise on screen.
  float radians = static_cast<float>(M_PI * degrees / 180.0);
  float s = std::sin(radians), c = std::cos(radians);
  float centerX = target.x + target.w / 2.0f, centerY = target.y + target.h / 2.0f;
  float xs[4] = {target.x, target.x + target.w, target.x + target.w, target.x};
  float ys[4] = {target.y, target.y, target.y + target.h, target.y + target.h};
  SDL_FPoint corners[4];
  for (int i = 0; i < 4; ++i) {
    float dx = xs[i] - centerX, dy = ys[i] - centerY;
    corners[i] = {(c * dx - s * dy) + centerX, (s * dx + c * dy) + centerY};
  }
  Push(corners, uv, color);
}

void SdlQuadBatch::Flush() {
  if (vertices_.empty()) return;
  SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
  ++runs_;
  vertices_.clear();
  indices_.clear();
}

}  // namespace platform
