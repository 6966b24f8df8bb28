// Routing, redirections and pooled connections of the Redis client.
#include "server/RedisCluster.h"

#include <hiredis/hiredis.h>

#include <stdexcept>

namespace scoreboard {

namespace {

constexpr int kSlots = 16384;
// Counts passes of Command's loop, a reconnecting pass included; after that a MOVED or ASK reply
// goes back to the caller as an Error.
constexpr int kRedirectsFollowed = 5;
constexpr timeval kConnectTimeout{2, 0};
constexpr timeval kCommandTimeout{5, 0};

// Copies the whole reply, nested arrays included (CLUSTER SLOTS nests them), so that Send can free
// hiredis's own at once.
RedisReply Convert(const redisReply* reply) {
  RedisReply out;
  switch (reply->type) {
    case REDIS_REPLY_INTEGER: out.type = RedisReply::Type::Integer; out.integer = reply->integer; break;
    // The length is passed because values such as deflated records may hold zero bytes.
    case REDIS_REPLY_STRING: out.type = RedisReply::Type::Text; out.text.assign(reply->str, reply->len); break;
    case REDIS_REPLY_STATUS: out.type = RedisReply::Type::Status; out.text.assign(reply->str, reply->len); break;
    case REDIS_REPLY_ERROR: out.type = RedisReply::Type::Error; out.text.assign(reply->str, reply->len); break;
    case REDIS_REPLY_ARRAY:
      out.type = RedisReply::Type::Array;
      for (size_t i = 0; i < reply->elements; ++i) out.elements.push_back(Convert(reply->element[i]));
      break;
    default: out.type = RedisReply::Type::Nil;
  }
  return out;
}

// The CRC Redis Cluster itself uses: polynomial 0x1021, start 0, high bit first. "123456789" gives
// 0x31C3, slot 12739. Any other variant would send keys to the wrong nodes.
uint16_t Crc16(std::string_view bytes) {
  uint16_t crc = 0;
  for (unsigned char byte : bytes) {
    crc ^= static_cast<uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
  }
  return crc;
}

}  // namespace

// Idle connections of one node, taken for one command and given back after it.
struct RedisCluster::Node {
  RedisEndpoint endpoint;
  std::mutex lock;
  // Owned by the node while they lie here; a connection in use is owned by its Connection instead.
  // The lock guards this list only.
  std::vector<redisContext*> idle;
  ~Node() {
    for (redisContext* context : idle) redisFree(context);
  }
};

// A connection taken from a node; given back on success, dropped when it broke.
struct RedisCluster::Connection {
  Node& node;
  redisContext* context = nullptr;
  explicit Connection(Node& from) : node(from) {
    {
      // The lock ends with this block, so a slow connect below does not hold up others using the
      // same node.
      std::lock_guard held(node.lock);
      if (!node.idle.empty()) {
        context = node.idle.back();
        node.idle.pop_back();
        return;
      }
    }
    context = redisConnectWithTimeout(node.endpoint.host.c_str(), node.endpoint.port, kConnectTimeout);
    // A constructor that throws gets no destructor call, so the context is freed here, after its
    // error text has been copied.
    if (!context || context->err) {
      std::string why = context ? context->errstr : "out of memory";
      if (context) redisFree(context);
      context = nullptr;
      throw std::runtime_error("Redis at " + node.endpoint.Text() + " cannot be reached: " + why);
    }
    redisSetTimeout(context, kCommandTimeout);
  }
  void GiveBack() {
    std::lock_guard held(node.lock);
    node.idle.push_back(context);
    // Without this the destructor would free a connection that is back in the pool.
    context = nullptr;
  }
  ~Connection() {
    if (context) redisFree(context);
  }
};

uint16_t RedisCluster::Slot(std::string_view key) {
  size_t open = key.find('{');
  if (open != std::string_view::npos) {
    size_t close = key.find('}', open + 1);
    // "cb:{p:7}:boards" is hashed as "p:7", so it shares a slot with "cb:{p:7}". With "{}" or no
    // closing brace the whole key counts.
    if (close != std::string_view::npos && close > open + 1) key = key.substr(open + 1, close - open - 1);
  }
  return Crc16(key) % kSlots;
}

RedisCluster::RedisCluster(std::vector<RedisEndpoint> seeds) : seeds_(std::move(seeds)) {
  if (seeds_.empty()) throw std::runtime_error("no Redis server named");
  ReadSlotMap();
}

RedisCluster::~RedisCluster() = default;

// Call with mapLock_ held. Nodes are never removed and each has its own allocation, so a reference
// stays valid after the lock is released and while the list grows.
RedisCluster::Node& RedisCluster::NodeFor(const RedisEndpoint& endpoint) {
  for (auto& node : nodes_)
    if (node->endpoint.host == endpoint.host && node->endpoint.port == endpoint.port) return *node;
  nodes_.push_back(std::make_unique<Node>());
  nodes_.back()->endpoint = endpoint;
  return *nodes_.back();
}

void RedisCluster::ReadSlotMap() {
  std::string failures;
  for (const RedisEndpoint& seed : seeds_) {
    try {
      Node* asked;
      {
        std::lock_guard held(mapLock_);
        asked = &NodeFor(seed);
      }
      // Sent without mapLock_, so commands to other nodes can go on during the wait, and straight
      // to the seed, since there may be no map yet.
      RedisReply map = Send(*asked, {"CLUSTER", "SLOTS"}, false);
      std::lock_guard held(mapLock_);
      if (map.type == RedisReply::Type::Error) {  // not a cluster: every key lives on this server
        cluster_ = false;
        slots_.assign(1, asked);
        return;
      }
      cluster_ = true;
      // Slots that no range covers stay null, and NodeForSlot throws for them.
      slots_.assign(kSlots, nullptr);
      for (const RedisReply& range : map.elements) {
        // A range is first slot, last slot (inclusive), primary, then replicas, which are ignored:
        // 0, 5460 and a primary fill slots 0 to 5460.
        if (range.elements.size() < 3) continue;
        const RedisReply& primary = range.elements[2];
        if (primary.elements.size() < 2) continue;
        RedisEndpoint at{primary.elements[0].text, static_cast<int>(primary.elements[1].integer)};
        // A node that does not know its own host name sends none; it is then reached under the
        // name just used to ask it.
        if (at.host.empty()) at.host = seed.host;
        Node& node = NodeFor(at);
        for (int64_t slot = range.elements[0].integer; slot <= range.elements[1].integer && slot < kSlots; ++slot)
          slots_[static_cast<size_t>(slot)] = &node;
      }
      return;
    } catch (const std::exception& failure) {
      // A seed that fails only adds to the message; the next is tried, and the throw below comes
      // when all have failed.
      failures += std::string(failures.empty() ? "" : "; ") + failure.what();
    }
  }
  throw std::runtime_error(failures);
}

RedisCluster::Node& RedisCluster::NodeForSlot(uint16_t slot) {
  std::lock_guard held(mapLock_);
  Node* node = cluster_ ? slots_[slot] : slots_[0];
  if (!node) throw std::runtime_error("no Redis node serves slot " + std::to_string(slot));
  return *node;
}

RedisReply RedisCluster::Send(Node& node, const std::vector<std::string>& arguments, bool asking) {
  std::vector<const char*> texts;
  std::vector<size_t> lengths;
  for (const std::string& argument : arguments) {
    texts.push_back(argument.data());
    lengths.push_back(argument.size());
  }
  // Held until the reply is read. Every throw below skips GiveBack, so the broken connection is
  // closed, not pooled. An Error reply leaves the connection usable, so it is given back.
  Connection connection(node);
  if (asking) {
    // ASKING holds for the next command on the same connection only, so both must use this one.
    auto* ok = static_cast<redisReply*>(redisCommand(connection.context, "ASKING"));
    if (!ok) throw std::runtime_error("Redis at " + node.endpoint.Text() + ": " + connection.context->errstr);
    freeReplyObject(ok);
  }
  auto* reply = static_cast<redisReply*>(
      redisCommandArgv(connection.context, static_cast<int>(texts.size()), texts.data(), lengths.data()));
  if (!reply) throw std::runtime_error("Redis at " + node.endpoint.Text() + ": " + connection.context->errstr);
  RedisReply out = Convert(reply);
  freeReplyObject(reply);
  connection.GiveBack();
  return out;
}

bool RedisCluster::ParseRedirect(const RedisReply& reply, const char* kind, RedisEndpoint& to) {
  // "MOVED 3999 127.0.0.1:6381" or "ASK 3999 127.0.0.1:6381"
  if (reply.type != RedisReply::Type::Error || reply.text.rfind(kind, 0) != 0) return false;
  // Starts past the kind and its space, so it finds the space after the slot: in "MOVED 3999
  // host:6381" the search starts at 6 and stops at 10.
  size_t address = reply.text.find(' ', std::string_view(kind).size() + 1);
  // The last colon, since an IPv6 host has colons of its own.
  size_t colon = reply.text.rfind(':');
  if (address == std::string::npos || colon == std::string::npos || colon < address) return false;
  to.host = reply.text.substr(address + 1, colon - address - 1);
  to.port = std::stoi(reply.text.substr(colon + 1));
  return true;
}

RedisReply RedisCluster::Command(const std::vector<std::string>& arguments, std::string_view key) {
  uint16_t slot = Slot(key);
  Node* node = &NodeForSlot(slot);
  bool asking = false;
  bool reconnected = false;
  for (int redirect = 0;; ++redirect) {
    RedisReply reply;
    try {
      reply = Send(*node, arguments, asking);
    } catch (const std::runtime_error&) {
      // A node gone (a failover, a restart): read the map again and try once more.
      if (reconnected) throw;
      // Allowed once for the whole command, not once for each node it is redirected to.
      reconnected = true;
      ReadSlotMap();
      node = &NodeForSlot(slot);
      asking = false;
      continue;
    }
    RedisEndpoint to;
    if (redirect < kRedirectsFollowed && ParseRedirect(reply, "MOVED", to)) {
      // The slot has a new owner for good: learn the whole map again (others moved with it).
      ReadSlotMap();
      std::lock_guard held(mapLock_);
      node = &NodeFor(to);
      // The redirect outranks the map just read, which may come from a seed that has not heard of
      // the move. Without a cluster slots_ has one entry, so indexing it by slot would run past
      // its end.
      if (cluster_) slots_[slot] = node;
      asking = false;
      continue;
    }
    if (redirect < kRedirectsFollowed && ParseRedirect(reply, "ASK", to)) {
      // The slot is moving: this one command goes to the importing node, the map stays.
      std::lock_guard held(mapLock_);
      node = &NodeFor(to);
      asking = true;
      continue;
    }
    return reply;
  }
}

}  // namespace scoreboard
