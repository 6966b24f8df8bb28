// PNG writing and reading for RGB24 pictures, and opening links.
#include "platform/sdl/SdlPictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace platform {

namespace {

// An SDL stream that appends to a byte vector (PNG writing only moves forward and may ask where it is).
struct MemorySink {
  std::vector<uint8_t>* bytes;
  // Next write position; a seek may put it past the end, and the next write then fills the gap
  // with zeros through resize.
  size_t at = 0;
};

MemorySink& SinkOf(SDL_RWops* stream) { return *static_cast<MemorySink*>(stream->hidden.unknown.data1); }

// The stream keeps the address of `sink`, so the sink and its vector must outlive it. Null if SDL
// cannot allocate the stream.
SDL_RWops* OpenSink(MemorySink& sink) {
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) return nullptr;
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = &sink;
  stream->size = [](SDL_RWops* self) -> Sint64 { return static_cast<Sint64>(SinkOf(self).bytes->size()); };
  stream->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    MemorySink& sink = SinkOf(self);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(sink.at)
                                                                    : static_cast<Sint64>(sink.bytes->size());
    // SDL_SetError returns -1, the failure value of a seek; `at` stays where it was.
    if (base + offset < 0) return SDL_SetError("seek before the start");
    sink.at = static_cast<size_t>(base + offset);
    return static_cast<Sint64>(sink.at);
  };
  stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    MemorySink& sink = SinkOf(self);
    size_t length = size * count;
    // Grows only by what runs past the end: with 10 bytes held and `at` 8, writing 4 resizes to 12
    // and overwrites bytes 8 and 9.
    if (sink.bytes->size() < sink.at + length) sink.bytes->resize(sink.at + length);
    std::memcpy(sink.bytes->data() + sink.at, data, length);
    sink.at += length;
    // SDL2 expects the number of objects written, not of bytes.
    return count;
  };
  // Frees the stream alone; the bytes stay in the caller's vector.
  stream->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return stream;
}

}  // namespace

bool EncodeSurfacePng(SDL_Surface* surface, std::vector<uint8_t>& png, std::string& error) {
  png.clear();
  MemorySink sink{&png};
  SDL_RWops* stream = OpenSink(sink);
  // With freedst set, SDL_image closes the stream, so it must not be closed again here.
  if (!stream || IMG_SavePNG_RW(surface, stream, /*freedst=*/1) != 0) {
    error = SDL_GetError();
    png.clear();
    return false;
  }
  return true;
}

bool SdlPngWriter::EncodePng(const Texture& picture, std::vector<uint8_t>& png, std::string& error) {
  if (picture.Empty()) {
    error = "the picture is empty";
    return false;
  }
  // The surface borrows the texture's rows (top row first, as PNG wants them): no copy.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.Data()), picture.Width(),
                                                            picture.Height(), 24, picture.Pitch(),
                                                            SDL_PIXELFORMAT_RGB24);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  bool encoded = EncodeSurfacePng(surface, png, error);
  // Releases only the surface's header: SDL does not free pixels it was lent.
  SDL_FreeSurface(surface);
  return encoded;
}

bool SdlLinkOpener::Open(const std::string& url, std::string& error) {
  // Success means the request was handed over, not that a page was seen to open.
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

bool LoadPictureRgb24(const std::string& path, Texture& into, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    error = IMG_GetError();
    return false;
  }
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  // Released before the check below, so that a failed conversion does not leak it.
  SDL_FreeSurface(loaded);
  if (!rgb) {
    error = SDL_GetError();
    return false;
  }
  // Replaced only once decoding and conversion have worked: on failure the caller's texture is
  // untouched.
  into = Texture(rgb->w, rgb->h);
  // Row by row because SDL may pad its rows: 5 pixels take 15 bytes, but the pitch can be 16.
  for (int row = 0; row < rgb->h; ++row)
    std::memcpy(into.Data() + static_cast<size_t>(row) * into.Pitch(),
                static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(row) * rgb->pitch,
                static_cast<size_t>(into.Pitch()));
  SDL_FreeSurface(rgb);
  into.Apply();
  return true;
}

}  // namespace platform
