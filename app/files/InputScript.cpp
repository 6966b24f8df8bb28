// Parsing of input scripts: the frame, then a command word looked up in the table below, then
// that command's arguments, each read whole (no trailing letters after a number).
#include "app/files/InputScript.h"

#include <charconv>
#include <sstream>

#include "app/files/InputFileLines.h"
#include "platform/core/Device.h"

namespace files {
namespace {
using platform::kCanvasHeight;
using platform::kCanvasWidth;

constexpr size_t kMaxLineLength = 1024;
// A drag is queued as one event a frame: a minute of dragging is plenty, and keeps a script
// line from queueing billions of events.
constexpr int kMaxDragFrames = 3600;
// Far beyond any run (five centuries at 60 frames a second), so a frame plus a drag never overflows.
constexpr int64_t kMaxFrame = 1'000'000'000'000;
using Words = std::vector<std::string>;

// from_chars skips no spaces and takes no leading '+'. "12x" stops at the x, short of the end, and
// is refused; so are an empty word and a number too large for the type.
template <typename Number>
bool ReadNumber(const std::string& word, Number& value) {
  const char* end = word.data() + word.size();
  auto [stop, failure] = std::from_chars(word.data(), end, value);
  return failure == std::errc() && stop == end;
}

// Refuses negative cells only. The upper limits depend on the board's size, which Load knows and
// checks.
bool ReadCell(const Words& args, ScriptLine& line) {
  line.action = ScriptLine::Action::Tap;
  return args.size() == 2 && ReadNumber(args[0], line.row) && ReadNumber(args[1], line.col) && line.row >= 0 &&
         line.col >= 0;
}

// World coordinates may be negative, so unlike canvas points they get no range check.
bool ReadWorldPoint(const Words& args, ScriptLine& line) {
  line.action = ScriptLine::Action::TapAt;
  return args.size() == 2 && ReadNumber(args[0], line.x) && ReadNumber(args[1], line.y);
}

struct KeyName {
  const char* word;
  ScriptLine::Action action;
};
constexpr KeyName kKeys[] = {
    {"escape", ScriptLine::Action::KeyEscape},
    {"pageup", ScriptLine::Action::KeyPageUp},
    {"pagedown", ScriptLine::Action::KeyPageDown},
    {"f11", ScriptLine::Action::KeyFullScreen},
};

// The action is set only on a match; for an unknown key the line keeps its default action, and the
// false return makes Load refuse it.
bool ReadKey(const Words& args, ScriptLine& line) {
  if (args.size() != 1) return false;
  for (const KeyName& key : kKeys)
    if (args[0] == key.word) {
      line.action = key.action;
      return true;
    }
  return false;
}

// Arguments are split at white space, so a button name containing a space arrives as two words and
// is refused.
bool ReadButtonName(const Words& args, ScriptLine& line) {
  line.action = ScriptLine::Action::Click;
  if (args.size() != 1) return false;
  line.name = args[0];
  return true;
}

// Canvas pixels, 0..480 across and 0..800 down from the top left.
bool ReadCanvasCoordinate(const std::string& word, float limit, float& value) {
  // The limit itself is allowed. from_chars can read "nan" and "inf" as floats; NaN fails both
  // comparisons and infinity exceeds the limit.
  return ReadNumber(word, value) && value >= 0 && value <= limit;
}

bool ReadDrag(const Words& args, ScriptLine& line) {
  line.action = ScriptLine::Action::Drag;
  // The argument count is tested first because && then stops before any args[i] that does not
  // exist. "10 20 10 400 30" drags from (10, 20) to (10, 400) in 30 frames.
  return args.size() == 5 && ReadCanvasCoordinate(args[0], kCanvasWidth, line.x) &&
         ReadCanvasCoordinate(args[1], kCanvasHeight, line.y) && ReadCanvasCoordinate(args[2], kCanvasWidth, line.x1) &&
         ReadCanvasCoordinate(args[3], kCanvasHeight, line.y1) && ReadNumber(args[4], line.count) && line.count >= 1 &&
         line.count <= kMaxDragFrames;
}

// Shared by press and release, which set the action themselves.
bool ReadCanvasPoint(const Words& args, ScriptLine& line) {
  return args.size() == 2 && ReadCanvasCoordinate(args[0], kCanvasWidth, line.x) &&
         ReadCanvasCoordinate(args[1], kCanvasHeight, line.y);
}

bool ReadPress(const Words& args, ScriptLine& line) {
  line.action = ScriptLine::Action::Press;
  return ReadCanvasPoint(args, line);
}

bool ReadRelease(const Words& args, ScriptLine& line) {
  line.action = ScriptLine::Action::Release;
  return ReadCanvasPoint(args, line);
}

bool ReadWheel(const Words& args, ScriptLine& line) {
  line.action = ScriptLine::Action::Wheel;
  // Negative steps are valid, zero is refused, and a positive count is written without a sign:
  // "3", not "+3".
  return args.size() == 1 && ReadNumber(args[0], line.count) && line.count != 0;
}

// Only the word count is checked; whether the object or method exists is not known while parsing.
bool ReadMessage(const Words& args, ScriptLine& line) {
  line.action = ScriptLine::Action::Message;
  if (args.size() != 2) return false;
  line.name = args[0];
  line.method = args[1];
  return true;
}

// `read` gets the words after the command, sets the action and its fields, and returns false when
// their number or a value is wrong.
struct Command {
  const char* word;
  const char* usage;  // shown when a line cannot be read
  bool (*read)(const Words& args, ScriptLine& line);
};
// Words are compared whole, so "tap" and "tap-at" cannot be confused and the order matters only
// for the list in Expected.
constexpr Command kCommands[] = {
    {"tap", "FRAME tap ROW COL", ReadCell},
    {"tap-at", "FRAME tap-at X Y", ReadWorldPoint},
    {"key", "FRAME key escape|pageup|pagedown|f11", ReadKey},
    {"click", "FRAME click NAME", ReadButtonName},
    {"drag", "FRAME drag X0 Y0 X1 Y1 FRAMES", ReadDrag},
    {"press", "FRAME press X Y", ReadPress},
    {"release", "FRAME release X Y", ReadRelease},
    {"wheel", "FRAME wheel STEPS", ReadWheel},
    {"message", "FRAME message OBJECT METHOD", ReadMessage},
};

std::string Expected() {
  std::string text = "expected ";
  constexpr size_t count = std::size(kCommands);
  // Gives "a, b or c": nothing before the first usage, " or " before the last and a comma before
  // the others.
  for (size_t i = 0; i < count; ++i) text += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + kCommands[i].usage;
  return text;
}

bool ReadFrame(const std::string& word, int64_t& frame) {
  return !word.empty() && word[0] != '-' && word[0] != '+' && ReadNumber(word, frame) && frame >= 1 &&
         frame <= kMaxFrame;
}

bool ReadLine(const std::string& text, ScriptLine& line) {
  std::istringstream in(text);
  Words words;
  for (std::string word; in >> word;) words.push_back(std::move(word));
  // The size test also makes begin() + 2 below valid. "5 tap" passes with no arguments and is then
  // refused by ReadCell.
  if (words.size() < 2 || !ReadFrame(words[0], line.frame)) return false;
  Words args(words.begin() + 2, words.end());
  for (const Command& command : kCommands)
    if (words[1] == command.word) return command.read(args, line);
  return false;
}

}  // namespace

bool InputScript::Load(const std::string& file, GridSize board, InputScript& script, std::string& error) {
  InputFileLines lines(file, "script", kMaxLineLength);
  if (!lines.Open(error)) return false;
  // Lines gather here first, so a bad line halfway through leaves `script` as it was.
  std::vector<ScriptLine> read;
  std::string text;
  while (lines.Next(text, error)) {
    ScriptLine line;
    bool understood = ReadLine(text, line);
    // Cells count from 0: on a board of 9 rows, row 8 passes and row 9 is refused.
    bool offTheBoard = line.action == ScriptLine::Action::Tap && (line.row >= board.rows || line.col >= board.cols);
    if (!understood || offTheBoard) {
      error = lines.At("cannot read \"" + text + "\" (" + Expected() + ")");
      return false;
    }
    read.push_back(std::move(line));
  }
  // The loop ends the same way at the end of the file and on a read failure, so `error` must be
  // empty when Load is called.
  if (!error.empty()) return false;
  // Added after any lines already there and not sorted by frame.
  script.lines.insert(script.lines.end(), read.begin(), read.end());
  return true;
}

}  // namespace files
