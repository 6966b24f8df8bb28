// One board held in memory in the one-machine store's order (higher rank key first, then the
// player's id), counted at every node so that a rank and the entries at a rank cost a walk
// down the tree, not the entries ahead.
#pragma once

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace scoreboard {

class RankedBoard {
 public:
  struct Placed {
    int64_t rank = 0;
    std::string player;
    int64_t score = 0;
  };

  // The player's entry becomes this one (a new entry, or one moved to its new place).
  void Set(const std::string& player, int64_t rankKey, int64_t score);
  size_t Size() const { return held_.size(); }

  // 1 + the entries with a higher rank key (tied entries share a rank); none without an entry.
  std::optional<Placed> Find(const std::string& player) const;
  // The player at a rank, counted down the board's order (1 is the first).
  std::optional<std::string> PlayerAt(int64_t rank) const;
  // The first `limit` entries, ranked 1, 2, 3...
  std::vector<Placed> Top(int64_t limit) const;
  // Up to half the page ahead of `me`, then `me` and those behind, `limit` in all; ranked on
  // from `me`'s rank less the entries shown ahead.
  std::vector<Placed> Around(const Placed& me, int64_t limit) const;

 private:
  struct Held {
    int64_t rankKey = 0;
    int64_t score = 0;
  };
  // Ordered ascending by (-rank key, player): the board's own order.
  using Key = std::pair<int64_t, std::string>;
  using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;
  Placed At(Tree::const_iterator place, int64_t rank) const;

  Tree order_;
  std::unordered_map<std::string, Held> held_;
};

}  // namespace scoreboard
