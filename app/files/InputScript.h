// A tester's input script (--script FILE): one input per line, `FRAME COMMAND ARGUMENTS`, frames
// counted from 1. The commands are listed in one table in InputScript.cpp; adding one is a row
// there, a value of `ScriptLine::Action` and its delivery in the app.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/files/InputFileLines.h"

namespace files {

struct ScriptLine {
  int64_t frame = 0;
  enum class Action { Tap, TapAt, KeyEscape, KeyPageUp, KeyPageDown, KeyFullScreen, Click, Drag, Wheel,
                     Message, Press, Release } action =
      Action::Tap;
  int row = 0, col = 0;  // tap
  float x = 0, y = 0;    // tap-at, world units; drag: the start, press and release: canvas pixels
  float x1 = 0, y1 = 0;  // drag: the end, canvas pixels
  int count = 0;         // drag: frames from press to release; wheel: notches (+ toward the end)
  std::string name;      // click: the button; message: the object
  std::string method;    // message: the method sent to the object by name
};

struct InputScript {
  // In file order; several lines may name the same frame.
  std::vector<ScriptLine> lines;

  // Appends the lines of `file` to `script`. False with `error` = "FILE:LINE: what is wrong"
  // (the first problem) when the file cannot be read or a line is not a command.
  // A tapped cell must lie on a board of size `board`.
  static bool Load(const std::string& file, GridSize board, InputScript& script, std::string& error);
};

}  // namespace files
