// Laying out the chart: title, legend, axes, the shaded peak levels and one line per bot.
#include "tools/balance/DifficultyPlot.h"

#include <algorithm>
#include <map>

#include "tools/balance/Canvas.h"

namespace {

constexpr int kWidth = 1000, kHeight = 560;
constexpr int kLeft = 76, kRight = 24, kTop = 92, kBottom = 64;
constexpr Rgb kBackground{255, 255, 255}, kInk{40, 40, 48}, kGrid{224, 224, 230}, kPeak{252, 232, 236};

Rgb BotColour(const std::string& bot) {
  if (bot == "random") return {140, 140, 150};
  if (bot == "greedy") return {235, 140, 20};
  return {200, 30, 90};  // mission
}

}  // namespace

RgbImage DifficultyPlot::Render(const std::vector<LevelBotSummary>& rows, const std::string& subtitle) {
  Canvas canvas(kWidth, kHeight, kBackground);
  std::vector<int32_t> levels;
  std::vector<std::string> bots;
  for (const LevelBotSummary& row : rows) {
    if (std::find(levels.begin(), levels.end(), row.level) == levels.end()) levels.push_back(row.level);
    if (std::find(bots.begin(), bots.end(), row.bot) == bots.end()) bots.push_back(row.bot);
  }
  const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  const int count = static_cast<int>(levels.size());
  const float step = count > 0 ? static_cast<float>(plotW) / static_cast<float>(count) : 0;
  auto xOf = [&](int index) { return static_cast<float>(kLeft) + step * (static_cast<float>(index) + 0.5f); };
  auto yOf = [&](double rate) { return static_cast<float>(kTop) + static_cast<float>(plotH) * static_cast<float>(1 - rate); };

  canvas.Text(kLeft, 18, "win rate per level", 3, kInk);
  canvas.Text(kLeft, 52, subtitle, 2, {110, 110, 120});
  int legendX = kWidth - kRight;
  for (auto bot = bots.rbegin(); bot != bots.rend(); ++bot) {
    legendX -= Canvas::TextWidth(*bot, 2) + 44;
    canvas.Fill(legendX, 25, 22, 6, BotColour(*bot));
    canvas.Text(legendX + 28, 21, *bot, 2, kInk);
  }

  // Every fifth level is a peak of difficulty: shade its column.
  for (int i = 0; i < count; ++i)
    if (levels[static_cast<size_t>(i)] % 5 == 0)
      canvas.Fill(static_cast<int>(xOf(i) - step / 2), kTop, static_cast<int>(step + 0.5f), plotH, kPeak);
  for (int percent = 0; percent <= 100; percent += 10) {
    int y = static_cast<int>(yOf(percent / 100.0));
    canvas.Fill(kLeft, y, plotW, 1, percent == 0 ? kInk : kGrid);
    if (percent % 20 == 0) {
      std::string label = std::to_string(percent) + "%";
      canvas.Text(kLeft - 10 - Canvas::TextWidth(label, 2), y - 7, label, 2, kInk);
    }
  }
  canvas.Fill(kLeft, kTop, 1, plotH + 1, kInk);
  for (int i = 0; i < count; ++i) {
    int32_t level = levels[static_cast<size_t>(i)];
    if (level % 5 != 0 && i != 0 && i != count - 1) continue;
    std::string label = std::to_string(level);
    int x = static_cast<int>(xOf(i));
    canvas.Fill(x, kTop + plotH, 1, 6, kInk);
    canvas.Text(x - Canvas::TextWidth(label, 2) / 2, kTop + plotH + 12, label, 2, kInk);
  }
  canvas.Text(kLeft + plotW / 2 - Canvas::TextWidth("level", 2) / 2, kHeight - 24, "level", 2, kInk);

  for (const std::string& bot : bots) {
    std::map<int32_t, double> rate;
    for (const LevelBotSummary& row : rows)
      if (row.bot == bot) rate[row.level] = row.WinRate();
    Rgb colour = BotColour(bot);
    // The greedy line is drawn wider: where the mission bot wins as often, it shows around it.
    float width = bot == "greedy" ? 7.0f : 3.0f;
    for (int i = 0; i + 1 < count; ++i)
      canvas.Line(xOf(i), yOf(rate[levels[static_cast<size_t>(i)]]), xOf(i + 1),
                  yOf(rate[levels[static_cast<size_t>(i + 1)]]), width, colour);
    for (int i = 0; i < count; ++i) canvas.Dot(xOf(i), yOf(rate[levels[static_cast<size_t>(i)]]), width / 2 + 2.5f, colour);
  }
  return {canvas.Width(), canvas.Height(), canvas.Pixels()};
}
