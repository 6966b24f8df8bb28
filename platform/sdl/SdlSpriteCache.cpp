// Sprite rasterisation and its bounded cache of textures.
#include "platform/sdl/SdlSpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/sdl/SdlSpriteAtlas.h"

namespace platform {
namespace {
// Enough for every candy, button and panel of a screen at two or three sizes; a resize or a
// pop animation makes new sizes and the old ones age out.
constexpr size_t kMaxTextures = 128;
// Frames a picture may go undrawn before it is let go (about four seconds at 60 fps).
constexpr uint64_t kIdleFramesBeforeDrop = 240;
// A picture in an atlas holds no texture of its own: kept longer (half a minute), so that an
// explosion or a pulse seen again a few seconds on is not rasterised again mid-round.
constexpr uint64_t kIdleFramesBeforeDropFromAtlas = 1800;
constexpr uint64_t kSweepEveryFrames = 60;
// Beyond this a picture is stretched rather than rasterised larger (zoom effects).
constexpr int kMaxRasterPixels = 2048;
// How far a picture of the same sprite may be stretched in place of rasterising a size seen
// for the first time: shrinking to half stays smooth with linear filtering, and a piece popping
// or an explosion growing is seen too briefly for the softness of doubling to show.
constexpr float kMaxShrink = 2.0f;
constexpr float kMaxGrow = 2.0f;
constexpr float kSameShape = 1.05f;  // width and height scaled alike, within this factor
// Atlas pages: a board's pieces at every size a round shows fit in one; larger pictures (a
// backdrop) keep a texture of their own.
constexpr int kAtlasPageSize = 1024;
constexpr int kAtlasPages = 6;
constexpr int kMaxAtlasPicture = 512;

uint64_t Key(int id, int w, int h) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32) | (static_cast<uint64_t>(w) << 16) |
         static_cast<uint64_t>(h);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether `text` is a plain number of user units ("128", "64.5", "128px"), and its value.
bool UserUnits(std::string_view text, double* value) {
  if (text.size() >= 2 && text.substr(text.size() - 2) == "px") text.remove_suffix(2);
  std::string number(text);
  char* end = nullptr;
  *value = std::strtod(number.c_str(), &end);
  return !number.empty() && end == number.c_str() + number.size() && *value > 0;
}

// The SVG with its root element sized to exactly w x h and its view box stretched to fill it.
// IMG_LoadSizedSVG_RW keeps the art's aspect, so a panel drawn wider than its art would come
// out narrower and then be scaled up blurred; this rasterises it sharp at the drawn shape.
// Empty if the root element is not understood: the caller rasterises the file as it is.
std::string StretchedToSize(const std::string& svg, int w, int h) {
  size_t open = svg.find("<svg");
  while (open != std::string::npos && open + 4 < svg.size() && !IsSpace(svg[open + 4])) open = svg.find("<svg", open + 4);
  if (open == std::string::npos || open + 4 >= svg.size()) return {};
  std::string kept;
  std::string_view width, height;
  bool hasViewBox = false;
  size_t i = open + 4;
  while (true) {
    while (i < svg.size() && IsSpace(svg[i])) ++i;
    if (i >= svg.size()) return {};
    if (svg[i] == '>' || svg[i] == '/') break;
    size_t nameStart = i;
    while (i < svg.size() && svg[i] != '=' && !IsSpace(svg[i]) && svg[i] != '>') ++i;
    std::string_view name(svg.data() + nameStart, i - nameStart);
    while (i < svg.size() && IsSpace(svg[i])) ++i;
    if (i >= svg.size() || svg[i] != '=') return {};
    ++i;
    while (i < svg.size() && IsSpace(svg[i])) ++i;
    if (i >= svg.size() || (svg[i] != '"' && svg[i] != '\'')) return {};
    char quote = svg[i];
    size_t valueEnd = svg.find(quote, i + 1);
    if (valueEnd == std::string::npos) return {};
    std::string_view value(svg.data() + i + 1, valueEnd - i - 1);
    i = valueEnd + 1;
    if (name == "width") {
      width = value;
    } else if (name == "height") {
      height = value;
    } else if (name != "preserveAspectRatio") {
      hasViewBox = hasViewBox || name == "viewBox";
      kept += ' ';
      kept.append(svg, nameStart, i - nameStart);
    }
  }
  std::string viewBox;
  if (!hasViewBox) {
    double artW = 0, artH = 0;
    if (!UserUnits(width, &artW) || !UserUnits(height, &artH)) return {};
    viewBox = " viewBox=\"0 0 " + std::to_string(artW) + " " + std::to_string(artH) + "\"";
  }
  std::string sized = svg.substr(0, open + 4);
  sized += kept;
  sized += viewBox;
  sized += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" preserveAspectRatio=\"none\"";
  sized.append(svg, i, std::string::npos);
  return sized;
}

SDL_Surface* RasteriseBytes(const std::string& bytes, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return surface;
}

SDL_Surface* Rasterise(const std::string& bytes, int w, int h) {
  std::string stretched = StretchedToSize(bytes, w, h);
  return RasteriseBytes(stretched.empty() ? bytes : stretched, w, h);
}

[[noreturn]] void ThrowUnreadable(const SpriteAsset& sprite, const char* reason) {
  throw AssetError("cannot read asset: " + sprite.file.string() + ": " + reason);
}
}  // namespace

SdlSpriteCache::SdlSpriteCache(SDL_Renderer* renderer) : renderer_(renderer) { entries_.reserve(kMaxTextures * 2); }

SdlSpriteCache::~SdlSpriteCache() {
  for (auto& [key, entry] : entries_) Drop(entry);
}

void SdlSpriteCache::UseAtlas(bool use) {
  if (use && !atlas_) atlas_ = std::make_unique<SdlSpriteAtlas>(renderer_, kAtlasPageSize, kAtlasPages);
  useAtlas_ = use;
}

SdlSpriteCache::Entry SdlSpriteCache::MakeEntry(SDL_Surface* surface) {
  Entry entry;
  entry.lastUsedFrame = frame_;
  if (useAtlas_ && surface->w <= kMaxAtlasPicture && surface->h <= kMaxAtlasPicture) {
    SdlSpriteAtlas::Place place = atlas_->Add(surface);
    if (place.texture) {
      entry.picture = {place.texture, place.x, place.y, surface->w, surface->h};
      entry.atlasPage = place.page;
      return entry;
    }
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  if (!texture) return entry;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  entry.picture = {texture, 0, 0, surface->w, surface->h};
  return entry;
}

void SdlSpriteCache::Drop(Entry& entry) {
  if (entry.atlasPage >= 0) atlas_->Release(entry.atlasPage);
  else SDL_DestroyTexture(entry.picture.texture);
}

const std::string& SdlSpriteCache::FileBytes(const SpriteAsset& sprite) {
  size_t id = static_cast<size_t>(std::max(0, sprite.id));
  if (id >= fileBytes_.size()) {
    fileBytes_.resize(id + 1);
    loaded_.resize(id + 1, false);
  }
  if (!loaded_[id]) {
    std::ifstream in(sprite.file, std::ios::binary);
    if (!in) ThrowUnreadable(sprite, "cannot open the file");
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad() || bytes.empty()) ThrowUnreadable(sprite, "the file is empty or unreadable");
    fileBytes_[id] = std::move(bytes);
    loaded_[id] = true;
  }
  return fileBytes_[id];
}

void SdlSpriteCache::Prepare(const SpriteAsset& sprite) {
  const std::string& bytes = FileBytes(sprite);
  SDL_Surface* surface = RasteriseBytes(bytes, 8, 8);
  if (!surface) {
    std::string reason = SDL_GetError();
    loaded_[static_cast<size_t>(std::max(0, sprite.id))] = false;
    ThrowUnreadable(sprite, reason.empty() ? "not a readable SVG" : reason.c_str());
  }
  SDL_FreeSurface(surface);
}

SdlSpriteCache::Picture SdlSpriteCache::Get(const SpriteAsset& sprite, int pixelW, int pixelH) {
  pixelW = std::clamp(pixelW, 1, kMaxRasterPixels);
  pixelH = std::clamp(pixelH, 1, kMaxRasterPixels);
  uint64_t key = Key(sprite.id, pixelW, pixelH);
  if (auto found = entries_.find(key); found != entries_.end()) {
    found->second.lastUsedFrame = frame_;
    return found->second.picture;
  }
  if (stretchNewSizes_) {
    // A size asked frame after frame for long enough has settled: it is rasterised below.
    auto asked = asked_.find(key);
    bool held = asked != asked_.end() && asked->second.last + 1 == frame_;
    bool settled = held && frame_ - asked->second.first + 1 >= settleFrames_;
    if (!settled) {
      if (Entry* near = NearestSize(sprite.id, pixelW, pixelH)) {
        near->lastUsedFrame = frame_;
        Asked& seen = asked_[key];
        if (!held && seen.last != frame_) seen.first = frame_;
        seen.last = frame_;
        stretched_ = true;
        return near->picture;
      }
    }
    asked_.erase(key);
  }

  SDL_Surface* surface = Rasterise(FileBytes(sprite), pixelW, pixelH);
  if (!surface) ThrowUnreadable(sprite, SDL_GetError());
  Entry entry = MakeEntry(surface);
  SDL_FreeSurface(surface);
  if (!entry.picture.texture) {
    if (!loggedTextureFailure_) Log::Write(std::string("display: cannot make a texture: ") + SDL_GetError());
    loggedTextureFailure_ = true;
    return {};
  }
  if (entries_.size() >= kMaxTextures) EvictOldest();
  entries_.emplace(key, entry);
  return entry.picture;
}

SdlSpriteCache::Entry* SdlSpriteCache::NearestSize(int id, int pixelW, int pixelH) {
  Entry* best = nullptr;
  float bestCost = 0;
  for (auto& [key, entry] : entries_) {
    if (static_cast<int>(key >> 32) != static_cast<int>(static_cast<uint32_t>(id)) || !entry.picture.texture) continue;
    float scaleW = static_cast<float>(entry.picture.w) / static_cast<float>(pixelW);
    float scaleH = static_cast<float>(entry.picture.h) / static_cast<float>(pixelH);
    float shape = scaleW > scaleH ? scaleW / scaleH : scaleH / scaleW;
    float scale = std::min(scaleW, scaleH);
    if (shape > kSameShape || scale > kMaxShrink || scale * kMaxGrow < 1.0f) continue;
    // Shrinking a larger picture loses nothing; growing a smaller one blurs: any larger first.
    float cost = scale >= 1.0f ? scale - 1.0f : 10.0f + (1.0f / scale - 1.0f);
    if (!best || cost < bestCost) {
      best = &entry;
      bestCost = cost;
    }
  }
  return best;
}

void SdlSpriteCache::EndFrame() {
  if (atlas_) atlas_->EndFrame();
  ++frame_;
  stretched_ = false;
  std::erase_if(asked_, [this](const auto& asked) { return asked.second.last + 1 < frame_; });
  if (frame_ % kSweepEveryFrames != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    uint64_t idle = it->second.atlasPage >= 0 ? kIdleFramesBeforeDropFromAtlas : kIdleFramesBeforeDrop;
    if (it->second.lastUsedFrame + idle < frame_) {
      Drop(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlSpriteCache::EvictOldest() {
  auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
    return a.second.lastUsedFrame < b.second.lastUsedFrame;
  });
  if (oldest == entries_.end()) return;
  Drop(oldest->second);
  entries_.erase(oldest);
}

}  // namespace platform
