// The score service's figures (printed, never judged): what verifying a 60 s round costs in
// the service, verified results a second with every core, a board read's p50 and p99 with
// 1,000 clients while results arrive (SQLite and Redis), and Redis memory per board entry.
// Bounded in count and time, on loopback only; it starts (and stops) its own candy-board and
// redis-server. With SQLite the service is the one process that owns the file, so the service
// runs inside the benchmark and the results arriving go through its own store.
//
// usage: board_bench [--seconds S] [--clients N] [--entries N]   (defaults 5 s, 1,000 clients, 20,000 entries)
// Boost 1.74's Asio uses std::exchange without including <utility> under C++20.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

#include "app/RoundReplay.h"
#include "app/files/RoundRecord.h"
#include "server/Api.h"
#include "server/HttpServer.h"
#include "server/RedisStore.h"
#include "server/ReplayPool.h"
#include "server/RoundReplayer.h"
#include "server/Secrets.h"
#include "server/SqliteStore.h"
#include "state/LevelTable.h"

extern char** environ;

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace scoreboard;

const std::filesystem::path kAssets = CANDY_BENCH_ASSETS;
const std::filesystem::path kBoardProgram = CANDY_BOARD_EXE;

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// A round of `level` as a player's hand plays it: a tap on a cell every 0.6 s once the board is
// in, the clock's second hand read once a second, the result the game gives filled in.
RoundRecord MakeRecord(int32_t level, uint32_t seed, int pattern) {
  const LevelSettings* settings = LevelTable::Find(level);
  RoundRecord record;
  record.level = level;
  record.seed = seed;
  record.steps = (settings->TimePlay + 9) * 60;
  for (int64_t step = 1; step <= record.steps; step += 60) record.clock.push_back({step, static_cast<int32_t>(43200 + step / 60)});
  int k = 0;
  for (int64_t step = 400; step < settings->TimePlay * 60 + 300; step += 36, ++k) {
    float x = 25.4f + 63.8f * static_cast<float>((k * 3 + pattern) % 7);
    float y = 675.2f - 63.8f * static_cast<float>((k * 5 + pattern * 2) % 9);
    record.inputs.push_back({step, RoundInput::Kind::Press, x, y});
    record.inputs.push_back({step + 2, RoundInput::Kind::Release, x, y});
  }
  ::ReplayOutcome replay = RoundReplay::Play(record, kAssets);
  record.result = replay.result;
  return record;
}

void Percentiles(std::vector<double>& ms, const char* what) {
  if (ms.empty()) return void(std::printf("%-56s no samples\n", what));
  std::sort(ms.begin(), ms.end());
  auto at = [&](double share) { return ms[std::min(ms.size() - 1, static_cast<size_t>(share * static_cast<double>(ms.size())))]; };
  std::printf("%-56s p50 %6.2f ms  p99 %6.2f ms  max %6.1f ms  (%zu reads)\n", what, at(0.5), at(0.99), ms.back(), ms.size());
}

pid_t Spawn(std::vector<std::string> arguments, const std::string& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

int FreePort() {
  net::io_context io;
  tcp::acceptor probe(io, {net::ip::make_address("127.0.0.1"), 0});
  return probe.local_endpoint().port();
}

// candy-board's port, read from the line it prints once it listens.
int WaitForPort(const std::string& output) {
  for (int tries = 0; tries < 200; ++tries) {
    std::ifstream in(output);
    std::string line;
    if (std::getline(in, line)) {
      size_t colon = line.rfind(':');
      if (colon != std::string::npos) return std::stoi(line.substr(colon + 1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

// 1. One replay in this process, and one through a worker process as the service asks it.
void MeasureVerification(const std::string& recordText, int cores) {
  RoundReplayer replayer(kAssets);
  replayer.Replay(recordText);
  const int rounds = 40;
  auto start = Clock::now();
  for (int r = 0; r < rounds; ++r) replayer.Replay(recordText);
  std::printf("%-56s %6.2f ms a round (one core, %d rounds)\n", "verify a 60 s round, in process", MsSince(start) / rounds, rounds);

  ReplayPool single(kBoardProgram, {"--replay-worker", "--assets", kAssets.string()}, 1);
  auto askOne = [&](ReplayPool& pool) {
    std::mutex lock;
    std::condition_variable done;
    bool answered = false;
    pool.Replay(recordText, [&](scoreboard::ReplayOutcome) {
      std::lock_guard held(lock);
      answered = true;
      done.notify_one();
    });
    std::unique_lock held(lock);
    done.wait(held, [&] { return answered; });
  };
  askOne(single);
  start = Clock::now();
  for (int r = 0; r < rounds; ++r) askOne(single);
  std::printf("%-56s %6.2f ms a round (record to answer, %d rounds)\n", "verify a 60 s round, through a worker", MsSince(start) / rounds, rounds);

  ReplayPool all(kBoardProgram, {"--replay-worker", "--assets", kAssets.string()}, cores);
  for (int warm = 0; warm < cores; ++warm) askOne(all);
  const int total = cores * 30;
  std::atomic<int> answered{0};
  start = Clock::now();
  for (int r = 0; r < total; ++r) all.Replay(recordText, [&](scoreboard::ReplayOutcome) { ++answered; });
  while (answered.load() < total) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  double seconds = MsSince(start) / 1000;
  std::printf("%-56s %6.0f results/s (%d workers, %d rounds)\n", "verified results a second, every core", total / seconds, cores, total);
}

// Players p0, p1... each able to sign in with the secret "s<N>".
void AddPlayers(Store& store, int from, int count) {
  for (int p = from; p < from + count; ++p)
    store.AddPlayer({"p" + std::to_string(p), "Player " + std::to_string(p)}, Secrets::Sha256Hex("s" + std::to_string(p)));
}

// An entry on `board` for each of the players from p`from` on, with `record`.
void AddEntries(Store& store, const std::string& board, int from, int count, const std::string& record) {
  std::mt19937 random(7);
  for (int p = from; p < from + count; ++p) {
    Player player{"p" + std::to_string(p), "Player " + std::to_string(p)};
    IssuedRound round{"fill-" + board + std::to_string(p), player.id, 1, 1, 0, INT64_MAX / 2, "", false};
    store.AddRound(round);
    VerifiedResult result{round, player.name, record, 1000 + p, {{board, static_cast<int64_t>(random() % 9000)}}};
    std::map<std::string, int64_t> ranks;
    store.SaveResult(result, ranks);
  }
}

// Clients that each read the board around themselves once every `periodMs` (a page open on
// the board, refreshed), over a kept-alive connection, for `seconds`.
std::vector<double> ReadLoad(int port, int clients, int entries, double periodMs, double seconds) {
  net::io_context io;
  std::vector<double> latencies;
  std::mutex lock;
  auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  struct Client : std::enable_shared_from_this<Client> {
    tcp::socket socket;
    net::steady_timer timer;
    beast::flat_buffer buffer;
    http::request<http::empty_body> request;
    http::response<http::string_body> response;
    Clock::time_point sent;
    Client(net::io_context& io) : socket(io), timer(io) {}
  };
  std::mt19937 random(11);
  std::function<void(std::shared_ptr<Client>)> next;
  next = [&](std::shared_ptr<Client> client) {
    if (Clock::now() >= deadline) return;
    client->timer.expires_after(std::chrono::microseconds(static_cast<int64_t>(periodMs * 1000)));
    client->timer.async_wait([&, client](beast::error_code) {
      client->sent = Clock::now();
      client->response = {};
      http::async_write(client->socket, client->request, [&, client](beast::error_code error, size_t) {
        if (error) return;
        http::async_read(client->socket, client->buffer, client->response, [&, client](beast::error_code error, size_t) {
          if (error) return;
          double ms = MsSince(client->sent);
          {
            std::lock_guard held(lock);
            latencies.push_back(ms);
          }
          next(client);
        });
      });
    });
  };
  for (int c = 0; c < clients; ++c) {
    auto client = std::make_shared<Client>(io);
    client->socket.connect({net::ip::make_address("127.0.0.1"), static_cast<uint16_t>(port)});
    client->request = {http::verb::get, "/api/v1/boards/level-1?around=me&limit=10", 11};
    client->request.set(http::field::host, "127.0.0.1");
    client->request.set(http::field::authorization, "Bearer s" + std::to_string(random() % entries));
    client->request.keep_alive(true);
    // Spread the first reads over one period, as pages opened at different moments.
    client->timer.expires_after(std::chrono::microseconds(random() % static_cast<int64_t>(periodMs * 1000)));
    client->timer.async_wait([&, client](beast::error_code) { next(client); });
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) threads.emplace_back([&] { io.run(); });
  io.run();
  for (auto& thread : threads) thread.join();
  return latencies;
}

// Results arriving meanwhile: a writer spending fresh rounds on the same store at `perSecond`.
void WriteLoad(Store& store, int entries, double perSecond, const std::string& record, std::atomic<bool>& stop,
               std::atomic<int>& written) {
  std::mt19937 random(5);
  auto start = Clock::now();
  for (int n = 0; !stop.load(); ++n) {
    auto due = start + std::chrono::microseconds(static_cast<int64_t>(n * 1e6 / perSecond));
    std::this_thread::sleep_until(due);
    std::string player = "p" + std::to_string(random() % entries);
    static std::atomic<int64_t> issued{0};
    IssuedRound round{"w" + std::to_string(issued++), player, 1, 1, 0, INT64_MAX / 2, "", false};
    store.AddRound(round);
    VerifiedResult result{round, "", record, 100000 + n, {{"level-1", static_cast<int64_t>(random() % 10000)}}};
    std::map<std::string, int64_t> ranks;
    store.SaveResult(result, ranks);
    ++written;
  }
}

// Both read loads (1 and 10 reads a second per client) against a service on `port`, results
// written to `store` meanwhile.
void MeasureReadLoads(const std::string& label, Store& store, int port, int clients, int entries, double seconds,
                      const std::string& record) {
  // A page open on the board reads it every second or so; ten times that is the hard case.
  for (double periodMs : {1000.0, 100.0}) {
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread writer([&] { WriteLoad(store, entries, 200, record, stop, written); });
    std::vector<double> latencies = ReadLoad(port, clients, entries, periodMs, seconds);
    stop = true;
    writer.join();
    char what[160];
    std::snprintf(what, sizeof what, "board read, %s, %d clients x %.0f/s, %.0f results/s", label.c_str(), clients,
                  1000 / periodMs, written / seconds);
    Percentiles(latencies, what);
  }
}

// Redis: a candy-board process of its own, results written by this one (as by another service).
void MeasureReads(const std::string& label, Store& store, const std::string& storeArgument, int clients, int entries,
                  double seconds, const std::string& record, const std::filesystem::path& folder) {
  std::string output = (folder / ("board-" + label + ".out")).string();
  pid_t board = Spawn({kBoardProgram.string(), "--listen", "127.0.0.1:0", "--store", storeArgument, "--assets",
                       kAssets.string(), "--workers", "1"},
                      output);
  int port = WaitForPort(output);
  if (port < 0) {
    std::printf("%s: candy-board did not start\n", label.c_str());
    Stop(board);
    return;
  }
  MeasureReadLoads(label, store, port, clients, entries, seconds, record);
  Stop(board);
}

// SQLite: the service (as candy-board builds it) on this process's store, stopped by SIGTERM.
void MeasureSqliteReads(SqliteStore& store, int clients, int entries, double seconds, const std::string& record,
                        int cores) {
  ReplayPool verifier(kBoardProgram, {"--replay-worker", "--assets", kAssets.string()}, 1);
  ApiSettings settings;
  for (const LevelSettings& level : LevelTable::Levels()) settings.levelSeconds[level.Level] = level.TimePlay;
  settings.nowMs = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  Api api(store, verifier, settings);
  HttpSettings http;
  http.port = static_cast<uint16_t>(FreePort());
  http.threads = std::min(2 * cores, 32);
  HttpServer server(http, api, nullptr);
  std::thread serving([&] { server.Run(); });
  for (int tries = 0; tries < 200; ++tries) {
    net::io_context io;
    tcp::socket probe(io);
    beast::error_code error;
    probe.connect({net::ip::make_address("127.0.0.1"), http.port}, error);
    if (!error) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  MeasureReadLoads("SQLite", store, http.port, clients, entries, seconds, record);
  kill(getpid(), SIGTERM);
  serving.join();
}

// Redis memory for board entries without and with their records.
void MeasureRedisMemory(RedisStore& store, int entries, const std::string& record) {
  auto used = [&] {
    RedisReply info = store.Client().Command({"MEMORY", "STATS"}, "");
    for (size_t i = 0; i + 1 < info.elements.size(); i += 2)
      if (info.elements[i].text == "dataset.bytes") return static_cast<double>(info.elements[i + 1].integer);
    return 0.0;
  };
  const int from = 1000000;  // players of their own, apart from the read load's
  double before = used();
  AddPlayers(store, from, entries);
  double players = used();
  AddEntries(store, "memory-bare", from, entries, "");
  double bare = used();
  AddEntries(store, "memory-records", from, entries, record);
  double withRecords = used();
  std::printf("%-56s %6.0f MB a million players (%d players)\n", "Redis memory, players", (players - before) / entries, entries);
  std::printf("%-56s %6.0f MB a million entries (without records)\n", "Redis memory, board entries", (bare - players) / entries);
  std::printf("%-56s %6.0f MB a million entries (records of %zu bytes, deflated)\n", "Redis memory, board entries with records",
              (withRecords - bare) / entries, record.size());
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  int clients = 1000, entries = 20000;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--seconds") seconds = std::stod(argv[i + 1]);
    else if (option == "--clients") clients = std::stoi(argv[i + 1]);
    else if (option == "--entries") entries = std::stoi(argv[i + 1]);
  }
  signal(SIGPIPE, SIG_IGN);
  int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("board-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);

  LevelTable::Load(kAssets / "levels.xml");
  int32_t level = 1;
  for (const LevelSettings& settings : LevelTable::Levels())
    if (settings.TimePlay == 60) {
      level = settings.Level;
      break;
    }
  RoundRecord record = MakeRecord(level, 12345, 1);
  std::string recordText = record.ToJson();
  std::printf("a 60 s round of level %d: %zu inputs, %zu bytes of record, score %d\n", level, record.inputs.size(),
              recordText.size(), record.result.score);
  MeasureVerification(recordText, cores);

  {
    SqliteStore sqlite(folder / "bench.sqlite", std::min(2 * cores, 32));
    AddPlayers(sqlite, 0, entries);
    AddEntries(sqlite, "level-1", 0, entries, recordText);
    MeasureSqliteReads(sqlite, clients, entries, seconds, recordText, cores);
  }
  int redisPort = FreePort();
  pid_t redis = Spawn({"redis-server", "--port", std::to_string(redisPort), "--bind", "127.0.0.1", "--save", "",
                       "--appendonly", "no", "--dir", folder.string()},
                      (folder / "redis.out").string());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  try {
    RedisStore redisStore({{"127.0.0.1", redisPort}});
    AddPlayers(redisStore, 0, entries);
    AddEntries(redisStore, "level-1", 0, entries, recordText);
    MeasureReads("Redis", redisStore, "redis://127.0.0.1:" + std::to_string(redisPort), clients, entries, seconds, recordText,
                 folder);
    MeasureRedisMemory(redisStore, std::max(10000, entries), recordText);
  } catch (const std::exception& failure) {
    std::printf("Redis: %s\n", failure.what());
  }
  Stop(redis);
  std::filesystem::remove_all(folder);
  return 0;
}
