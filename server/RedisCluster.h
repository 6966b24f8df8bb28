// A Redis client for one server or a Redis Cluster, on hiredis: commands go to the node that
// holds their key's slot (from the cluster's slot map), follow MOVED (the map is read again)
// and ASK (one command on the importing node), and reconnect once when a connection breaks.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace scoreboard {

struct RedisEndpoint {
  std::string host;
  int port = 6379;
  std::string Text() const { return host + ":" + std::to_string(port); }
};

struct RedisReply {
  enum class Type { Nil, Integer, Text, Status, Error, Array };
  Type type = Type::Nil;
  int64_t integer = 0;
  std::string text;
  std::vector<RedisReply> elements;
  bool IsNil() const { return type == Type::Nil; }
};

class RedisCluster {
 public:
  // Connects to the first seed that answers and learns whether it is a cluster; throws when
  // none answers.
  explicit RedisCluster(std::vector<RedisEndpoint> seeds);
  ~RedisCluster();

  // Runs one command on the node of `key`'s slot. Errors of the command itself come back as
  // an Error reply; a node that cannot be reached throws.
  RedisReply Command(const std::vector<std::string>& arguments, std::string_view key);
  bool IsCluster() const { return cluster_; }
  // The slot of a key: only the part between the first { and the next } counts when there is
  // one, so keys that carry one hash tag live on one node.
  static uint16_t Slot(std::string_view key);

 private:
  struct Node;
  struct Connection;
  Node& NodeFor(const RedisEndpoint& endpoint);
  Node& NodeForSlot(uint16_t slot);
  void ReadSlotMap();
  RedisReply Send(Node& node, const std::vector<std::string>& arguments, bool asking);
  static bool ParseRedirect(const RedisReply& reply, const char* kind, RedisEndpoint& to);

  std::vector<RedisEndpoint> seeds_;
  bool cluster_ = false;
  std::mutex mapLock_;
  std::vector<std::unique_ptr<Node>> nodes_;
  std::vector<Node*> slots_;  // 16384 entries in a cluster; one node otherwise
};

}  // namespace scoreboard
