// The world camera: orthographic, centred on `center`, showing `halfHeight` world units above
// and below it across the height of the canvas.
#pragma once

#include "platform/core/Device.h"
#include "platform/core/FrameHooks.h"
#include "platform/core/Math.h"
#include "platform/core/Statics.h"

namespace platform {

class Camera {
 public:
  static Camera& Main() {
    static Camera camera;
    return camera;
  }
  Vec2 center{0, 0};
  float halfHeight = 2.0f;

  float PixelsPerUnit() const { return kCanvasHeight / (2.0f * halfHeight); }
  // Canvas pixels (origin top-left, y down) to a world point (y up).
  Vec2 ScreenToWorld(Vec2 canvas) const {
    float ppu = PixelsPerUnit();
    return {center.x + (canvas.x - kCanvasWidth * 0.5f) / ppu, center.y - (canvas.y - kCanvasHeight * 0.5f) / ppu};
  }
  Vec2 WorldToScreen(Vec2 world) const {
    float ppu = PixelsPerUnit();
    return {(world.x - center.x) * ppu + kCanvasWidth * 0.5f, kCanvasHeight * 0.5f - (world.y - center.y) * ppu};
  }
};

// The frame's draw list sees the world from the main camera.
inline const bool cameraViewRegistered = FrameHooks::ViewFrom([](DrawList& list) {
  list.cameraCenter = Camera::Main().center;
  list.cameraHalfHeight = Camera::Main().halfHeight;
});
inline const bool cameraResetRegistered = Statics::OnReset([] { Camera::Main() = Camera(); });

}  // namespace platform
