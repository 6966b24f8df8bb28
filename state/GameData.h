// The record of state that every screen shares for one run of the game: the chosen level and
// its mission, the round's counters, gold, boosts, and the candy templates.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectRef.h"
#include "platform/core/Templates.h"
#include "platform/core/Texture.h"
#include "state/CandyKinds.h"
#include "state/GameStatics.h"

enum class MISSIONTYPE : int32_t { COLLECTION = 0, SCORE = 1 };

// The kind name of a candy kind ("Dau" ... "Ngo"); empty for a value outside the six.
const char* KindName(KEOCOLLECTION kind);

class GameData {
 public:
  // One target of a collection mission. Shared by reference, as the level table hands it out.
  class Collection {
   public:
    explicit Collection(KEOCOLLECTION kind) : KeoCollection(kind) {}
    KEOCOLLECTION KeoCollection;
    int32_t Count = 0;
  };
  using CollectionList = std::shared_ptr<std::vector<Collection>>;

  GAME_STATIC(bool, TestGame, false);
  GAME_STATIC(bool, FirstStart, true);
  GAME_STATIC(int32_t, Gold, 0);
  GAME_STATIC(bool, NextLevel, false);
  GAME_STATIC(bool, Mute, false);
  GAME_STATIC(int32_t, TimePlay, 0);
  GAME_STATIC(int32_t, TimePlus, 0);
  GAME_STATIC(bool, X2, false);
  GAME_STATIC(int32_t, Level, 0);
  GAME_STATIC(MISSIONTYPE, MissionType, MISSIONTYPE::COLLECTION);
  GAME_STATIC(int32_t, TargetScore, 0);
  GAME_STATIC(CollectionList, KeoCollection);
  GAME_STATIC(int32_t, NumKeo1, 0);
  GAME_STATIC(int32_t, NumKeo2, 0);
  GAME_STATIC(const platform::SpriteAsset*, Keo1, nullptr);
  GAME_STATIC(const platform::SpriteAsset*, Keo2, nullptr);
  GAME_STATIC(int32_t, TypePlay, 0);
  GAME_STATIC(int32_t, MaxRow, 0);
  GAME_STATIC(const platform::Template*, IMGKEO, nullptr);
  GAME_STATIC(platform::ObjectRef, TargetCombo);
  GAME_STATIC(int32_t, Score, 0);
  GAME_STATIC(int32_t, BaseScore, 0);
  GAME_STATIC(std::string, Name);
  GAME_STATIC(platform::Vec3, vecReset, 0, 0, 0);
  GAME_STATIC(platform::Vec3, KeoScale, 0.38f, 0.38f, 0.38f);
  // The latest screen capture (RGB24); a new capture replaces it.
  GAME_STATIC(std::shared_ptr<platform::Texture>, ScreenShot);

  // Round start: loads the candy templates.
  static void AllLoadData();
  // A random candy template; also records it in IMGKEO and its name in Name.
  static const platform::Template* getBean();
  // The kind for a kind name; anything that is not one of the other five counts as DUA.
  static KEOCOLLECTION getKeoCollection(const std::string& name);
  // A round's seconds with a time boost added, held at the largest number of seconds there is
  // rather than overflowing (a round's time from any source, any boost).
  static int32_t TimeWithBoost(int32_t seconds, int32_t boost);
  // The explosion template for a sprite name, or nullptr if it is missing.
  static const platform::Template* loadEF(const std::string& type);

 private:
  static void getlistIMGKEO();
  GAME_STATIC(std::vector<const platform::Template*>, listIMGKEO);
};
