// How a level entry looks: its number, its badge (locked, playable or completed), its mission
// (a target score, or the kinds to collect with their counts) and its high score.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/ObjectRef.h"
#include "platform/widgets/Widgets.h"
#include "state/GameData.h"

class LevelControll;

class LevelShow : public platform::Component {
 public:
  platform::Ref<platform::Text> txtLevel;
  platform::Ref<platform::Text> txtTarget;
  platform::Ref<platform::Image> keo0;
  platform::Ref<platform::Image> keo1;
  platform::Ref<platform::Image> keo2;
  const platform::SpriteAsset* dua = nullptr;
  const platform::SpriteAsset* dau = nullptr;
  const platform::SpriteAsset* hanh = nullptr;
  const platform::SpriteAsset* tao = nullptr;
  const platform::SpriteAsset* ot = nullptr;
  const platform::SpriteAsset* ngo = nullptr;
  const platform::SpriteAsset* playOn = nullptr;
  const platform::SpriteAsset* playOff = nullptr;
  // A completed level's badge; without it a completed level shows playOn.
  const platform::SpriteAsset* playDone = nullptr;
  platform::Ref<platform::Image> play;
  platform::Ref<LevelControll> levelcontroll;

  void OnCreate() override;
  void OnStart() override;

  // What the entry shows, for state dumps; an entry on a part of the map not shown yet answers
  // as it will show. Whether it is locked; its "High" label; its mission: the target's text, or
  // each kind with its count.
  bool ShowsLocked() const;
  std::string HighText() const;
  std::vector<std::string> MissionTexts() const;

 private:
  const platform::SpriteAsset* GetSprite(const GameData::Collection& collection) const;
  void ShowKind(platform::Image* icon, const GameData::Collection& collection) const;
};
