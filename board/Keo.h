// One candy piece on the board: its cell, its kind and the flags through which the board
// drives it. Each frame it grows, flies or glides according to those flags.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectRef.h"
#include "state/GameData.h"

class Keo final : public platform::Component {
 public:
  int32_t Row = 0;
  int32_t Column = 0;
  std::string type;
  bool addtoList = false;
  bool big = false;
  bool isCombo = false;
  bool isCheck = false;
  bool scale = false;
  bool reset = false;
  KEOCOLLECTION NameCollection = KEOCOLLECTION::DAU;

  void OnUpdate() override;
  // An eaten piece leaves an explosion and a sound.
  void OnDestroy() override;

  // The explosions eaten pieces left that are still showing.
  static int ExplosionsShowing();

  // The resting point of cell [row, column] for a piece whose collider is `size` wide and high.
  static platform::Vec3 CellPosition(int32_t row, int32_t column, platform::Vec2 size);

 private:
  void StepToward(platform::Vec3 target);
  static void ForgetGoneExplosions();

  static inline std::vector<platform::ObjectRef> explosions;
  static const bool startValuesKept;  // for GameStatics::Reset
};
