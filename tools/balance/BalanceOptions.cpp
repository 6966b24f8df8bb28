// Reading the options.
#include "tools/balance/BalanceOptions.h"

#include <charconv>
#include <sstream>

namespace {

// Turns the command line into a BalanceOptions. Parse walks the arguments once from left to right,
// storing flags at once and pairing other options with the argument after them. Numbers pass
// through the helpers here, which accept a text only if it is a number to its last character, and
// Split cuts lists at their commas. The first failure ends parsing with one line of text in
// `error`; what was read before it stays in `options`, so the result is only meaningful after
// true.
bool WholeNumber(const std::string& text, int& value) {
  // from_chars takes no leading space or plus sign and reports a number too big for int as an
  // error. `end` shows where it stopped, so "12x" fails although `value` is already 12.
  auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  return problem == std::errc() && end == text.data() + text.size();
}

// stod throws for text without a number or beyond double's range, and both become false here.
// `used` catches trailing characters: of "0.6s" it reads 3 of 4.
bool Decimal(const std::string& text, double& value) {
  try {
    size_t used = 0;
    value = std::stod(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

// getline yields no part after a final separator and none for empty text: "3,7," gives two parts,
// "3,,7" gives three with an empty one between.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

}  // namespace

const char* BalanceOptions::Usage() {
  return "usage: balance [options]\n"
         "Plays simulated rounds of every level with bots and writes the win rates as a table and a plot.\n"
         "  --levels-file FILE  the level table (default: assets/levels.xml of the source tree)\n"
         "  --levels LIST       levels to play, e.g. 1-50 or 3,7,10-12 (default: every level of the table)\n"
         "  --seeds N           rounds per level and bot (default 200)\n"
         "  --first-seed K      start from the K-th seed of each level: other boards (default 0)\n"
         "  --bots LIST         any of random,greedy,mission,casual,engaged,expert (default: all six)\n"
         "  --pace SECONDS      time between two taps of the bots (default 0.6); people keep their own\n"
         "  --jitter SHARE      each wait varies by up to this share of the pace (default 0.25)\n"
         "  --workers N         processes playing rounds side by side (default: one per core)\n"
         "  --out PATH          writes PATH.tsv and PATH.svg (default: balance)\n"
         "  --each-round FILE   also writes every round's outcome, one line each\n"
         "  --assets DIR        the game's asset folder (default: the build's)\n"
         "  --write-stars       writes the star lines of the levels played into the level table file\n"
         "                      (second star: the engaged player's median winning score; third: the expert's)\n"
         "  --quiet             no progress line\n"
         "  --help              this text\n";
}

// Keeps the written order and any duplicates: "3,1-2" gives 3, 1, 2. After false, `levels` may
// still hold the parts before the bad one.
bool BalanceOptions::ParseLevels(const std::string& text, std::vector<int32_t>& levels) {
  levels.clear();
  for (const std::string& part : Split(text, ',')) {
    // Only the first dash splits, so "-5" fails on its empty first number and "3-5-7" fails
    // because "5-7" is no whole number.
    size_t dash = part.find('-');
    int first = 0, last = 0;
    if (dash == std::string::npos) {
      if (!WholeNumber(part, first)) return false;
      last = first;
    } else if (!WholeNumber(part.substr(0, dash), first) || !WholeNumber(part.substr(dash + 1), last)) {
      return false;
    }
    if (first <= 0 || last < first) return false;
    for (int level = first; level <= last; ++level) levels.push_back(level);
  }
  return !levels.empty();
}

bool BalanceOptions::Parse(int argc, char** argv, BalanceOptions& options, std::string& error) {
  // Zero marks that --workers was not given, since the option accepts only 1 and up.
  // BalanceRun::Run plays in this process for 0, so the core count has to be filled in before it.
  options.settings.workers = 0;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--help") { options.help = true; continue; }
    if (option == "--quiet") { options.quiet = true; continue; }
    if (option == "--write-stars") { options.writeStars = true; continue; }
    // Options without a value must be matched above, because from here on a following argument is
    // required. The name has not been looked up yet, hence a message that covers both cases.
    if (i + 1 >= argc) return error = option + ": unknown option or missing value", false;
    std::string value = argv[++i];
    auto bad = [&] { error = option + ": bad value \"" + value + "\""; return false; };
    BalanceSettings& s = options.settings;
    if (option == "--levels-file") options.levelsFile = value;
    else if (option == "--assets") options.assets = value;
    else if (option == "--out") options.out = value;
    else if (option == "--each-round") options.eachRound = value;
    else if (option == "--levels") { if (!ParseLevels(value, s.levels)) return bad(); }
    else if (option == "--seeds") { if (!WholeNumber(value, s.seeds) || s.seeds <= 0) return bad(); }
    else if (option == "--first-seed") { if (!WholeNumber(value, s.firstSeed) || s.firstSeed < 0) return bad(); }
    else if (option == "--workers") { if (!WholeNumber(value, s.workers) || s.workers <= 0) return bad(); }
    else if (option == "--pace") { if (!Decimal(value, s.paceSeconds) || s.paceSeconds < 0) return bad(); }
    else if (option == "--jitter") { if (!Decimal(value, s.jitter) || s.jitter < 0 || s.jitter > 1) return bad(); }
    else if (option == "--bots") {
      // Drops the default of all bots, so the list replaces it instead of adding to it.
      s.bots.clear();
      for (const std::string& name : Split(value, ',')) {
        BotKind kind;
        if (!Bot::Parse(name, kind)) return bad();
        s.bots.push_back(kind);
      }
      if (s.bots.empty()) return bad();
    } else {
      return error = option + ": unknown option", false;
    }
  }
  return true;
}
