// Where the 480 x 800 canvas sits in the window: scaled uniformly to fit, centred, with bars
// around it. The display draws through it and the input maps taps back through it.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/Device.h"

namespace platform {

struct Letterbox {
  // Output (renderer) pixels per canvas pixel.
  float scale = 1;
  // Top-left corner of the canvas in output pixels, whole pixels so 1:1 blits stay sharp.
  float offsetX = 0, offsetY = 0;
  // Size of the canvas area in output pixels.
  int canvasPixelsW = kCanvasWidth, canvasPixelsH = kCanvasHeight;
  // Output pixels per window coordinate (2 on a high-DPI screen); mouse events come in
  // window coordinates, drawing happens in output pixels.
  float outputPerWindowX = 1, outputPerWindowY = 1;
  int outputW = kCanvasWidth, outputH = kCanvasHeight;

  // Called when the output or window size may have changed; sizes in pixels / window units.
  static Letterbox Fit(int outputW, int outputH, int windowW, int windowH) {
    Letterbox box;
    box.outputW = std::max(1, outputW);
    box.outputH = std::max(1, outputH);
    box.scale = std::min(static_cast<float>(box.outputW) / kCanvasWidth, static_cast<float>(box.outputH) / kCanvasHeight);
    box.canvasPixelsW = std::max(1, static_cast<int>(std::lround(kCanvasWidth * box.scale)));
    box.canvasPixelsH = std::max(1, static_cast<int>(std::lround(kCanvasHeight * box.scale)));
    box.offsetX = static_cast<float>((box.outputW - box.canvasPixelsW) / 2);
    box.offsetY = static_cast<float>((box.outputH - box.canvasPixelsH) / 2);
    box.outputPerWindowX = windowW > 0 ? static_cast<float>(box.outputW) / windowW : 1.0f;
    box.outputPerWindowY = windowH > 0 ? static_cast<float>(box.outputH) / windowH : 1.0f;
    return box;
  }

  // Canvas pixels to output pixels.
  float OutputX(float canvasX) const { return offsetX + canvasX * scale; }
  float OutputY(float canvasY) const { return offsetY + canvasY * scale; }

  // A mouse position in window coordinates to canvas pixels (may fall outside the canvas).
  Vec2 WindowToCanvas(float windowX, float windowY) const {
    return {(windowX * outputPerWindowX - offsetX) / scale, (windowY * outputPerWindowY - offsetY) / scale};
  }
  // A touch position, normalised 0..1 across the window, to canvas pixels.
  Vec2 TouchToCanvas(float normalX, float normalY) const {
    return {(normalX * outputW - offsetX) / scale, (normalY * outputH - offsetY) / scale};
  }
};

}  // namespace platform
