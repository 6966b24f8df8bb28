// The level table file: <levels><level number= mission= target= time=><collect kind= count=/>.
#include "state/LevelTable.h"

#include <pugixml.hpp>

#include "platform/Assets.h"
#include "platform/Log.h"
#include "state/GameStatics.h"

namespace {
std::vector<LevelSettings> levels;
const bool startValuesKept = GameStatics::Remember(levels);

bool ParseKind(const std::string& name, KEOCOLLECTION& kind) {
  for (int k = 0; k <= 5; ++k)
    if (name == KindName(static_cast<KEOCOLLECTION>(k))) {
      kind = static_cast<KEOCOLLECTION>(k);
      return true;
    }
  return false;
}

bool ParseLevel(const pugi::xml_node& node, LevelSettings& level, std::string& problem) {
  level.Level = node.attribute("number").as_int(0);
  level.TimePlay = node.attribute("time").as_int(0);
  level.TargetScore = node.attribute("target").as_int(0);
  std::string mission = node.attribute("mission").as_string();
  if (level.Level <= 0) return problem = "a level without a positive number", false;
  if (level.TimePlay <= 0) return problem = "no positive time", false;
  if (mission == "score") {
    level.MissionType = MISSIONTYPE::SCORE;
    if (level.TargetScore <= 0) return problem = "a score mission without a positive target", false;
  } else if (mission == "collection") {
    level.MissionType = MISSIONTYPE::COLLECTION;
  } else {
    return problem = "unknown mission \"" + mission + "\"", false;
  }
  level.Collection = std::make_shared<std::vector<GameData::Collection>>();
  for (pugi::xml_node collect : node.children("collect")) {
    KEOCOLLECTION kind;
    if (!ParseKind(collect.attribute("kind").as_string(), kind))
      return problem = std::string("unknown kind \"") + collect.attribute("kind").as_string() + "\"", false;
    GameData::Collection target(kind);
    target.Count = collect.attribute("count").as_int(0);
    level.Collection->push_back(target);
  }
  if (level.MissionType == MISSIONTYPE::COLLECTION && (level.Collection->empty() || level.Collection->size() > 2))
    return problem = "a collection mission needs one or two targets", false;
  return true;
}
}  // namespace

void LevelTable::Load(const std::filesystem::path& file) {
  levels.clear();
  pugi::xml_document document;
  pugi::xml_parse_result parsed = document.load_file(file.c_str());
  if (!parsed) throw platform::AssetError("cannot read level table " + file.string() + ": " + parsed.description());
  for (pugi::xml_node node : document.child("levels").children("level")) {
    LevelSettings level;
    std::string problem;
    if (ParseLevel(node, level, problem)) levels.push_back(std::move(level));
    else
      platform::Log::Write("levels: " + file.string() + ": skipped level " + node.attribute("number").as_string("?") +
                           ": " + problem);
  }
}

const std::vector<LevelSettings>& LevelTable::Levels() { return levels; }

const LevelSettings* LevelTable::Find(int32_t number) {
  for (const LevelSettings& level : levels)
    if (level.Level == number) return &level;
  return nullptr;
}

void LevelTable::Choose(const LevelSettings& level) {
  GameData::TimePlay = level.TimePlay;
  GameData::Level = level.Level;
  GameData::MissionType = level.MissionType;
  GameData::TargetScore = level.TargetScore;
  GameData::KeoCollection = level.Collection;
  if (GameData::MissionType != MISSIONTYPE::COLLECTION || !level.Collection || level.Collection->empty()) return;
  GameData::Keo1 = platform::Assets::Sprite(KindName((*level.Collection)[0].KeoCollection));
  if (level.Collection->size() == 2)
    GameData::Keo2 = platform::Assets::Sprite(KindName((*level.Collection)[1].KeoCollection));
}
