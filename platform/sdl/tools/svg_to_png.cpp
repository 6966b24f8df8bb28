// Build tool: rasterises one of the game's SVG pictures to a square PNG (the desktop icon).
// Usage: svg_to_png IN.svg OUT.png SIZE
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4 || std::atoi(argv[3]) <= 0) {
    std::fprintf(stderr, "usage: svg_to_png IN.svg OUT.png SIZE\n");
    return 2;
  }
  int size = std::atoi(argv[3]);
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  SDL_Surface* picture = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
  if (in) SDL_RWclose(in);
  if (!picture) {
    std::fprintf(stderr, "svg_to_png: cannot read %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  int saved = IMG_SavePNG(picture, argv[2]);
  SDL_FreeSurface(picture);
  if (saved != 0) {
    std::fprintf(stderr, "svg_to_png: cannot write %s: %s\n", argv[2], SDL_GetError());
    return 1;
  }
  return 0;
}
