// Percentiles and the table's text.
#include "tools/balance/BalanceReport.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>

namespace {

// Boils the rounds of a run down to tables and star lines. Summarise reduces each level and bot to
// one row; Tsv prints those rows, and Stars derives star scores from them, which WriteStars puts
// into the level table's XML text. EachRoundTsv bypasses the summary and prints the raw rounds.
// All of it works on values in memory, so reading and saving files is left to the caller. Tsv
// writes this label and RecordedFingerprint searches for it, so a changed label hides the
// fingerprint of tables already written.
constexpr const char* kFingerprintLabel = "# level table fingerprint: ";

std::string TargetsText(const LevelSettings& level) {
  if (level.MissionType == MISSIONTYPE::SCORE) return std::to_string(level.TargetScore);
  std::string text;
  for (const GameData::Collection& target : *level.Collection) {
    if (!text.empty()) text += " + ";
    text += std::string(KindName(target.KeoCollection)) + " " + std::to_string(target.Count);
  }
  return text;
}

// The order 10, 50, 90 must match the member order of Spread, which is filled by position.
Spread SpreadOf(const std::vector<int32_t>& values) {
  return {BalanceReport::Percentile(values, 10), BalanceReport::Percentile(values, 50),
          BalanceReport::Percentile(values, 90)};
}

// Each value brings its own leading tab, so the caller must not end the cell before it with one.
void Cells(std::ostringstream& out, const Spread& spread) {
  out << '\t' << spread.p10 << '\t' << spread.median << '\t' << spread.p90;
}

}  // namespace

// Takes the values by copy because it sorts them. The result is always one of the values, never an
// average: for an even count the median is the lower of the middle two.
int32_t BalanceReport::Percentile(std::vector<int32_t> values, int percent) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Adding 99 before the division rounds up: the 75th percentile of 5 values has rank (375 + 99) /
  // 100 = 4, which is index 3. Percent 0 gives rank 0 and is mapped to the smallest value below.
  size_t rank = (static_cast<size_t>(percent) * values.size() + 99) / 100;  // ceil(p/100 x n)
  return values[rank == 0 ? 0 : rank - 1];
}

std::vector<LevelBotSummary> BalanceReport::Summarise(const std::vector<LevelBotRounds>& results) {
  std::vector<LevelBotSummary> rows;
  for (const LevelBotRounds& cell : results) {
    LevelBotSummary row;
    row.level = cell.level.Level;
    // Zero kinds stands for a score level; Tsv relies on this count to decide which collection
    // columns carry numbers.
    row.kinds = cell.level.MissionType == MISSIONTYPE::SCORE ? 0 : static_cast<int>(cell.level.Collection->size());
    row.mission = row.kinds == 0 ? "score" : row.kinds == 1 ? "collect" : "collect2";
    row.timeSeconds = cell.level.TimePlay;
    row.targets = TargetsText(cell.level);
    row.bot = Bot::Name(cell.bot);
    row.rounds = static_cast<int>(cell.rounds.size());
    std::vector<int32_t> scores, first, second, taps, wonScores, metTenths;
    for (const RoundOutcome& round : cell.rounds) {
      row.won += round.won ? 1 : 0;
      if (round.won) wonScores.push_back(round.score);
      // Percentile works on integers, so seconds are kept as rounded tenths: 12.34 becomes 123 and
      // comes back as 12.3. A negative time means the mission was not met and is left out.
      if (round.won && round.metSeconds >= 0) metTenths.push_back(static_cast<int32_t>(round.metSeconds * 10 + 0.5));
      scores.push_back(round.score);
      first.push_back(round.collected[0]);
      second.push_back(round.collected[1]);
      taps.push_back(round.taps);
    }
    row.score = SpreadOf(scores);
    row.collected[0] = SpreadOf(first);
    row.collected[1] = SpreadOf(second);
    row.tapsMedian = Percentile(taps, 50);
    row.wonScoreMedian = Percentile(wonScores, 50);
    row.wonScoreP75 = Percentile(wonScores, 75);
    // -1 keeps "no winning time" apart from a median of 0 seconds, which Percentile would return
    // for an empty list.
    row.metMedian = metTenths.empty() ? -1 : Percentile(metTenths, 50) / 10.0;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string BalanceReport::Tsv(const RunDescription& run, const std::vector<LevelBotSummary>& rows) {
  std::ostringstream out;
  out << "# Simulated rounds per level and bot, written by tools/balance; run it again after changing the level table.\n";
  out << "# level table: " << run.levelsFile << '\n';
  out << kFingerprintLabel << run.fingerprint << '\n';
  char pace[64];
  std::snprintf(pace, sizeof pace, "%.2f s +- %.0f %%", run.paceSeconds, run.jitter * 100);
  // The seed range is inclusive: first seed 0 with 200 rounds prints 0 to 199.
  out << "# rounds per level and bot: " << run.seeds << " (seeds " << run.firstSeed << " to "
      << run.firstSeed + run.seeds - 1 << "); bots: " << run.bots << "; a tap every " << pace << '\n';
  out << "# score and collected pieces: 10th percentile, median, 90th percentile of the rounds\n";
  // The column names must stay in step with the order of the cells written in the loop below.
  out << "level\tmission\ttime\ttargets\tbot\trounds\twon\twin_rate\tscore_p10\tscore_median\tscore_p90"
         "\tkind1_p10\tkind1_median\tkind1_p90\tkind2_p10\tkind2_median\tkind2_p90\ttaps_median"
         "\twon_score_median\twon_score_p75\tmet_median\n";
  for (const LevelBotSummary& row : rows) {
    char rate[16];
    std::snprintf(rate, sizeof rate, "%.3f", row.WinRate());
    out << row.level << '\t' << row.mission << '\t' << row.timeSeconds << '\t' << row.targets << '\t' << row.bot
        << '\t' << row.rounds << '\t' << row.won << '\t' << rate;
    Cells(out, row.score);
    for (int k = 0; k < 2; ++k) {
      // Unused kinds still fill three cells, so every row has the same columns whatever its
      // mission.
      if (k < row.kinds) Cells(out, row.collected[k]);
      else out << "\t-\t-\t-";
    }
    out << '\t' << row.tapsMedian << '\t' << row.wonScoreMedian << '\t' << row.wonScoreP75 << '\t';
    if (row.metMedian < 0) out << '-';
    else out << row.metMedian;
    out << '\n';
  }
  return out.str();
}

// Joins the rows of one level by bot name. Example: an engaged median of 1237 gives 1230; a casual
// player winning 30 % of rounds with a 75th percentile of 1189 lowers it to 1180. An expert median
// of 1185 also rounds to 1180, so the third star is raised to 1190.
std::vector<StarLines> BalanceReport::Stars(const std::vector<LevelBotSummary>& rows) {
  constexpr double kCasualWinsOften = 0.2;
  // Down to ten points: a line never asks more than the share of rounds it was set from.
  auto rounded = [](int32_t score) { return score / 10 * 10; };
  auto find = [&rows](int32_t level, const char* bot) -> const LevelBotSummary* {
    for (const LevelBotSummary& row : rows)
      if (row.level == level && row.bot == bot) return &row;
    return nullptr;
  };
  std::vector<StarLines> stars;
  for (const LevelBotSummary& engaged : rows) {
    // Without a win the winning median is 0, which is no score to set a star from; the expert is
    // held to the same condition below.
    if (engaged.bot != "engaged" || engaged.won == 0) continue;
    const LevelBotSummary* casual = find(engaged.level, "casual");
    for (const LevelBotSummary& expert : rows)
      if (expert.bot == "expert" && expert.level == engaged.level && expert.won > 0) {
        int32_t star2 = rounded(engaged.wonScoreMedian);
        // A run without the casual bot leaves the engaged line as it is. A win rate at the
        // threshold implies at least one win, so the percentile rests on real scores.
        if (casual && casual->WinRate() >= kCasualWinsOften) star2 = std::min(star2, rounded(casual->wonScoreP75));
        // The third star always asks for more than the second.
        int32_t star3 = std::max(rounded(expert.wonScoreMedian), star2 + 10);
        stars.push_back({engaged.level, star2, star3});
      }
  }
  return stars;
}

bool BalanceReport::WriteStars(std::string& levelsXml, const std::vector<StarLines>& stars, std::string& error) {
  // Edits go into a copy, so an error at a later level leaves the caller's text without the
  // earlier levels' changes.
  std::string text = levelsXml;
  for (const StarLines& line : stars) {
    // The whitespace after "level" keeps <levels> from matching, the closing quote keeps 5 from
    // matching 50, and [^>]* holds the match inside one tag.
    const std::regex element("<level\\s[^>]*number=\"" + std::to_string(line.level) + "\"[^>]*>");
    std::smatch found;
    if (!std::regex_search(text, found, element)) {
      error = "the level table has no <level number=\"" + std::to_string(line.level) + "\">";
      return false;
    }
    std::string tag = found.str();
    for (auto [name, value] : {std::pair{"star2", line.star2}, std::pair{"star3", line.star3}}) {
      std::string attribute = std::string(name) + "=\"" + std::to_string(value) + "\"";
      // The leading whitespace is part of the match, so the replacement has to put a space back.
      std::regex old("\\s" + std::string(name) + "=\"[^\"]*\"");
      // A missing attribute goes in just before the tag's end, two characters back for "/>" and
      // one for ">".
      if (std::regex_search(tag, old)) tag = std::regex_replace(tag, old, " " + attribute);
      else tag.insert(tag.size() - (tag.compare(tag.size() - 2, 2, "/>") == 0 ? 2 : 1), " " + attribute);
    }
    // `found` points into `text`, so `text` must stay unmodified until its position and length are
    // read here. The next level searches the changed text afresh.
    text.replace(static_cast<size_t>(found.position()), static_cast<size_t>(found.length()), tag);
  }
  levelsXml = text;
  return true;
}

std::string BalanceReport::EachRoundTsv(const std::vector<LevelBotRounds>& results, int firstSeed) {
  std::ostringstream out;
  out << "level\tbot\tseed\twon\tscore\tkind1\tkind2\ttaps\tmet\n";
  for (const LevelBotRounds& cell : results)
    for (size_t i = 0; i < cell.rounds.size(); ++i) {
      const RoundOutcome& round = cell.rounds[i];
      // Rounds lie in seed order, so the index plus the first seed gives the seed index. Unlike in
      // Tsv, unused kinds and unmet missions appear as their raw numbers.
      out << cell.level.Level << '\t' << Bot::Name(cell.bot) << '\t' << firstSeed + static_cast<int>(i) << '\t'
          << (round.won ? 1 : 0) << '\t' << round.score << '\t' << round.collected[0] << '\t' << round.collected[1]
          << '\t' << round.taps << '\t' << round.metSeconds << '\n';
    }
  return out.str();
}

std::string BalanceReport::RecordedFingerprint(const std::string& tsv) {
  size_t at = tsv.find(kFingerprintLabel);
  if (at == std::string::npos) return "";
  size_t begin = at + std::char_traits<char>::length(kFingerprintLabel);
  // The value runs to the end of its line, or to the end of the text if no newline follows.
  size_t end = tsv.find('\n', begin);
  return tsv.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}
