// Sprite pictures packed side by side into a few large textures, so that a run of sprites (the
// board's pieces, say) draws from one texture and the renderer sends it as one draw call.
#pragma once

#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform {

class SdlSpriteAtlas {
 public:
  struct Place {
    SDL_Texture* texture = nullptr;  // null: no room left
    int page = -1;
    int x = 0, y = 0;  // top-left texel of the picture in the page
  };

  // Pages of `pageSize` x `pageSize` texels, made as they are needed, at most `maxPages`.
  SdlSpriteAtlas(SDL_Renderer* renderer, int pageSize, int maxPages);
  ~SdlSpriteAtlas();
  SdlSpriteAtlas(const SdlSpriteAtlas&) = delete;
  SdlSpriteAtlas& operator=(const SdlSpriteAtlas&) = delete;

  // Copies `picture` into a free spot with a texel all round (so that filtering at its edge
  // never reads a neighbour). An empty place if it is too large or no page has room:
  // the caller then gives the picture a texture of its own.
  Place Add(SDL_Surface* picture);
  // A picture of `page` is no longer drawn; a page with none left is reused from scratch at
  // the next EndFrame (never within a frame, whose draws may still be waiting to be sent).
  void Release(int page);
  void EndFrame();
  int PageSize() const { return pageSize_; }
  int Pages() const { return static_cast<int>(pages_.size()); }

 private:
  struct Shelf {
    int y = 0, h = 0, usedW = 0;
  };
  struct Page {
    SDL_Texture* texture = nullptr;
    std::vector<Shelf> shelves;
    int usedH = 0;
    int pictures = 0;
    bool empty = false;  // all its pictures released: reset at EndFrame
  };
  bool Reserve(Page& page, int w, int h, int* x, int* y) const;
  bool Upload(SDL_Texture* texture, SDL_Surface* picture, int x, int y);

  SDL_Renderer* renderer_;
  int pageSize_;
  int maxPages_;
  std::vector<Page> pages_;
};

}  // namespace platform
