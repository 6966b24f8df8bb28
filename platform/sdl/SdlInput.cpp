// Turning SDL events into one frame's input: one press per tap, whether mouse or touch.
// Window events tell the display its picture must be drawn again.
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include "platform/sdl/SdlDisplay.h"

namespace platform {

void SdlInput::Read(int64_t frame, InputState& state) {
  (void)frame;
  // One look at the display connection per frame, and none when the wait before this frame
  // has just looked: SDL_PollEvent would look again for every event it returns, and a still
  // game would spend its time asking the X server for nothing.
  if (!justWaited_) SDL_PumpEvents();
  justWaited_ = false;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(event);
  state.pointerWentDown = wentDown_;
  state.pointerWentUp = wentUp_;
  state.backKeyWentDown = backWentDown_;
  state.wheelSteps = wheelSteps_;
  state.pageUpWentDown = pageUpWentDown_;
  state.pageDownWentDown = pageDownWentDown_;
  state.pointerHeld = held_;
  state.pointerCanvas = pointerCanvas_;
  wentDown_ = wentUp_ = backWentDown_ = pageUpWentDown_ = pageDownWentDown_ = false;
  wheelSteps_ = 0;
}

void SdlInput::WaitUntil(uint64_t deadlineMs) {
  SDL_Event event;
  for (uint64_t now = SDL_GetTicks64(); now < deadlineMs && !quitRequested_; now = SDL_GetTicks64()) {
    // Sleeps in the X connection's poll; an event wakes it at once.
    if (SDL_WaitEventTimeout(&event, static_cast<int>(deadlineMs - now))) Handle(event);
    justWaited_ = true;
  }
}

void SdlInput::Handle(const SDL_Event& event) {
  const Letterbox& box = display_.RefreshLetterbox();
  switch (event.type) {
    case SDL_QUIT:
      quitRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          display_.RefreshLetterbox();
          display_.LosePicture();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      // Held down, the page keys repeat, as they do in any list.
      if (event.key.keysym.sym == SDLK_PAGEUP) pageUpWentDown_ = true;
      if (event.key.keysym.sym == SDLK_PAGEDOWN) pageDownWentDown_ = true;
      if (event.key.repeat) break;
      if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) backWentDown_ = true;
      if (event.key.keysym.sym == SDLK_F11 ||
          (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)))
        display_.ToggleFullScreen();
      break;
    // SDL also reports a touch as a mouse event from SDL_TOUCH_MOUSEID; skipping those keeps
    // one tap one press.
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      pointerCanvas_ = box.WindowToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      wentDown_ = true;
      held_ = true;
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      pointerCanvas_ = box.WindowToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      if (held_) wentUp_ = true;
      held_ = false;
      break;
    case SDL_MOUSEWHEEL: {
      // SDL counts away from the player as positive; the game counts toward the end of a list.
      int notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      wheelSteps_ -= notches;
      break;
    }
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
      wentDown_ = true;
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
      if (held_) wentUp_ = true;
      held_ = false;
      break;
    default:
      break;
  }
}

void SdlInput::QueueBackKey() {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = SDLK_AC_BACK;
  event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&event);
}

}  // namespace platform
