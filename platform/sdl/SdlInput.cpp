// Turning SDL events into one frame's input: one press per tap, whether mouse or touch.
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include "platform/sdl/SdlDisplay.h"

namespace platform {

void SdlInput::Read(int64_t frame, InputState& state) {
  (void)frame;
  state.pointerWentDown = false;
  state.backKeyWentDown = false;
  const Letterbox& box = display_.RefreshLetterbox();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        quitRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) display_.RefreshLetterbox();
        break;
      case SDL_KEYDOWN:
        if (!event.key.repeat && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
          state.backKeyWentDown = true;
        break;
      // SDL also reports a touch as a mouse event from SDL_TOUCH_MOUSEID; skipping those keeps
      // one tap one press.
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        pointerCanvas_ = box.WindowToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        state.pointerWentDown = true;
        held_ = true;
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        pointerCanvas_ = box.WindowToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        held_ = false;
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        pointerCanvas_ = box.WindowToCanvas(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        break;
      // Likewise a mouse reported as touch (SDL_MOUSE_TOUCHID) is already handled above.
      case SDL_FINGERDOWN:
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || fingerDown_) break;
        fingerDown_ = true;
        finger_ = event.tfinger.fingerId;
        pointerCanvas_ = box.TouchToCanvas(event.tfinger.x, event.tfinger.y);
        state.pointerWentDown = true;
        held_ = true;
        break;
      case SDL_FINGERMOTION:
        if (!fingerDown_ || event.tfinger.touchId == SDL_MOUSE_TOUCHID || event.tfinger.fingerId != finger_) break;
        pointerCanvas_ = box.TouchToCanvas(event.tfinger.x, event.tfinger.y);
        break;
      case SDL_FINGERUP:
        if (!fingerDown_ || event.tfinger.touchId == SDL_MOUSE_TOUCHID || event.tfinger.fingerId != finger_) break;
        pointerCanvas_ = box.TouchToCanvas(event.tfinger.x, event.tfinger.y);
        fingerDown_ = false;
        held_ = false;
        break;
      default:
        break;
    }
  }
  state.pointerHeld = held_;
  state.pointerCanvas = pointerCanvas_;
}

}  // namespace platform
