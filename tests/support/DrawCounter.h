// A display that draws nothing and notes the frames it was asked to draw; it can pretend the
// window lost its picture (an expose) for one frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Device.h"
#include "platform/core/Time.h"

class DrawCounter : public platform::Display {
 public:
  void Draw(const platform::DrawList&) override {
    drawnFrames.push_back(platform::Time::FrameCount());
    lost_ = false;
  }
  void Present() override { ++presents; }
  bool PictureLost() const override { return lost_; }
  void Expose() { lost_ = true; }
  // Frames drawn from frame `first` on.
  std::vector<int64_t> DrawnSince(int64_t first) const {
    std::vector<int64_t> since;
    for (int64_t frame : drawnFrames)
      if (frame >= first) since.push_back(frame);
    return since;
  }

  std::vector<int64_t> drawnFrames;
  int presents = 0;

 private:
  bool lost_ = false;
};
