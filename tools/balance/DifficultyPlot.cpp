// Laying out the chart: title, legend, axes, the shaded peak levels and one line per bot.
#include "tools/balance/DifficultyPlot.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// The margins leave a plot area of 900 x 404 pixels: 1000 - 76 - 24 wide and 560 - 92 - 64 high.
constexpr int kWidth = 1000, kHeight = 560;
constexpr int kLeft = 76, kRight = 24, kTop = 92, kBottom = 64;
const char* const kInk = "#282830";
const char* const kGrid = "#e0e0e6";
const char* const kPeak = "#fce8ec";
const char* const kSubtitle = "#6e6e78";

// Matches on the words Bot::Name returns. A name not listed gets the last colour, so a new player
// needs its own line here.
const char* BotColour(const std::string& bot) {
  if (bot == "random") return "#b4b4bc";
  if (bot == "greedy") return "#f0c890";
  if (bot == "mission") return "#e8a0b8";
  if (bot == "casual") return "#2e9e48";
  if (bot == "engaged") return "#2a64d2";
  return "#8a2cc0";  // expert
}

// Decides which lines are drawn as the thick foreground curves.
bool IsPerson(const std::string& bot) { return bot == "casual" || bot == "engaged" || bot == "expert"; }

// Coordinates with one decimal: enough for the eye, and the file stays the same from run to run.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string out = text;
  // Drops a trailing ".0", so 12.0 becomes "12" while 12.5 stays. A value such as -0.04 is printed
  // as "-0.0", is cut to "-0" and ends as "0".
  if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
  return out == "-0" ? "0" : out;
}

// Quotes are left alone because the result is used only between tags, not inside an attribute.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// Collects the document as text, one element per call. SVG paints in document order, so the order
// of the calls decides what covers what.
class Svg {
 public:
  void Rect(double x, double y, double w, double h, const char* fill) {
    text_ += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(w) + "\" height=\"" +
             Number(h) + "\" fill=\"" + fill + "\"/>\n";
  }
  void Line(double x0, double y0, double x1, double y1, double width, const char* stroke) {
    text_ += "<line x1=\"" + Number(x0) + "\" y1=\"" + Number(y0) + "\" x2=\"" + Number(x1) + "\" y2=\"" +
             Number(y1) + "\" stroke=\"" + stroke + "\" stroke-width=\"" + Number(width) + "\"/>\n";
  }
  // `anchor`: start, middle or end; `y` is the text's baseline.
  void Text(double x, double y, const std::string& text, int size, const char* fill, const char* anchor = "start") {
    text_ += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" font-size=\"" + std::to_string(size) +
             "\" fill=\"" + fill + "\" text-anchor=\"" + anchor + "\">" + Escaped(text) + "</text>\n";
  }
  void Polyline(const std::vector<std::pair<double, double>>& points, double width, const char* stroke) {
    text_ += "<polyline fill=\"none\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + Number(width) +
             "\" stroke-linejoin=\"round\" points=\"";
    // Pairs are parted by a space, with none before the first.
    for (size_t i = 0; i < points.size(); ++i)
      text_ += (i ? " " : "") + Number(points[i].first) + "," + Number(points[i].second);
    text_ += "\"/>\n";
  }
  void Dot(double x, double y, double radius, const char* fill) {
    text_ += "<circle cx=\"" + Number(x) + "\" cy=\"" + Number(y) + "\" r=\"" + Number(radius) + "\" fill=\"" +
             fill + "\"/>\n";
  }
  // Returns a finished copy and leaves `text_` open.
  std::string Close() { return text_ + "</svg>\n"; }

  // Starts with the opening tag already in place. The viewBox equals the size, so one unit is one
  // pixel.
  std::string text_ = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
                      std::to_string(kHeight) + "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " +
                      std::to_string(kHeight) + "\" font-family=\"DejaVu Sans, sans-serif\">\n";
};

}  // namespace

// Paints from back to front: background, titles and legend, peak columns, grid, axes, then the
// curves. Shading drawn later would hide the grid. The leading `::` below picks the helper class,
// since the plain name means this method here.
std::string DifficultyPlot::Svg(const std::vector<LevelBotSummary>& rows, const std::string& subtitle) {
  ::Svg svg;
  std::vector<int32_t> levels;
  std::vector<std::string> bots;
  // Levels and bots are kept in order of first appearance, which sets the columns from left to
  // right and the order of legend and curves.
  for (const LevelBotSummary& row : rows) {
    if (std::find(levels.begin(), levels.end(), row.level) == levels.end()) levels.push_back(row.level);
    if (std::find(bots.begin(), bots.end(), row.bot) == bots.end()) bots.push_back(row.bot);
  }
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  const int count = static_cast<int>(levels.size());
  // Each level gets an equal column; without rows the step is 0 and only the empty frame is drawn.
  const double step = count > 0 ? plotW / count : 0;
  // The middle of a column. With 20 levels the step is 45, so the first point lies at 76 + 22.5 =
  // 98.5.
  auto xOf = [&](int index) { return kLeft + step * (index + 0.5); };
  // SVG's y grows downwards, hence 1 - rate: a rate of 1 lies at 92, 0.5 at 294 and 0 at 496.
  auto yOf = [&](double rate) { return kTop + plotH * (1 - rate); };

  svg.Rect(0, 0, kWidth, kHeight, "#ffffff");
  svg.Text(kLeft, 40, "win rate per level", 26, kInk);
  svg.Text(kLeft, 68, subtitle, 16, kSubtitle);
  double legendX = kWidth - kRight;
  // Laid out from the right edge inwards, so the bots are taken in reverse to read in order from
  // the left. A six-letter name takes 10 x 6 + 44 = 104 pixels, so as the last entry it starts at
  // 976 - 104 = 872.
  for (auto bot = bots.rbegin(); bot != bots.rend(); ++bot) {
    legendX -= 10.0 * static_cast<double>(bot->size()) + 44;  // about 10 pixels a letter at this size
    svg.Rect(legendX, 25, 22, 6, BotColour(*bot));
    svg.Text(legendX + 28, 34, *bot, 16, kInk);
  }

  // Every fifth level is a peak of difficulty: shade its column.
  for (int i = 0; i < count; ++i)
    if (levels[static_cast<size_t>(i)] % 5 == 0) svg.Rect(xOf(i) - step / 2, kTop, step, plotH, kPeak);
  for (int percent = 0; percent <= 100; percent += 10) {
    double y = yOf(percent / 100.0);
    // The line at 0 % is dark and serves as the horizontal axis.
    svg.Line(kLeft, y, kLeft + plotW, y, 1, percent == 0 ? kInk : kGrid);
    // `y` is a baseline, so 5 pixels more centres the label on its line.
    if (percent % 20 == 0) svg.Text(kLeft - 10, y + 5, std::to_string(percent) + "%", 14, kInk, "end");
  }
  svg.Line(kLeft, kTop, kLeft, kTop + plotH, 1, kInk);
  for (int i = 0; i < count; ++i) {
    int32_t level = levels[static_cast<size_t>(i)];
    // Labels only multiples of five and both ends: levels 1 to 12 show 1, 5, 10 and 12.
    if (level % 5 != 0 && i != 0 && i != count - 1) continue;
    svg.Line(xOf(i), kTop + plotH, xOf(i), kTop + plotH + 6, 1, kInk);
    svg.Text(xOf(i), kTop + plotH + 24, std::to_string(level), 14, kInk, "middle");
  }
  svg.Text(kLeft + plotW / 2, kHeight - 12, "level", 14, kInk, "middle");

  // Later bots are drawn over earlier ones.
  for (const std::string& bot : bots) {
    // Keyed by level, so a bot's rows may come in any order; if a level occurs twice, the last row
    // counts.
    std::map<int32_t, double> rate;
    for (const LevelBotSummary& row : rows)
      if (row.bot == bot) rate[row.level] = row.WinRate();
    const char* colour = BotColour(bot);
    // The people's paces are the curve; the bots stay behind them, pale and thin (the greedy
    // line a little wider, so that it shows around the mission bot's where they agree).
    double width = IsPerson(bot) ? 3.5 : bot == "greedy" ? 4.0 : 2.0;
    std::vector<std::pair<double, double>> points;
    // Looking up a level the bot has no row for adds a rate of 0, which puts that point on the
    // axis.
    for (int i = 0; i < count; ++i) points.emplace_back(xOf(i), yOf(rate[levels[static_cast<size_t>(i)]]));
    svg.Polyline(points, width, colour);
    // The dots come after the line to sit on top of it, and their radius grows with its width:
    // 4.25 for a person, 4.5 for greedy, 3.5 for the others.
    for (const auto& [x, y] : points) svg.Dot(x, y, width / 2 + 2.5, colour);
  }
  return svg.Close();
}
