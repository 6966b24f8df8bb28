// Textured quads gathered into runs that share a texture, each run sent to the renderer as one
// piece of geometry: one draw call for a board of pieces from one atlas page, where a copy per
// piece would cost the GL a round of state changes each.
#pragma once

#include <vector>

#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_render.h>

namespace platform {

class SdlQuadBatch {
 public:
  explicit SdlQuadBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

  // `source` in texels of `texture` (null: a plain colour fill), drawn over `target` in output
  // pixels, mirrored as `flip` says and tinted by `color`. Nothing shows above the output row
  // `clipTop` (negative: no clip): the quad and its texture coordinates are cut there.
  void AddRect(SDL_Texture* texture, const SDL_FRect& source, const SDL_FRect& target, SDL_Color color,
               SDL_RendererFlip flip = SDL_FLIP_NONE, float clipTop = -1);
  // The same quad turned by `degrees` clockwise about its centre (no clip).
  void AddTurned(SDL_Texture* texture, const SDL_FRect& source, const SDL_FRect& target, SDL_Color color,
                 double degrees, SDL_RendererFlip flip);
  // Sends what is gathered; call before anything is drawn past the batch, and at the frame's end.
  void Flush();
  // Quads gathered and runs sent since the batch was made, for checks.
  size_t Quads() const { return quads_; }
  size_t Runs() const { return runs_; }

 private:
  void Begin(SDL_Texture* texture);
  void Push(const SDL_FPoint corners[4], const SDL_FPoint uv[4], SDL_Color color);
  // Texture coordinates of `source`, flipped as asked: top-left, top-right, bottom-right, bottom-left.
  void SourceCorners(const SDL_FRect& source, SDL_RendererFlip flip, SDL_FPoint uv[4]) const;

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 1, textureH_ = 1;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  size_t quads_ = 0;
  size_t runs_ = 0;
};

}  // namespace platform
