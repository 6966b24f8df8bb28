// A board in memory: ranks by the count kept in each node of an order-statistics tree.
#include "server/RankedBoard.h"

#include <algorithm>
#include <iterator>

namespace scoreboard {

void RankedBoard::Set(const std::string& player, int64_t rankKey, int64_t score) {
  auto [found, added] = held_.try_emplace(player, Held{rankKey, score});
  if (!added) {
    order_.erase(Key{-found->second.rankKey, player});
    found->second = Held{rankKey, score};
  }
  order_.insert(Key{-rankKey, player});
}

std::optional<RankedBoard::Placed> RankedBoard::Find(const std::string& player) const {
  auto found = held_.find(player);
  if (found == held_.end()) return std::nullopt;
  // The empty id sorts before every player's: the first entry of this rank key.
  int64_t ahead = static_cast<int64_t>(order_.order_of_key(Key{-found->second.rankKey, std::string()}));
  return Placed{ahead + 1, player, found->second.score};
}

std::optional<std::string> RankedBoard::PlayerAt(int64_t rank) const {
  if (rank < 1 || rank > static_cast<int64_t>(order_.size())) return std::nullopt;
  return order_.find_by_order(static_cast<size_t>(rank - 1))->second;
}

RankedBoard::Placed RankedBoard::At(Tree::const_iterator place, int64_t rank) const {
  return Placed{rank, place->second, held_.at(place->second).score};
}

std::vector<RankedBoard::Placed> RankedBoard::Top(int64_t limit) const {
  std::vector<Placed> page;
  int64_t rank = 1;
  for (auto place = order_.begin(); place != order_.end() && rank <= limit; ++place, ++rank) page.push_back(At(place, rank));
  return page;
}

std::vector<RankedBoard::Placed> RankedBoard::Around(const Placed& me, int64_t limit) const {
  int64_t myKey = held_.at(me.player).rankKey;
  auto first = order_.lower_bound(Key{-myKey, std::string()});  // the first entry of my rank key
  int64_t aheadShown = std::min<int64_t>(limit / 2, me.rank - 1);
  auto place = first;
  std::advance(place, -aheadShown);
  std::vector<Placed> page;
  int64_t rank = me.rank - aheadShown;
  for (; place != order_.end() && static_cast<int64_t>(page.size()) < limit; ++place, ++rank) page.push_back(At(place, rank));
  return page;
}

}  // namespace scoreboard
