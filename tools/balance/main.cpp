// tools/balance: plays every level of a level table many times with bots, in-process on the
// headless device, and writes the share of rounds won per level and bot as a table and a plot.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "tools/balance/BalanceOptions.h"
#include "tools/balance/BalanceReport.h"
#include "tools/balance/DifficultyPlot.h"
#include "tools/balance/LevelFingerprint.h"

namespace {

// Joins the names with commas in the order given, with none at the ends; an empty list gives an
// empty text.
std::string BotList(const std::vector<BotKind>& bots) {
  std::string text;
  for (BotKind bot : bots) {
    if (!text.empty()) text += ',';
    text += Bot::Name(bot);
  }
  return text;
}

bool WriteText(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::trunc);
  out << text;
  // Closed before the test, because buffered text may reach the disk only now and a failure then
  // must count too.
  out.close();
  if (!out) std::fprintf(stderr, "balance: cannot write %s\n", file.c_str());
  return static_cast<bool>(out);
}

// Takes the whole file in binary, so line ends arrive unchanged. A file that cannot be opened
// leaves the stream failed, which gives the message and false.
bool ReadText(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  if (!in) std::fprintf(stderr, "balance: cannot read %s\n", file.string().c_str());
  return static_cast<bool>(in);
}

// The star lines follow the people's winning scores; the fingerprint leaves them out, so the
// table just written still matches the level table after this.
bool WriteStarLines(const std::filesystem::path& levelsFile, const std::vector<LevelBotSummary>& rows) {
  std::vector<StarLines> stars = BalanceReport::Stars(rows);
  std::string xml, error;
  // The file must be read in full before WriteText opens it, since opening empties it.
  if (!ReadText(levelsFile, xml)) return false;
  // Edits the text in memory; on an error the function leaves before the file is touched.
  if (!BalanceReport::WriteStars(xml, stars, error)) {
    std::fprintf(stderr, "balance: %s: %s\n", levelsFile.string().c_str(), error.c_str());
    return false;
  }
  if (!WriteText(levelsFile.string(), xml)) return false;
  std::printf("wrote the star lines of %zu level%s into %s\n", stars.size(), stars.size() == 1 ? "" : "s",
              levelsFile.string().c_str());
  return true;
}

// The carriage return redraws the same line, and the trailing spaces cover the remains of a longer
// one. With 300 of 1200 rounds done in 10 s it shows 30 rounds/s and 30 s left. Both divisions are
// guarded for the first moments, when time or rate is still 0.
void ShowProgress(const BalanceProgress& progress) {
  double rate = progress.seconds > 0 ? static_cast<double>(progress.roundsDone) / progress.seconds : 0;
  double left = rate > 0 ? static_cast<double>(progress.roundsTotal - progress.roundsDone) / rate : 0;
  std::fprintf(stderr, "\rbalance: %lld/%lld rounds, %.0f rounds/s, %.0f s left   ",
               static_cast<long long>(progress.roundsDone), static_cast<long long>(progress.roundsTotal), rate, left);
  std::fflush(stderr);
}

// Loads the levels, plays the rounds, then writes the table, the optional list of rounds, the plot
// and the optional star lines. The first write that fails ends it with 1, and files already
// written stay. Missing settings are filled into `options` itself.
int Measure(BalanceOptions& options) {
  platform::Log::SetEcho(false);
  platform::Assets::SetFolder(options.assets.empty() ? CANDY_BALANCE_ASSETS : options.assets);
  std::filesystem::path levelsFile =
      options.levelsFile.empty() ? std::filesystem::path(CANDY_BALANCE_LEVELS) : std::filesystem::path(options.levelsFile);
  LevelTable::Load(levelsFile);
  // With the echo off, messages from loading would go unseen, so they are printed here.
  for (const std::string& line : platform::Log::Lines()) std::fprintf(stderr, "%s\n", line.c_str());
  // A copy, not a reference: RoundPlayer::Play resets the game's statics, the loaded level table
  // included, and its level must not point into that.
  const std::vector<LevelSettings> table = LevelTable::Levels();
  BalanceSettings& settings = options.settings;
  // No levels asked for means all of them, in table order.
  if (settings.levels.empty())
    for (const LevelSettings& level : table) settings.levels.push_back(level.Level);
  // hardware_concurrency may return 0 when the number is unknown, hence at least one worker.
  if (settings.workers <= 0) settings.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  auto started = std::chrono::steady_clock::now();
  // Quiet runs pass an empty function in place of the progress display.
  std::vector<LevelBotRounds> results =
      BalanceRun::Run(table, settings, options.quiet ? std::function<void(const BalanceProgress&)>() : ShowProgress);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Ends the progress line, which has no line break of its own.
  if (!options.quiet) std::fprintf(stderr, "\n");
  size_t rounds = 0;
  for (const LevelBotRounds& cell : results) rounds += cell.rounds.size();
  std::printf("%zu rounds in %.1f s: %.0f rounds/s on %d worker%s\n", rounds, seconds,
              static_cast<double>(rounds) / seconds, settings.workers, settings.workers == 1 ? "" : "s");

  std::vector<LevelBotSummary> rows = BalanceReport::Summarise(results);
  // Only the file name is recorded, without its folder. The fingerprint comes from the table that
  // was played, not from a second reading of the file.
  RunDescription run{levelsFile.filename().string(), LevelFingerprint::Of(table), settings.seeds, settings.firstSeed,
                     BotList(settings.bots), settings.paceSeconds, settings.jitter};
  std::string tsvFile = options.out + ".tsv", svgFile = options.out + ".svg";
  if (!WriteText(tsvFile, BalanceReport::Tsv(run, rows))) return 1;
  if (!options.eachRound.empty() && !WriteText(options.eachRound, BalanceReport::EachRoundTsv(results, settings.firstSeed)))
    return 1;
  char subtitle[200];
  // These paces are written out by hand and repeat Bot::Pace; a change there must be made here
  // too, or the picture gives the wrong ones.
  std::snprintf(subtitle, sizeof subtitle,
                "%d rounds per level and player; people tap every 1.2 s (casual), 0.6 s (engaged), 0.35 s (expert)",
                settings.seeds);
  if (!WriteText(svgFile, DifficultyPlot::Svg(rows, subtitle))) return 1;
  std::printf("wrote %s and %s\n", tsvFile.c_str(), svgFile.c_str());
  // Last, because it changes the input file: the level table is rewritten only once the results
  // are saved.
  if (options.writeStars && !WriteStarLines(levelsFile, rows)) return 1;
  return 0;
}

}  // namespace

// Returns 0 for success or help, 2 for arguments that cannot be parsed and 1 for a failed run.
int main(int argc, char** argv) {
  BalanceOptions options;
  std::string error;
  if (!BalanceOptions::Parse(argc, argv, options, error)) {
    std::fprintf(stderr, "balance: %s\n%s", error.c_str(), BalanceOptions::Usage());
    return 2;
  }
  if (options.help) {
    std::printf("%s", BalanceOptions::Usage());
    return 0;
  }
  // Turns a standard exception from the run into a message and exit code 1 instead of an abrupt
  // end.
  try {
    return Measure(options);
  } catch (const std::exception& problem) {
    std::fprintf(stderr, "balance: %s\n", problem.what());
    return 1;
  }
}
