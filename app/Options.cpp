// Command-line parsing: every option, its value, and one clear line for anything wrong.
#include "app/Options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/store/StoreFiles.h"

namespace {

// Turns the command line into an Options value and writes the texts that describe it, all from one
// table whose rows pair an option's name and value label with its help and the function that
// stores it. Parse looks up each argument in that table, lets the row's function convert and check
// the text, and then tests combinations of options once the whole line is read. The small parsers
// up here serve those functions and answer false for text they refuse, which Parse turns into one
// error line. Usage and ReadmeTable walk the same table, so a new row reaches the parser and both
// texts together. CheckOutputs is a separate, later step: App::Run calls it once the store's path
// is known and before the store is opened.
template <class T>
bool ParseNumber(const std::string& text, T& value) {
  // from_chars skips no blanks and takes no leading plus sign, and it stops at the first character
  // that does not fit. Comparing its stopping point with the end is what refuses "12x": the 12
  // converts, but the pointer is left on the x. A number too large for T comes back as an error
  // code, and the value then stays as it was.
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// The range test also refuses the special words strtod accepts: "nan" fails value >= 0 and "inf"
// fails value < 1e6. Text such as "2s" converts to 2 but leaves the end pointer on the s. The
// value is overwritten even when the answer is false, so callers must look at the result first.
bool ParseSeconds(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && value >= 0 && value < 1e6;
}

// One or two digits and nothing else.
bool ParseClockField(const std::string& text, int& value) {
  // The digit test is needed beside ParseNumber, which would take "-5" for an int: two characters,
  // but not a clock field.
  return text.size() >= 1 && text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos &&
         ParseNumber(text, value);
}

// Splits at the colons first and judges the fields afterwards. "9:05" gives two fields and leaves
// the seconds at 0, while "9:05:" gives a third, empty field that ParseClockField refuses. The
// time is assigned only after every check has passed, so a refused text leaves the caller's clock
// untouched.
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
  // Only upper limits are tested, because fields made of digits alone cannot be negative. 23:59:59
  // is the latest time taken; 24:00 is refused.
  if (hour > 23 || minute > 59 || second > 59) return false;
  time = {hour, minute, second};
  return true;
}

// Adds to the list rather than replacing it, so giving --dump-at twice collects the frames of
// both. Order and repeats do not matter, since DumpWriter only searches the list for the current
// frame. When a later part is bad, the frames before it have already been added.
bool ParseFrameList(const std::string& text, std::vector<int64_t>& frames) {
  size_t start = 0;
  // The test is <= so that a trailing comma is noticed: for "5," the second pass starts at 2, the
  // text's size, finds an empty part and refuses it. With < the loop would end there and accept
  // the text.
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

// Stores a file or folder; an empty one would be taken for "not given".
template <std::string Options::*field>
bool StorePath(const std::string& text, Options& options) {
  // The member pointer is a template argument, so each path option gets a plain function of its
  // own with the signature the table's store column needs.
  options.*field = text;
  return !text.empty();
}

// Each row holds the name, value label, usage text, README text, store function and, where set,
// the mark that it excludes the row before it. That mark works by position, so --screenshot has to
// stay directly after --headless. The first row describes running with no option; its store is
// null, so it must keep its empty name, which Parse skips, and its first place, which the synopsis
// skips. An empty value label means the option takes no argument. Functions that call emplace()
// make the optional hold a value before parsing, so it holds one even when the text is refused.
const std::vector<OptionSpec> kOptions = {
    {"", "", "play in a window",
     "play in a {canvas} window (resizable, letterboxed), starting on the menu screen (also headless and "
     "screenshot runs without `--level`)",
     nullptr},
    {"--headless", "", "run without a display at a fixed 1/60 s frame time",
     "run with no display at a fixed 1/60 s frame time",
     [](const std::string&, Options& o) { return o.headless = true; }},
    {"--screenshot", "FILE.png", "render --frames frames offscreen and save the last as a {canvas} PNG",
     "render `--frames` frames offscreen (no X server needed) and save the last as a {canvas} PNG "
     "(written whole beside FILE, then renamed over it; a file that cannot be written exits with 1 "
     "naming it and why, and a folder, a disk device or a pipe that nothing reads from is refused so "
     "before the first frame; the saved progress, its journals and its lock are refused with 2)",
     StorePath<&Options::screenshot>, true},
    {"--frames", "N", "frames to run in headless and screenshot modes (default 600)",
     "frames to run in headless and screenshot modes (default 600); frame 1 is the first",
     [](const std::string& t, Options& o) { return ParseNumber(t, o.frames) && o.frames >= 1; }},
    {"--seed", "S", "seed of the run's random source, from which each round draws its own\n(default: from the clock)",
     "seed of the run's random source (default: from the clock); each round draws a seed of its own from "
     "it as its screen is built, and its boards follow from that seed alone (the round record keeps it)",
     [](const std::string& t, Options& o) { return ParseNumber(t, o.seed.emplace()); }},
    {"--dump", "FILE", "write the state after the last frame (or the one the game quit on)\nas one JSON object (the window: once it closes)",
     "write the state after the last frame as one JSON object (in the window: once it closes); when the "
     "game quits before `--frames` "
     "(the quit panel's Yes), the state of the frame it quit on. A dump that cannot be written (a full "
     "disk, `/dev/full`) exits with 1 naming the file; a pipe that nothing reads from is refused so at "
     "once, and the saved progress, its journals and its lock with 2",
     StorePath<&Options::dump>},
    {"--dump-every", "K", "append one state object every K frames to the dump file (JSON Lines)",
     "instead, append one state object every K frames (JSON Lines) to the dump file",
     [](const std::string& t, Options& o) { return ParseNumber(t, o.dumpEvery) && o.dumpEvery >= 1; }},
    {"--dump-at", "F1,F2,...", "write a state object at each of these frames",
     "instead, write a state object at each of these frames (may be combined with `--dump-every`); a run "
     "that quits early adds the state of the frame it quit on",
     [](const std::string& t, Options& o) { return ParseFrameList(t, o.dumpAt); }},
    {"--level", "N", "start in the round of level N, as choosing it on the map does",
     "start in level N's round, as choosing it on the map does; an unknown level exits with status 2",
     [](const std::string& t, Options& o) { return ParseNumber(t, o.level.emplace()); }},
    {"--board", "FILE", "take the board's pieces (and optional refills) from FILE",
     "headless/screenshot: the board's pieces come from FILE (see below)",
     StorePath<&Options::board>},
    {"--script", "FILE",
     "inputs, one per line: FRAME tap ROW COL | FRAME tap-at X Y |\n"
     "FRAME key escape|pageup|pagedown|f11 | FRAME click NAME |\n"
     "FRAME drag X0 Y0 X1 Y1 FRAMES | FRAME press X Y | FRAME release X Y |\n"
     "FRAME wheel STEPS | FRAME message OBJECT METHOD (drag, press and\n"
     "release in canvas pixels; a button acts on release on it)",
     "headless/screenshot: inputs, one per line (FRAME from 1): `FRAME tap ROW COL`, `FRAME tap-at X Y` "
     "(world units), `FRAME key escape` (also `pageup`, `pagedown`, `f11`), `FRAME click NAME` (see "
     "below), `FRAME drag X0 Y0 X1 Y1 FRAMES` (pointer down at the first point, moved evenly, released "
     "at the second FRAMES frames later, at most 3600; canvas pixels 0..{width} × 0..{height} from the "
     "top left), `FRAME press X Y` and `FRAME release X Y` (the pointer goes down, or is let go, at that "
     "canvas point: a press held, slid off and released can be written; `tap`, `tap-at` and `click` are a "
     "press and release on one point in one frame), `FRAME wheel STEPS` (positive scrolls toward the last levels), `FRAME message OBJECT "
     "METHOD` (sends the method to the active object of that name, as the runtime's send-a-message does; "
     "e.g. `60 message Diagnostics LoadXMLData`); a frame takes one pointer event and one back key, so "
     "more on the same frame follow on the next frames in file order",
     StorePath<&Options::script>},
    {"--clock", "HH:MM[:SS]", "the local wall clock at start in headless and screenshot modes (12:00:00)",
     "headless/screenshot: the local wall clock starts there and runs with game time (default 12:00:00)",
     [](const std::string& t, Options& o) { return ParseClock(t, o.clock); }},
    {"--data-dir", "DIR", "where the saved progress lives (one running game writes it at a time)",
     "where the saved progress (`progress.sqlite`) lives; default: the platform's per-user folder in the "
     "window, memory only in headless and screenshot runs. One running game owns the file (a lock on "
     "`progress.sqlite.lock`, held for the run): a second copy on the same folder says so, reads the "
     "progress and plays on without saving. Wherever progress cannot be kept (another copy, a full disk, "
     "a read-only folder...), the menu says so and the shop sells nothing (see below)",
     StorePath<&Options::dataDir>},
    {"--ads-delay", "SECONDS", "how long an advert takes to load (2 in the window, 0 headless)",
     "how long the advert stand-in takes to load an advert (2 in the window, 0 headless)",
     [](const std::string& t, Options& o) { return ParseSeconds(t, o.adsDelay.emplace()); }},
    {"--leaderboard", "MODE",
     "how the leaderboard stand-in answers: ready (signed in already), slow\n"
     "(signs in 1 s after it is asked, the default) or refuse",
     "how the leaderboard stand-in answers: `ready` (signed in already), `slow` (signs in 1 s after it "
     "is first asked; the default) or `refuse` (every sign-in fails)",
     [](const std::string& t, Options& o) { return platform::Leaderboard::ParseMode(t, o.leaderboard); }},
    {"--pictures-dir", "DIR",
     "where shared screenshots are saved (default: the desktop's pictures\n"
     "folder in the window; none in headless and screenshot runs)",
     "where the screenshot panel's share button saves pictures (`candy-harvest-N.png`, written whole to a "
     "hidden temporary file first and then given the first free name, never replacing a file or following "
     "a link; any failure shows \"Not saved:\" and why); default: the desktop's pictures folder "
     "(`XDG_PICTURES_DIR`, else `~/Pictures`) in the window, none in headless and screenshot runs",
     StorePath<&Options::picturesDir>},
    {"--record", "FILE", "write each round's record to FILE (JSON; the last round played wins)",
     "write the record of each round played to FILE as it shows its result (JSON, see below; the last "
     "round played wins), in every device; a round left before its result gives none. A record that "
     "cannot be written exits with 1 naming the file (a pipe that nothing reads from at once; the saved "
     "progress, its journals and its lock with 2)",
     StorePath<&Options::record>},
    {"--replay", "FILE", "play the round record FILE again (headless, no display or sound)\nand compare its result: 0 the same, 1 not",
     "play the round record FILE again on the headless device and compare its result: exits 0 when the "
     "replay gives the recorded result, 1 naming the first difference (\"replay gives 3,120, not "
     "5,000\"), 2 when the record is not a well-formed one (one line says what and where)",
     StorePath<&Options::replay>},
    {"--assets", "DIR", "the folder with the game's assets",
     "the asset folder (default: `assets/` beside the executable, then the install prefix)",
     StorePath<&Options::assets>},
    {"--unlock-all", "", "every level of the map can be played, whatever the saved progress",
     "every level of the map can be played, whatever the saved progress (level designers, tests)",
     [](const std::string&, Options& o) { return o.unlockAll = true; }},
    {"--renderer", "auto|software|gpu|batched",
     "the window's renderer: auto (default: the GPU unless its GL driver\n"
     "draws in software), software, gpu, or batched (the GPU drawing\n"
     "as the page does; --screenshot draws that way too)",
     "the window's renderer: `auto` (default) uses the GPU when the GL driver is a hardware one and "
     "SDL's software renderer when GL is itself drawn in software (llvmpipe, softpipe, swrast) or "
     "missing; the choice is one log line at start-up. `batched` is the GPU drawing as the page "
     "does (sprites from shared atlas textures, one piece of geometry for each run that shares one, "
     "a new sprite size rasterised once it holds for eight frames), so the phone's drawing path runs "
     "and is profiled natively; with `--screenshot` it batches on the offscreen software surface",
     [](const std::string& t, Options& o) { return platform::ParseRendererOption(t, o.renderer); }},
    {"--help", "", "this text",
     "the usage text",
     [](const std::string&, Options& o) { return o.help = true; }},
};

// The option texts name the canvas' size as "{canvas}", "{width}" and "{height}".
std::string WithCanvas(std::string text, const char* times) {
  const std::string width = std::to_string(platform::kCanvasWidth), height = std::to_string(platform::kCanvasHeight);
  // Every search starts again from the front, so a replacement must not contain the name it
  // replaces or the loop would not end. Numbers and the times sign cannot.
  auto replace = [&text](std::string_view name, const std::string& value) {
    for (size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), value);
  };
  replace("{canvas}", width + times + height);
  replace("{width}", width);
  replace("{height}", height);
  return text;
}

// A bare bar would end the Markdown table cell, so "auto|software" is written with a backslash
// before its bar.
std::string Escaped(const std::string& cell) {
  std::string out;
  for (char c : cell) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

std::string Label(const OptionSpec& option) {
  return *option.value ? std::string(option.name) + " " + option.value : std::string(option.name);
}

// Builds two parts from the table: the bracketed synopsis, wrapped to the line width, and then one
// entry per row with its help in a fixed column. The text holds everything written so far, while
// line holds only the current synopsis row, so that its length can be measured; both must receive
// the same additions.
std::string MakeUsage() {
  constexpr size_t kLineWidth = 100, kHelpColumn = 23;
  const std::string indent = "             ";
  std::string text = "usage: candy", line = text;
  for (size_t i = 1; i < kOptions.size(); ++i) {
    std::string item = "[" + Label(kOptions[i]);
    // A pair that excludes each other shares its brackets: [--a | --b].
    while (i + 1 < kOptions.size() && kOptions[i + 1].excludesPrevious) item += " | " + Label(kOptions[++i]);
    item += "]";
    // The 1 counts the space before the item. The first row reaches 87 characters with [--dump
    // FILE]; [--dump-every K] would make it 87 + 1 + 16 = 104, over 100, so it starts the next row
    // after the indent.
    if (line.size() + 1 + item.size() > kLineWidth) {
      text += "\n" + indent;
      line = indent;
    } else {
      text += " ";
      line += " ";
    }
    text += item;
    line += item;
  }
  text += "\n\n";
  for (const OptionSpec& option : kOptions) {
    std::string label = "  " + (*option.name ? Label(option) : std::string("(no option)"));
    std::string help = WithCanvas(option.help, "x");
    // At least two blanks must separate label and help. "  --dump-at F1,F2,..." is 21 characters
    // and just fits the column of 23; "  --screenshot FILE.png" is 23, so its help begins on the
    // line below.
    if (label.size() + 2 > kHelpColumn) label += "\n" + std::string(kHelpColumn, ' ');
    else label.resize(kHelpColumn, ' ');
    text += label;
    // A line break inside a help text is followed by the column's blanks, so that its continuation
    // lines stay under the first.
    for (char c : help) text += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
    text += "\n";
  }
  return text;
}

// Why `path` cannot take an output without waiting; empty when it can: a regular file or a
// name still free (made by the run), a character device (/dev/null, a terminal), a pipe with a
// reader (/dev/stdout into another program).
std::string NotWritableAtOnce(const std::string& path) {
  struct stat seen {};
  // A failed stat also ends here with no complaint, so a path in a missing folder is left for the
  // actual write to report.
  if (::stat(path.c_str(), &seen) != 0 || S_ISREG(seen.st_mode)) return "";
  if (S_ISDIR(seen.st_mode)) return "it is a folder";
  if (S_ISBLK(seen.st_mode)) return "it is a disk device";
  // Without O_NONBLOCK, opening a pipe for writing would wait until a reader came; with it the
  // call fails at once with ENXIO. There is no O_CREAT or O_TRUNC, so the probe neither makes nor
  // empties anything, and O_NOCTTY keeps a terminal from becoming the process's controlling one.
  int probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (probe < 0) {
    if (errno == ENXIO) return S_ISFIFO(seen.st_mode) ? "it is a pipe that nothing reads from" : "it is a socket";
    return std::strerror(errno);
  }
  // Closing the only writer would tell the reader the output has ended before the run wrote it.
  if (S_ISFIFO(seen.st_mode)) {
    // The vector is static and holds bare descriptor numbers that nothing closes, so each probed
    // pipe keeps a writer until the process ends.
    static std::vector<int> heldPipes;
    heldPipes.push_back(probe);
  } else {
    ::close(probe);
  }
  return "";
}

}  // namespace

// Returns an exit status: 0 to go on, 2 for an output that names the saved progress, 1 for one
// that cannot be written. All outputs go through the first test before any is probed, so a clash
// with the progress is reported ahead of an unwritable file, and no path is opened until every one
// has passed it.
int Options::CheckOutputs(const std::filesystem::path& storeFile, std::string& error) const {
  // The pairs point at the members themselves, which lets the wording below be chosen by comparing
  // addresses; two options given the same file name are still told apart.
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--dump", &dump}, {"--screenshot", &screenshot}, {"--record", &record}};
  for (const auto& [option, path] : outputs) {
    if (!path->empty() && platform::StoreFiles::NamesOneOf(storeFile, *path)) {
      error = std::string(option) + " " + *path + " would overwrite the saved progress; choose another file";
      return 2;
    }
  }
  for (const auto& [option, path] : outputs) {
    if (path->empty()) continue;
    if (std::string why = NotWritableAtOnce(*path); !why.empty()) {
      const char* what = path == &dump ? "the dump file " : path == &record ? "the round record " : "the screenshot ";
      error = std::string("cannot write ") + what + *path + ": " + why;
      return 1;
    }
  }
  return 0;
}

const std::vector<OptionSpec>& Options::Table() { return kOptions; }

const char* Options::Usage() {
  // Built on the first call and kept for the rest of the run, so the returned pointer stays valid
  // and callers must not free it.
  static const std::string usage = MakeUsage();
  return usage.c_str();
}

// Uses each row's longer meaning text, not the usage help. A Markdown row has to stay on one line,
// so a meaning must not contain a line break, whereas the help texts may.
std::string Options::ReadmeTable() {
  std::string table = "| option | meaning |\n|---|---|\n";
  for (const OptionSpec& option : kOptions) {
    std::string label = *option.name ? "`" + Escaped(Label(option)) + "`" : "(none)";
    table += "| " + label + " | " + Escaped(WithCanvas(option.meaning, " × ")) + " |\n";
  }
  return table;
}

// Fills options in argument order, so a repeated option normally keeps its last value. On false,
// error holds the one line to show and options may be partly filled, so the caller should not run
// with them. Reading does not stop at --help: a bad argument after it still fails.
bool Options::Parse(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    if (name == "-h") name = "--help";
    const OptionSpec* option = nullptr;
    // The name test keeps an empty argument from matching the first row, whose null store would
    // then be called. Names must match whole, so "--seed=5" is an unknown option.
    for (const OptionSpec& known : kOptions)
      if (*known.name && name == known.name) option = &known;
    if (!option) {
      error = "unknown option " + name;
      return false;
    }
    std::string text;
    if (*option->value) {
      if (i + 1 >= argc) {
        error = "option " + name + " needs a value";
        return false;
      }
      // The next argument is taken as it stands, even when it looks like an option: "--dump
      // --headless" names a dump file called --headless and does not turn headless on.
      text = argv[++i];
    }
    // An option without a value arrives here with empty text, which its function ignores.
    if (!option->store(text, options)) {
      error = "bad value for " + name + ": \"" + text + "\"";
      return false;
    }
  }
  // These combinations are tested after the loop because options may come in any order; during it,
  // a partner may simply not have been read yet.
  if (options.headless && !options.screenshot.empty()) {
    error = "--headless and --screenshot cannot be used together";
    return false;
  }
  // Without a file DumpWriter writes nothing, so the chosen frames would be dropped without a
  // word.
  if ((options.dumpEvery > 0 || !options.dumpAt.empty()) && options.dump.empty()) {
    error = "--dump-every and --dump-at need --dump FILE";
    return false;
  }
  // Only RunSimulated is handed the board and the script; RunPlayer receives neither, so a window
  // would ignore them.
  if ((!options.board.empty() || !options.script.empty()) && !options.Simulated()) {
    error = "--board and --script need --headless or --screenshot";
    return false;
  }
  return true;
}
