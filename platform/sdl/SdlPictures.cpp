// PNG writing and reading for RGB24 pictures, and opening links.
#include "platform/sdl/SdlPictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace platform {

bool SdlPngWriter::WritePng(const Texture& picture, const std::string& path, std::string& error) {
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
  bool written = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!written) error = SDL_GetError();
  SDL_FreeSurface(surface);
  return written;
}

bool SdlLinkOpener::Open(const std::string& url, std::string& error) {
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
  SDL_FreeSurface(loaded);
  if (!rgb) {
    error = SDL_GetError();
    return false;
  }
  into = Texture(rgb->w, rgb->h);
  for (int row = 0; row < rgb->h; ++row)
    std::memcpy(into.Data() + static_cast<size_t>(row) * into.Pitch(),
                static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(row) * rgb->pitch,
                static_cast<size_t>(into.Pitch()));
  SDL_FreeSurface(rgb);
  into.Apply();
  return true;
}

}  // namespace platform
