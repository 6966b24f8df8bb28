// One candy piece on the board: its cell, its kind and the flags through which the board
// drives it. Each frame it grows, flies or glides according to those flags.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectRef.h"
#include "state/GameData.h"
#include "state/GameStatics.h"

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

  // The side of a piece's square collider before the board's scale, in world units. At the
  // pieces' scale of 0.38 it is 0.234 across: seven columns with their gaps then span the
  // camera's 2.4-unit width with a little margin.
  static constexpr float kColliderSide = 0.616f;
  // A piece's collider at the board's scale, in world units: the cell pitch without the gap.
  static platform::Vec2 WorldSize();
  // The world point where a piece in cell [row, column] rests.
  static platform::Vec3 CellPosition(int32_t row, int32_t column);

 private:
  void StepToward(platform::Vec3 target);
  static void ForgetGoneExplosions();

  bool flying_ = false;  // a combo piece's clip to the board is lifted once

  GAME_STATIC(std::vector<platform::ObjectRef>, explosions);
};
