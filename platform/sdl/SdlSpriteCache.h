// The game's SVG art as textures: each sprite is rasterised at the size it is drawn on screen,
// the first time it is drawn at that size, and kept while it keeps being drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform {

struct SpriteAsset;
class SdlSpriteAtlas;

class SdlSpriteCache {
 public:
  struct Picture {
    SDL_Texture* texture = nullptr;
    int x = 0, y = 0;  // where the picture starts in the texture (an atlas page holds many)
    int w = 0, h = 0;  // texture pixels: the asked size, unless the SVG root could not be resized
  };

  explicit SdlSpriteCache(SDL_Renderer* renderer);
  ~SdlSpriteCache();
  SdlSpriteCache(const SdlSpriteCache&) = delete;
  SdlSpriteCache& operator=(const SdlSpriteCache&) = delete;

  // Start-up checks: reads and decodes the file once. Throws AssetError naming it if it cannot.
  void Prepare(const SpriteAsset& sprite);
  // During Draw: the sprite rasterised to fit `pixelW` x `pixelH` output pixels. Throws
  // AssetError if its file cannot be read or decoded; an empty picture if the texture could
  // not be made (logged once).
  Picture Get(const SpriteAsset& sprite, int pixelW, int pixelH);
  // Where the renderer stretches textures at no cost (a GPU): a size asked for the first time
  // (a piece popping, an explosion growing) is served by the nearest picture of the sprite
  // already made, when one is close enough; a size asked in `settleFrames` frames in a row is
  // rasterised (two: a size still asked the next frame).
  void StretchNewSizes(bool stretch, int settleFrames = 2) {
    stretchNewSizes_ = stretch;
    settleFrames_ = settleFrames;
  }
  // During Draw: whether a picture has been stretched since the last EndFrame (the frame after
  // should then be drawn again, so that a size the picture rests at comes out sharp).
  bool Stretched() const { return stretched_; }
  // Pictures made from now on share a few atlas textures (those too large keep their own), so
  // that runs of sprites draw from one texture. Off: each picture is a texture of its own.
  void UseAtlas(bool use);
  // After each Draw: ages the cache and lets go of pictures not drawn for a while.
  void EndFrame();
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    Picture picture;
    uint64_t lastUsedFrame = 0;
    int atlasPage = -1;  // -1: the texture is the picture's own
  };
  const std::string& FileBytes(const SpriteAsset& sprite);
  Entry* NearestSize(int id, int pixelW, int pixelH);
  void EvictOldest();
  Entry MakeEntry(SDL_Surface* surface);
  void Drop(Entry& entry);

  SDL_Renderer* renderer_;
  std::unique_ptr<SdlSpriteAtlas> atlas_;
  std::unordered_map<uint64_t, Entry> entries_;
  std::vector<std::string> fileBytes_;  // by sprite id; SVG sources are a few KB each
  std::vector<bool> loaded_;
  struct Asked {
    uint64_t first = 0, last = 0;  // frames a size served stretched was asked in, without a gap
  };
  std::unordered_map<uint64_t, Asked> asked_;
  int settleFrames_ = 2;
  uint64_t frame_ = 0;
  bool stretchNewSizes_ = false;
  bool useAtlas_ = false;
  bool stretched_ = false;
  bool loggedTextureFailure_ = false;
};

}  // namespace platform
