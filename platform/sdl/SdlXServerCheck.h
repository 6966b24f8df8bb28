// A quick look at the X server before SDL starts: whether it offers direct rendering (DRI3,
// DRI2, or NVIDIA's own GLX). Without it GL can only be drawn in software (an X server with no
// GPU, such as Xvfb), and asking a GL driver for its name would cost a GL context for nothing.
#pragma once

namespace platform {

class SdlXServerCheck {
 public:
  // Opens a connection of its own to $DISPLAY and asks; cheap (one round trip). Without the X
  // library or a server, Reachable() is false.
  SdlXServerCheck();
  // Closes the connection: only once SDL holds its own, since an X server left with no
  // client resets itself and refuses connections for a moment.
  ~SdlXServerCheck();
  SdlXServerCheck(const SdlXServerCheck&) = delete;
  SdlXServerCheck& operator=(const SdlXServerCheck&) = delete;

  bool Reachable() const { return display_ != nullptr; }
  bool DirectRendering() const { return direct_; }

 private:
  void* library_ = nullptr;  // the X library, loaded for the check
  void* display_ = nullptr;  // Display*
  bool direct_ = false;
};

}  // namespace platform
