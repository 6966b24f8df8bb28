// Label rendering with SDL_ttf and the bounded cache of label textures.
#include "platform/sdl/SdlTextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <functional>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace platform {
namespace {
// Get looks a label up by all the properties that shape its pixels and, on a miss, has Render draw
// it through RenderLayer, once for the fill and once more if it has an outline. The stored entry
// owns both textures until Destroy frees them, on eviction, in a sweep or in the destructor.
// EndFrame advances the counter that stamps each use, so ages count calls to EndFrame, not time.
constexpr size_t kMaxTexts = 64;
constexpr uint64_t kIdleFramesBeforeDrop = 240;
constexpr uint64_t kSweepEveryFrames = 60;
const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

uint64_t Hash(std::string_view text, int pixels, bool bold, int outlinePixels, TextAlign align) {
  uint64_t h = std::hash<std::string_view>{}(text);
  uint64_t extra = (static_cast<uint64_t>(pixels) << 16) ^ (static_cast<uint64_t>(outlinePixels) << 4) ^
                   (bold ? 1u : 0u) ^ (static_cast<uint64_t>(align) << 1);
  // Different labels may share a hash, which costs only extra comparisons, since Get also compares
  // each field and the text.
  return h ^ (extra + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

int WrappedAlign(TextAlign align) {
  switch (align) {
    case TextAlign::Left: return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::Center: break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}
}  // namespace

const char* SdlTextCache::FontFile(bool bold) { return bold ? kBoldFont : kRegularFont; }

SdlTextCache::SdlTextCache(SDL_Renderer* renderer)
    : renderer_(renderer), fonts_(FontFile(false), FontFile(true)) {
  entries_.reserve(kMaxTexts);
}

// Must run while the renderer still exists, because SDL destroys a renderer's textures along with
// it.
SdlTextCache::~SdlTextCache() {
  for (Entry& entry : entries_) Destroy(entry);
}

SdlTextCache::Picture SdlTextCache::Get(std::string_view text, int pixels, bool bold, int outlinePixels, TextAlign align) {
  if (text.empty() || pixels <= 0) return {};
  uint64_t hash = Hash(text, pixels, bold, outlinePixels, align);
  for (Entry& entry : entries_) {
    if (entry.hash == hash && entry.pixels == pixels && entry.bold == bold && entry.outlinePixels == outlinePixels &&
        entry.align == align && entry.text == text) {
      entry.lastUsedFrame = frame_;
      return entry.picture;
    }
  }
  Picture picture = Render(text, pixels, bold, outlinePixels, align);
  // A failed fill is not stored, so the next Get for this label tries again.
  if (!picture.fill) return {};
  // Making room only after a successful render means a failure evicts nothing.
  if (entries_.size() >= kMaxTexts) {
    auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                   [](const Entry& a, const Entry& b) { return a.lastUsedFrame < b.lastUsedFrame; });
    // Entries hold raw pointers, so the textures must go before the last entry is moved over this
    // one.
    Destroy(*oldest);
    *oldest = std::move(entries_.back());
    entries_.pop_back();
  }
  entries_.push_back(Entry{hash, std::string(text), pixels, bold, outlinePixels, align, picture, frame_});
  return picture;
}

SdlTextCache::Picture SdlTextCache::Render(std::string_view text, int pixels, bool bold, int outlinePixels,
                                           TextAlign align) {
  // Both fonts first: opening one may throw, and no texture is made yet to leak then. The
  // second does not close the first, the one used last.
  TTF_Font* fill = fonts_.Get(bold, pixels, 0);
  TTF_Font* outline = outlinePixels > 0 ? fonts_.Get(bold, pixels, outlinePixels) : nullptr;
  scratch_.assign(text);
  Picture picture;
  picture.fill = RenderLayer(fill, align, &picture.fillW, &picture.fillH);
  // Without a fill no outline is made, so Get can discard the picture with nothing to free.
  if (picture.fill && outline) {
    picture.outline = RenderLayer(outline, align, &picture.outlineW, &picture.outlineH);
    picture.outlinePixels = outlinePixels;
  }
  return picture;
}

SDL_Texture* SdlTextCache::RenderLayer(TTF_Font* font, TextAlign align, int* w, int* h) {
  // Wrap length 0: lines break only at '\n'. White glyphs, so colour and fades are a tint.
  TTF_SetFontWrappedAlign(font, WrappedAlign(align));
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, scratch_.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!surface) {
    if (!loggedFailure_) Log::Write(std::string("display: cannot render text: ") + TTF_GetError());
    loggedFailure_ = true;
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  *w = surface->w;
  *h = surface->h;
  // The size has to be read before this; the texture keeps its own copy of the pixels.
  SDL_FreeSurface(surface);
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

void SdlTextCache::EndFrame() {
  ++frame_;
  if (frame_ % kSweepEveryFrames != 0) return;
  for (size_t i = 0; i < entries_.size();) {
    // A label last used at frame 10 survives the sweep at 240, as 250 is not below it, and goes at
    // 300. Sweeps every 60 frames thus drop labels 241 to 300 frames after their last use.
    if (entries_[i].lastUsedFrame + kIdleFramesBeforeDrop < frame_) {
      Destroy(entries_[i]);
      // The last entry fills the gap and i stays put, so the moved entry is checked too.
      entries_[i] = std::move(entries_.back());
      entries_.pop_back();
    } else {
      ++i;
    }
  }
}

void SdlTextCache::Destroy(Entry& entry) {
  if (entry.picture.fill) SDL_DestroyTexture(entry.picture.fill);
  if (entry.picture.outline) SDL_DestroyTexture(entry.picture.outline);
  entry.picture = {};
}

}  // namespace platform
