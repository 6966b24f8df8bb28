// candy-board: the score service. Starts its replay workers, opens the store and serves.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "server/Api.h"
#include "server/BoardOptions.h"
#include "server/HttpServer.h"
#include "server/RedisStore.h"
#include "server/ReplayPool.h"
#include "server/SqliteStore.h"
#include "server/StaticSite.h"
#include "state/LevelTable.h"

using namespace scoreboard;

namespace {

// Starts one program in either of two roles: a replay worker, which returns early from main, or
// the score service. The service loads the levels, then builds the replay pool, the store, the Api
// over both and the HTTP server on top. Each object is declared after those it refers to, so
// destruction in reverse order keeps the references valid. Bad arguments end with status 2, a
// failure during setup or serving with 1.
std::filesystem::path ProgramPath() { return std::filesystem::read_symlink("/proc/self/exe"); }

std::vector<RedisEndpoint> RedisNodes(const std::string& store) {
  std::vector<RedisEndpoint> nodes;
  std::string list = store.substr(std::string("redis://").size());
  size_t start = 0;
  while (start < list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    std::string node = list.substr(start, comma - start);
    size_t colon = node.rfind(':');
    RedisEndpoint endpoint{node.substr(0, colon), 6379};
    if (colon != std::string::npos) endpoint.port = std::stoi(node.substr(colon + 1));
    nodes.push_back(endpoint);
    start = comma + 1;
  }
  return nodes;
}

// The system clock, not a steady one: round expiry and the UTC day are reckoned in Unix
// milliseconds.
int64_t WallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  BoardOptions options;
  try {
    options = BoardOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& wrong) {
    std::cerr << "candy-board: " << wrong.what() << "\n" << BoardOptions::Usage();
    return 2;
  }
  if (options.help) {
    std::cout << BoardOptions::Usage();
    return 0;
  }
  if (options.assets.empty()) options.assets = ProgramPath().parent_path() / "assets";
  // The pool starts this same program with --replay-worker, so a worker must leave here, before it
  // would open the store or serve.
  if (options.replayWorker) return ReplayPool::ServeWorker(options.assets);

  // Writing to a closed socket or pipe then fails with an error instead of ending the whole
  // process.
  signal(SIGPIPE, SIG_IGN);
  try {
    // hardware_concurrency may give 0 when the count is unknown; at least one core is assumed.
    int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Must come before the loop below, which copies each level's play time into the settings.
    LevelTable::Load(options.assets / "levels.xml");
    ApiSettings settings;
    for (const LevelSettings& level : LevelTable::Levels()) settings.levelSeconds[level.Level] = level.TimePlay;
    settings.reportsPerPlayer = options.reportsPerMinute;
    settings.reportsPerAddress = options.reportsPerMinute * 6;
    // Widened before multiplying: from 35,792 minutes on, the product no longer fits 32 bits.
    settings.roundLifetimeMs = int64_t{options.roundMinutes} * 60000;
    settings.nowMs = WallClockMs;

    ReplayPool verifier(ProgramPath(), {"--replay-worker", "--assets", options.assets.string()},
                        options.workers > 0 ? options.workers : cores);
    HttpSettings http;
    http.host = options.listenHost;
    http.port = static_cast<uint16_t>(options.listenPort);
    // Store calls wait on the disk or the network: twice as many threads as cores keep them busy.
    http.threads = options.threads > 0 ? options.threads : std::min(2 * cores, 32);
    std::unique_ptr<Store> store;
    if (options.store.rfind("sqlite:", 0) == 0)
      store = std::make_unique<SqliteStore>(options.store.substr(7), http.threads);
    else
      store = std::make_unique<RedisStore>(RedisNodes(options.store));
    Api api(*store, verifier, settings);
    std::unique_ptr<StaticSite> site;
    if (!options.site.empty()) site = std::make_unique<StaticSite>(options.site);
    // Without a site folder the pointer is null and only the Api is given to the server.
    HttpServer server(http, api, site.get());
    server.Run();
  } catch (const std::exception& failure) {
    std::cerr << "candy-board: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
