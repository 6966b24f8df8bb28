// Command-line parsing: every option, its value, and one clear line for anything wrong.
#include "app/Options.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && !text.empty();
}

bool ParseSeconds(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && value >= 0 && value < 1e6;
}

// One or two digits and nothing else.
bool ParseClockField(const std::string& text, int& value) {
  return text.size() >= 1 && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos &&
         ParseNumber(text, value);
}

bool ParseClock(const std::string& text, platform::LocalTime& time) {
  std::vector<std::string> fields;
  for (size_t start = 0;;) {
    size_t colon = text.find(':', start);
    fields.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (fields.size() != 2 && fields.size() != 3) return false;
  int hour = -1, minute = -1, second = 0;
  if (!ParseClockField(fields[0], hour) || !ParseClockField(fields[1], minute)) return false;
  if (fields.size() == 3 && !ParseClockField(fields[2], second)) return false;
  if (hour > 23 || minute > 59 || second > 59) return false;
  time = {hour, minute, second};
  return true;
}

bool ParseFrameList(const std::string& text, std::vector<int64_t>& frames) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    int64_t frame = 0;
    if (!ParseNumber(part, frame) || frame < 1) return false;
    frames.push_back(frame);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !frames.empty();
}

}  // namespace

const char* Options::Usage() {
  return "usage: candy [--headless | --screenshot FILE.png] [--frames N] [--seed S] [--dump FILE]\n"
         "             [--dump-every K] [--dump-at F1,F2,...] [--level N] [--board FILE] [--script FILE]\n"
         "             [--clock HH:MM[:SS]] [--data-dir DIR] [--ads-delay SECONDS] [--assets DIR]\n"
         "             [--leaderboard ready|slow|refuse] [--pictures-dir DIR] [--unlock-all]\n"
         "             [--renderer auto|software|gpu] [--help]\n"
         "\n"
         "  (no option)          play in a window\n"
         "  --headless           run without a display at a fixed 1/60 s frame time\n"
         "  --screenshot FILE    render --frames frames offscreen and save the last as a 480x800 PNG\n"
         "  --frames N           frames to run in headless and screenshot modes (default 600)\n"
         "  --seed S             seed of the random source (default: from the clock)\n"
         "  --dump FILE          write the state after the last frame (or the one the game quit on)\n"
         "                       as one JSON object\n"
         "  --dump-every K       append one state object every K frames to the dump file (JSON Lines)\n"
         "  --dump-at F1,F2,...  write a state object at each of these frames\n"
         "  --level N            start in the round of level N, as choosing it on the map does\n"
         "  --board FILE         take the board's pieces (and optional refills) from FILE\n"
         "  --script FILE        inputs, one per line: FRAME tap ROW COL | FRAME tap-at X Y |\n"
         "                       FRAME key escape|pageup|pagedown|f11 | FRAME click NAME |\n"
         "                       FRAME drag X0 Y0 X1 Y1 FRAMES | FRAME wheel STEPS (canvas pixels) |\n"
         "                       FRAME message OBJECT METHOD\n"
         "  --clock HH:MM[:SS]   the local wall clock at start in headless and screenshot modes (12:00:00)\n"
         "  --data-dir DIR       where the saved progress lives (one running game writes it at a time)\n"
         "  --ads-delay SECONDS  how long an advert takes to load (2 in the window, 0 headless)\n"
         "  --leaderboard MODE   how the leaderboard stand-in answers: ready (signed in already), slow\n"
         "                       (signs in 1 s after it is asked, the default) or refuse\n"
         "  --pictures-dir DIR   where shared screenshots are saved (default: the desktop's pictures\n"
         "                       folder in the window; none in headless and screenshot runs)\n"
         "  --assets DIR         the folder with the game's assets\n"
         "  --unlock-all         every level of the map can be played, whatever the saved progress\n"
         "  --renderer R         the window's renderer: auto (default: the GPU unless its GL driver\n"
         "                       draws in software), software, or gpu\n"
         "  --help               this text\n";
}

bool Options::Parse(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + option + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    auto bad = [&](const std::string& text) {
      error = "bad value for " + option + ": \"" + text + "\"";
      return false;
    };
    // A file or folder: an empty one would be taken for "not given".
    auto path = [&](std::string& out) { return value(out) && (!out.empty() || bad(out)); };
    std::string text;
    if (option == "--help" || option == "-h") {
      options.help = true;
    } else if (option == "--unlock-all") {
      options.unlockAll = true;
    } else if (option == "--headless") {
      options.headless = true;
    } else if (option == "--screenshot") {
      if (!path(options.screenshot)) return false;
    } else if (option == "--frames") {
      if (!value(text)) return false;
      if (!ParseNumber(text, options.frames) || options.frames < 1) return bad(text);
    } else if (option == "--seed") {
      if (!value(text)) return false;
      uint64_t seed = 0;
      if (!ParseNumber(text, seed)) return bad(text);
      options.seed = seed;
    } else if (option == "--dump") {
      if (!path(options.dump)) return false;
    } else if (option == "--dump-every") {
      if (!value(text)) return false;
      if (!ParseNumber(text, options.dumpEvery) || options.dumpEvery < 1) return bad(text);
    } else if (option == "--dump-at") {
      if (!value(text)) return false;
      if (!ParseFrameList(text, options.dumpAt)) return bad(text);
    } else if (option == "--assets") {
      if (!path(options.assets)) return false;
    } else if (option == "--level") {
      if (!value(text)) return false;
      int32_t level = 0;
      if (!ParseNumber(text, level)) return bad(text);
      options.level = level;
    } else if (option == "--board") {
      if (!path(options.board)) return false;
    } else if (option == "--script") {
      if (!path(options.script)) return false;
    } else if (option == "--clock") {
      if (!value(text)) return false;
      if (!ParseClock(text, options.clock)) return bad(text);
    } else if (option == "--data-dir") {
      if (!path(options.dataDir)) return false;
    } else if (option == "--renderer") {
      if (!value(text)) return false;
      if (!platform::ParseRendererOption(text, options.renderer)) return bad(text);
    } else if (option == "--ads-delay") {
      if (!value(text)) return false;
      double seconds = 0;
      if (!ParseSeconds(text, seconds)) return bad(text);
      options.adsDelay = seconds;
    } else if (option == "--leaderboard") {
      if (!value(text)) return false;
      if (!platform::Leaderboard::ParseMode(text, options.leaderboard)) return bad(text);
    } else if (option == "--pictures-dir") {
      if (!path(options.picturesDir)) return false;
    } else {
      error = "unknown option " + option;
      return false;
    }
  }
  if (options.headless && !options.screenshot.empty()) {
    error = "--headless and --screenshot cannot be used together";
    return false;
  }
  if ((options.dumpEvery > 0 || !options.dumpAt.empty()) && options.dump.empty()) {
    error = "--dump-every and --dump-at need --dump FILE";
    return false;
  }
  if ((!options.board.empty() || !options.script.empty()) && !options.Simulated()) {
    error = "--board and --script need --headless or --screenshot";
    return false;
  }
  return true;
}
