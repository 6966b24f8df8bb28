// Sharing the rounds out: the game keeps its state in statics, so one round runs at a time in
// a process; several run side by side in forked worker processes that take the next round from
// a shared counter and write each outcome into a shared table.
#include "tools/balance/BalanceRun.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

using WallClock = std::chrono::steady_clock;

struct Job {
  size_t result;  // index into the LevelBotRounds list
  int seedIndex;
};

// What the workers share with the parent: the next job to take, the count of finished jobs,
// and one outcome slot per job.
struct SharedTable {
  std::atomic<int64_t> nextJob;
  std::atomic<int64_t> jobsDone;
  RoundOutcome outcomes[1];
};

size_t SharedBytes(size_t jobs) { return sizeof(SharedTable) + sizeof(RoundOutcome) * (jobs > 0 ? jobs - 1 : 0); }

RoundOutcome PlayJob(const Job& job, const std::vector<LevelBotRounds>& results, const BalanceSettings& settings) {
  const LevelBotRounds& cell = results[job.result];
  RoundSetup setup = RoundPlayer::For(cell.bot, settings.paceSeconds, settings.jitter);
  setup.level = &cell.level;
  setup.seed = BalanceRun::RoundSeed(cell.level.Level, settings.firstSeed + job.seedIndex);
  return RoundPlayer::Play(setup);
}

double SecondsSince(WallClock::time_point start) {
  return std::chrono::duration<double>(WallClock::now() - start).count();
}

void RunInProcess(const std::vector<Job>& jobs, std::vector<RoundOutcome>& outcomes,
                  const std::vector<LevelBotRounds>& results, const BalanceSettings& settings,
                  const std::function<void(const BalanceProgress&)>& progress) {
  auto start = WallClock::now();
  double reportedAt = 0;
  for (size_t j = 0; j < jobs.size(); ++j) {
    outcomes[j] = PlayJob(jobs[j], results, settings);
    double seconds = SecondsSince(start);
    if (progress && (seconds - reportedAt >= 0.25 || j + 1 == jobs.size())) {
      progress({static_cast<int64_t>(j + 1), static_cast<int64_t>(jobs.size()), seconds});
      reportedAt = seconds;
    }
  }
}

void RunInWorkers(const std::vector<Job>& jobs, std::vector<RoundOutcome>& outcomes,
                  const std::vector<LevelBotRounds>& results, const BalanceSettings& settings,
                  const std::function<void(const BalanceProgress&)>& progress) {
  size_t bytes = SharedBytes(jobs.size());
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::runtime_error(std::string("no shared memory: ") + std::strerror(errno));
  auto* table = new (memory) SharedTable{};
  auto total = static_cast<int64_t>(jobs.size());
  std::vector<pid_t> workers;
  for (int w = 0; w < settings.workers; ++w) {
    pid_t pid = fork();
    if (pid < 0) break;
    if (pid == 0) {
      for (int64_t j; (j = table->nextJob.fetch_add(1)) < total;) {
        table->outcomes[j] = PlayJob(jobs[static_cast<size_t>(j)], results, settings);
        table->jobsDone.fetch_add(1);
      }
      _exit(0);
    }
    workers.push_back(pid);
  }
  auto start = WallClock::now();
  std::string failure = workers.empty() ? "no worker process could be started" : "";
  size_t running = workers.size();
  while (running > 0) {
    int status = 0;
    pid_t ended = waitpid(-1, &status, WNOHANG);
    if (ended > 0) {
      --running;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        failure = "a worker process stopped before its end (status " + std::to_string(status) + ")";
      continue;
    }
    if (progress) progress({table->jobsDone.load(), total, SecondsSince(start)});
    std::this_thread::sleep_for(std::chrono::milliseconds(ended == 0 ? 250 : 10));
  }
  int64_t done = table->jobsDone.load();
  if (failure.empty() && done != total) failure = "only " + std::to_string(done) + " rounds were played";
  if (failure.empty()) {
    std::copy(table->outcomes, table->outcomes + total, outcomes.begin());
    if (progress) progress({done, total, SecondsSince(start)});
  }
  munmap(memory, bytes);
  if (!failure.empty()) throw std::runtime_error(failure);
}

}  // namespace

uint64_t BalanceRun::RoundSeed(int32_t level, int index) {
  BotRandom mix((static_cast<uint64_t>(level) << 32) ^ static_cast<uint64_t>(index));
  return mix.Next();
}

std::vector<LevelBotRounds> BalanceRun::Run(const std::vector<LevelSettings>& table, const BalanceSettings& settings,
                                            const std::function<void(const BalanceProgress&)>& progress) {
  // Each round resets the game's statics, the loaded level table among them: the levels travel
  // as copies.
  std::vector<LevelBotRounds> results;
  for (int32_t number : settings.levels) {
    auto level = std::find_if(table.begin(), table.end(), [number](const LevelSettings& l) { return l.Level == number; });
    if (level == table.end()) throw std::runtime_error("the level table has no level " + std::to_string(number));
    for (BotKind bot : settings.bots) results.push_back({*level, bot, {}});
  }
  // Seed-major order: a level's rounds are spread over the whole run, so workers finish together.
  std::vector<Job> jobs;
  for (int s = 0; s < settings.seeds; ++s)
    for (size_t r = 0; r < results.size(); ++r) jobs.push_back({r, s});
  std::vector<RoundOutcome> outcomes(jobs.size());
  if (settings.workers <= 1 || jobs.size() <= 1) RunInProcess(jobs, outcomes, results, settings, progress);
  else RunInWorkers(jobs, outcomes, results, settings, progress);
  for (auto& cell : results) cell.rounds.assign(static_cast<size_t>(settings.seeds), RoundOutcome{});
  for (size_t j = 0; j < jobs.size(); ++j)
    results[jobs[j].result].rounds[static_cast<size_t>(jobs[j].seedIndex)] = outcomes[j];
  return results;
}
