// What the runtime needs from a machine: input, a display, a frame clock, the local wall
// clock and sound. The SDL device serves people; the headless device serves tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace platform {

struct SpriteAsset;
struct ClipAsset;
class Texture;

// Canvas: the 480 x 800 reference surface for widgets, in canvas pixels, origin top-left,
// y downward. The device scales it (and the world camera's view) to the window.
constexpr int kCanvasWidth = 480;
constexpr int kCanvasHeight = 800;

// One frame's input, read in step 1.
struct InputState {
  bool pointerWentDown = false;  // primary button pressed or first touch began this frame
  bool pointerWentUp = false;    // released or touch ended this frame (a quick tap: both in one frame)
  bool pointerHeld = false;
  Vec2 pointerCanvas;            // canvas pixels
  bool backKeyWentDown = false;  // Escape, or the phone's back key
  int wheelSteps = 0;            // mouse wheel notches this frame; positive scrolls toward the end
  bool pageUpWentDown = false;
  bool pageDownWentDown = false;
  bool fullScreenKeyWentDown = false;  // scripted F11 (the window's own F11 goes to its display)
};

struct SpriteDraw {
  const SpriteAsset* sprite = nullptr;
  Vec2 centerWorld;
  Vec2 sizeWorld;
  float rotationDegrees = 0;
  Color color;
  int sortingOrder = 0;
  uint32_t sequence = 0;  // tree order, to keep equal sorting orders stable
  float detail = 1;       // rasterising resolution relative to the drawn size (1: pixel for pixel)
  float clipAboveWorldY = kNoClip;  // nothing of the sprite shows above this world height
  static constexpr float kNoClip = 1e30f;
  // Every field takes part, so a field added later is compared with no work of its own.
  friend bool operator==(const SpriteDraw&, const SpriteDraw&) = default;
};

// A widget quad on the canvas. Fill amount crops the picture vertically from the bottom up
// (0 shows nothing, 1 all of it).
struct ImageDraw {
  const SpriteAsset* sprite = nullptr;  // nullptr: a plain rectangle of `color` (unless `texture`)
  float x = 0, y = 0, w = 0, h = 0;     // canvas pixels, top-left corner and size
  Color color;
  float fillAmount = 1;
  float detail = 1;  // rasterising resolution relative to the drawn size, as for sprites
  const Texture* texture = nullptr;     // a picture made at run time, drawn in place of `sprite`
  uint64_t textureVersion = 0;          // the texture's version when listed: new pixels, new picture
  friend bool operator==(const ImageDraw&, const ImageDraw&) = default;
};

enum class TextAlign : uint8_t { Left, Center, Right };

struct TextDraw {
  const std::string* text = nullptr;  // owned by the label; valid until the frame is drawn
  float x = 0, y = 0, w = 0, h = 0;   // canvas box; the text is centred vertically in it
  float fontPixels = 24;
  Color color;
  TextAlign align = TextAlign::Center;
  bool bold = true;
  bool outline = false;
  // Compares the label's words by where they are kept; PictureMemory compares the words.
  friend bool operator==(const TextDraw&, const TextDraw&) = default;
};

// Everything drawn in one frame: world sprites (sorted by the display), then widgets in order.
struct DrawList {
  std::vector<SpriteDraw> sprites;
  // Widgets keep tree order: each entry names either an image or a text.
  struct WidgetDraw {
    bool isText = false;
    uint32_t index = 0;
  };
  std::vector<ImageDraw> images;
  std::vector<TextDraw> texts;
  std::vector<WidgetDraw> widgets;
  Vec2 cameraCenter;
  float cameraHalfHeight = 2;
  Color clearColor{0.1f, 0.1f, 0.15f, 1};
  void Clear() {
    sprites.clear();
    images.clear();
    texts.clear();
    widgets.clear();
  }
};

struct LocalTime {
  int hour = 12, minute = 0, second = 0;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Step 1 of frame `frame` (1-based): fills this frame's input.
  virtual void Read(int64_t frame, InputState& state) = 0;
  // True once the player asked to close the game (window closed).
  virtual bool QuitRequested() const { return false; }
};

class Display {
 public:
  virtual ~Display() = default;
  // Step 7: draws the frame's list. Called only when the picture changed, or was lost.
  virtual void Draw(const DrawList& list) = 0;
  // Step 7, before deciding whether to draw: true when what the window shows was lost or no
  // longer fits (exposed, resized, full screen switched), so the same list must be drawn again.
  virtual bool PictureLost() const { return false; }
  // Step 7, after end-of-frame routines: shows the drawn frame.
  virtual void Present() {}
  // Writes the last drawn frame as a 480 x 800 PNG file `path`, replacing it only once the whole
  // file is on disk; false (with a log line naming the file and why, and the why in `whyNot`)
  // on failure.
  virtual bool SavePng(const std::string& path, std::string* whyNot = nullptr) {
    (void)path;
    if (whyNot) *whyNot = "this display draws nothing";
    return false;
  }
  // Makes sure a sprite's file can be read and decoded; throws AssetError naming it if not.
  virtual void Prepare(const SpriteAsset& sprite) { (void)sprite; }
  // Window mode: switches between full screen and a window (the canvas stays letterboxed).
  virtual void ToggleFullScreen() {}
  // Step 7, after Draw (end-of-frame routines): copies the canvas of the frame just drawn into
  // `into`, scaled to its size when the window shows the canvas larger. False (with a log line)
  // if this display cannot read its frame.
  virtual bool ReadFrame(Texture& into) { (void)into; return false; }
};

// Hands a link to the application registered for it (browser, store); returns at once.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // False with the reason in `error` when the request could not even be made.
  virtual bool Open(const std::string& url, std::string& error) = 0;
};

// Encodes pictures into image files.
class PictureWriter {
 public:
  virtual ~PictureWriter() = default;
  // Encodes `picture` as the bytes of a PNG file into `png` (replacing its contents); the caller
  // writes them where they belong. False with the reason in `error`.
  virtual bool EncodePng(const Texture& picture, std::vector<uint8_t>& png, std::string& error) = 0;
  // After the picture was saved as the file `path`: hands it on where this device keeps
  // pictures (a page has no folder of its own: the share sheet or the downloads) and says where
  // it went, for the player; the folder's file itself by default.
  virtual std::string Deliver(const std::string& path) { return path; }
};

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // Step 8: how long the frame that just ended lasted, unscaled.
  virtual Ticks FrameTicks() = 0;
  // The device's local wall clock now.
  virtual LocalTime Local() = 0;
};

// One mixer voice per audio source; voices are made once and reused.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual int CreateVoice() = 0;
  virtual void Play(int voice, const ClipAsset* clip, bool loop, bool muted) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetLoop(int voice, bool loop) = 0;
  virtual void SetMute(int voice, bool muted) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  // Makes sure a clip's file can be read and decoded; throws AssetError naming it if not.
  virtual void Prepare(const ClipAsset& clip) { (void)clip; }
  // Step 7, once every frame after the frame is presented (or skipped): voices that need
  // looking after on the main thread (a loop switched on mid-play) are seen to.
  virtual void EndFrame() {}
};

// Something laid over every screen by the runtime itself, such as a full-screen advert: it may
// take this frame's input before any component sees it, and add its pictures on top.
class FrameOverlay {
 public:
  virtual ~FrameOverlay() = default;
  // Step 1, after the input is read: may consume a press (it then reaches nothing else).
  virtual void FilterInput(InputState& input) { (void)input; }
  // Step 7, after every component has drawn: adds widgets over the frame.
  virtual void AddOverlay(DrawList& list) { (void)list; }
};

struct Devices {
  InputSource* input = nullptr;
  Display* display = nullptr;
  FrameClock* clock = nullptr;
  AudioOutput* audio = nullptr;
  LinkOpener* links = nullptr;       // nullptr: links are only recorded
  PictureWriter* pictures = nullptr; // nullptr: pictures cannot be saved
};

}  // namespace platform
