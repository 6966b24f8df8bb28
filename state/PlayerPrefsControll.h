// The only gateway to the player's saved progress: gold, completed levels, high scores, the
// best level reached and the first-run marker.
#pragma once

#include <cstdint>
#include <string>

class PlayerPrefsControll {
 public:
  // Restores the gold balance, or grants the first-run 5 gold.
  static void TheFirst();
  static void SaveGold(int32_t gold);
  // Takes `price` from the gold and saves it. A save that fails leaves the gold as it was
  // (in GameData and the store) and returns false: nothing is bought that would come back free.
  static bool SpendGold(int32_t price);
  static int32_t GetGold();
  static void SaveLevel(int32_t level);
  // True if `level` has been completed, and always for level 0.
  static bool LevelSuccess(int32_t level);
  // Keeps the best score of a level; saves the store in any case.
  static void SaveHigh(int32_t level, int32_t score);
  static int32_t GetHigh(int32_t level);
  // Raises "BEST" to `best`; saves only when it raises it.
  static void SetBest(int32_t best);
  static int32_t GetBest();

 private:
  static inline const std::string LEVEL = "LEVEL";
  static inline const std::string HIGH = "HIGH";
  static inline const std::string GOLD = "Gold";
  static inline const std::string BEST = "BEST";
};
