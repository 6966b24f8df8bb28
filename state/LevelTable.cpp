// The level table file: <levels><level number= mission= target= time= star2= star3=>
// <collect kind= count=/>.
#include "state/LevelTable.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include <pugixml.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/TextResource.h"
#include "state/GameStatics.h"
#include "state/PlayerPrefsControll.h"

namespace {
GAME_STATIC(std::vector<LevelSettings>, levels);

bool ParseKind(const std::string& name, KEOCOLLECTION& kind) {
  const CandyKind* row = CandyKindNamed(name);
  if (row) kind = row->kind;
  return row != nullptr;
}

// What a round can be. Time: an hour. Pieces: at most a whole board eaten every frame of that
// hour; points: each of those boards at the doubled score with the largest group bonus. Nothing
// within these bounds overflows a round's counts, even with a time boost.
constexpr int32_t kMaxSeconds = 3600;
constexpr int32_t kBoardPieces = 9 * 7;
constexpr int32_t kMaxFrames = kMaxSeconds * 60;
constexpr int32_t kMaxCount = kBoardPieces * kMaxFrames;
constexpr int32_t kMaxPointsPerBoard = kBoardPieces * 20 + 5 * 20 * 2;
constexpr int32_t kMaxTarget = kMaxPointsPerBoard * kMaxFrames;

// "" when `value` is within what a round can be, else why not.
std::string Beyond(const char* name, int32_t value, int32_t most, const char* what) {
  if (value <= most) return "";
  return std::string(name) + " " + std::to_string(value) + " is more than " + what + " (" + std::to_string(most) + ")";
}

// A decimal 32-bit integer written out whole: no sign but '-', no hex, no trailing text.
std::optional<int32_t> ParseInt32(const char* text) {
  const char* end = text + std::strlen(text);
  int32_t value = 0;
  auto [stop, failure] = std::from_chars(text, end, value);
  if (failure != std::errc() || stop != end || stop == text) return std::nullopt;
  return value;
}

// The attribute as a number; `fallback` when it is absent. A value that is present but not a
// number is a problem.
bool ReadInt(const pugi::xml_node& node, const char* name, int32_t fallback, int32_t& value, std::string& problem) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return value = fallback, true;
  std::optional<int32_t> number = ParseInt32(attribute.value());
  if (!number) return problem = std::string(name) + " \"" + attribute.value() + "\" is not a whole number", false;
  value = *number;
  return true;
}

bool ParseCollection(const pugi::xml_node& node, LevelSettings& level, std::string& problem) {
  level.Collection = std::make_shared<std::vector<GameData::Collection>>();
  for (pugi::xml_node collect : node.children("collect")) {
    KEOCOLLECTION kind;
    if (!ParseKind(collect.attribute("kind").as_string(), kind))
      return problem = std::string("unknown kind \"") + collect.attribute("kind").as_string() + "\"", false;
    GameData::Collection target(kind);
    if (!ReadInt(collect, "count", 0, target.Count, problem)) return false;
    // Nothing to collect would complete the level before the first tap.
    if (target.Count <= 0) return problem = "a collect target without a positive count", false;
    if (problem = Beyond("count", target.Count, kMaxCount, "a round can collect"); !problem.empty()) return false;
    level.Collection->push_back(target);
  }
  if (level.MissionType == MISSIONTYPE::COLLECTION && (level.Collection->empty() || level.Collection->size() > 2))
    return problem = "a collection mission needs one or two targets", false;
  return true;
}

bool ParseLevel(const pugi::xml_node& node, LevelSettings& level, std::string& problem) {
  if (!ReadInt(node, "number", 0, level.Level, problem)) return false;
  if (level.Level <= 0) return problem = "a level without a positive number", false;
  if (!ReadInt(node, "time", 0, level.TimePlay, problem)) return false;
  if (!ReadInt(node, "target", 0, level.TargetScore, problem)) return false;
  std::string mission = node.attribute("mission").as_string();
  if (level.TimePlay <= 0) return problem = "no positive time", false;
  if (problem = Beyond("time", level.TimePlay, kMaxSeconds, "an hour of seconds"); !problem.empty()) return false;
  if (problem = Beyond("target", level.TargetScore, kMaxTarget, "a round can score"); !problem.empty()) return false;
  if (mission == "score") {
    level.MissionType = MISSIONTYPE::SCORE;
    if (level.TargetScore <= 0) return problem = "a score mission without a positive target", false;
  } else if (mission == "collection") {
    level.MissionType = MISSIONTYPE::COLLECTION;
  } else {
    return problem = "unknown mission \"" + mission + "\"", false;
  }
  return ParseCollection(node, level, problem);
}

// Without measured star scores, a round earns its stars at a brisk and a quick pace of points
// (and above a score target).
void DefaultStarScores(LevelSettings& level) {
  level.TwoStarScore = std::max(100 * level.TimePlay, level.TargetScore / 4 * 5);
  level.ThreeStarScore = std::max(125 * level.TimePlay, level.TargetScore / 2 * 3);
}

// Star scores are a nicety: a bad one costs the level its measured stars, never the level.
void ReadStarScores(const pugi::xml_node& node, LevelSettings& level, const std::filesystem::path& file) {
  DefaultStarScores(level);
  if (!node.attribute("star2") && !node.attribute("star3")) return;
  int32_t two = 0, three = 0;
  std::string problem;
  if (ReadInt(node, "star2", level.TwoStarScore, two, problem) &&
      ReadInt(node, "star3", level.ThreeStarScore, three, problem)) {
    if (two > 0 && three >= two) {
      level.TwoStarScore = two;
      level.ThreeStarScore = three;
      return;
    }
    problem = "star scores need 0 < star2 <= star3";
  }
  platform::Log::Write("levels: " + file.string() + ": level " + std::to_string(level.Level) + ": " + problem +
                       "; default star scores used");
}
}  // namespace

void LevelTable::Load(const std::filesystem::path& file) {
  levels.clear();
  std::error_code sizeError;
  std::uintmax_t size = std::filesystem::file_size(file, sizeError);
  if (!sizeError && size > platform::TextResource::kMaxBytes)
    throw platform::AssetError("cannot read level table " + file.string() + ": " + std::to_string(size) +
                               " bytes, more than " + std::to_string(platform::TextResource::kMaxBytes));
  pugi::xml_document document;
  pugi::xml_parse_result parsed = document.load_file(file.c_str());
  if (!parsed) throw platform::AssetError("cannot read level table " + file.string() + ": " + parsed.description());
  pugi::xml_node root = document.document_element();
  if (std::string_view(root.name()) != "levels")
    throw platform::AssetError("cannot read level table " + file.string() + ": the root element is <" +
                               std::string(root.name()) + ">, not <levels>");
  for (pugi::xml_node node : root.children("level")) {
    LevelSettings level;
    std::string problem;
    // The first of two levels with one number is the one the map shows.
    if (ParseLevel(node, level, problem) && Find(level.Level)) problem = "a second level " + std::to_string(level.Level);
    if (problem.empty()) {
      ReadStarScores(node, level, file);
      levels.push_back(std::move(level));
    } else
      platform::Log::Write("levels: " + file.string() + ": skipped level " + node.attribute("number").as_string("?") +
                           ": " + problem);
  }
  if (levels.empty()) throw platform::AssetError("cannot read level table " + file.string() + ": no usable level");
}

const std::vector<LevelSettings>& LevelTable::Levels() { return levels; }

const LevelSettings* LevelTable::Find(int32_t number) {
  for (const LevelSettings& level : levels)
    if (level.Level == number) return &level;
  return nullptr;
}

int32_t LevelTable::Stars(const LevelSettings& level, bool completed, int32_t score) {
  if (!completed) return 0;
  return 1 + (score >= level.TwoStarScore ? 1 : 0) + (score >= level.ThreeStarScore ? 1 : 0);
}

int32_t LevelTable::StoredStars(const LevelSettings& level) {
  return Stars(level, PlayerPrefsControll::LevelSuccess(level.Level), PlayerPrefsControll::GetHigh(level.Level));
}

void LevelTable::Choose(const LevelSettings& level) {
  GameData::TimePlay = level.TimePlay;
  GameData::Level = level.Level;
  GameData::MissionType = level.MissionType;
  GameData::TargetScore = level.TargetScore;
  GameData::KeoCollection = level.Collection;
  if (GameData::MissionType != MISSIONTYPE::COLLECTION || !level.Collection || level.Collection->empty()) return;
  GameData::Keo1 = platform::Assets::Sprite(CandyKindOf((*level.Collection)[0].KeoCollection)->sprite);
  if (level.Collection->size() == 2)
    GameData::Keo2 = platform::Assets::Sprite(CandyKindOf((*level.Collection)[1].KeoCollection)->sprite);
}
