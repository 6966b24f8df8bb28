// Worker processes are started with posix_spawn (a fresh program, never a fork of the
// threaded service) and spoken to in frames: four bytes of length, then the text.
#include "server/ReplayPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/RoundReplayer.h"

// Queues records for replay and hands them to child processes over pairs of pipes. Replay puts a
// job on a queue guarded by lock_; a feeder thread takes it in Feed, sends it through Ask to the
// worker of the same index and passes the outcome to the job's callback. ServeWorker is the loop
// at the other end of the pipes. While the feeders run, a worker's pid and descriptors are touched
// by its own feeder alone, so they need no lock.
extern char** environ;

namespace scoreboard {

namespace {

// A record's replay is a few milliseconds; a worker still busy after this is stuck.
constexpr int kAnswerTimeoutMs = 10000;
constexpr uint32_t kMaxFrameBytes = 16u << 20;
// Beyond this many records waiting for each worker (seconds of work), a result is turned away
// as busy rather than queued without bound.
constexpr size_t kMostWaitingPerWorker = 200;

bool WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t wrote = write(fd, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes += wrote;
    size -= static_cast<size_t>(wrote);
  }
  return true;
}

// Reads exactly `size` bytes; with a time-out (ms, -1 for none) on each wait.
bool ReadAll(int fd, void* data, size_t size, int timeoutMs) {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    if (timeoutMs >= 0) {
      pollfd ready{fd, POLLIN, 0};
      int status = poll(&ready, 1, timeoutMs);
      // An interrupted wait starts over with the full time-out.
      if (status < 0 && errno == EINTR) continue;
      if (status <= 0) return false;
    }
    ssize_t got = read(fd, bytes, size);
    if (got < 0 && errno == EINTR) continue;
    // Zero means the other end has closed, so a frame cut short fails instead of passing as
    // complete.
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

// The length travels in the machine's own byte order, which works because both ends run on the
// same host.
bool WriteFrame(int fd, const std::string& text) {
  auto size = static_cast<uint32_t>(text.size());
  return WriteAll(fd, &size, sizeof size) && WriteAll(fd, text.data(), text.size());
}

bool ReadFrame(int fd, std::string& text, int timeoutMs) {
  uint32_t size = 0;
  // The length is checked before the resize, so a garbled one cannot claim gigabytes of memory;
  // 16u << 20 allows 16,777,216 bytes.
  if (!ReadAll(fd, &size, sizeof size, timeoutMs) || size > kMaxFrameBytes) return false;
  text.resize(size);
  return ReadAll(fd, text.data(), size, timeoutMs);
}

ReplayOutcome NotReplayed(const std::string& why) {
  ReplayOutcome outcome;
  outcome.error = why;
  return outcome;
}

std::string Encode(const ReplayOutcome& outcome) {
  return nlohmann::json{{"played", outcome.played}, {"error", outcome.error}, {"difference", outcome.difference}, {"score", outcome.score},
                        {"completed", outcome.completed}, {"counts", outcome.counts}, {"gameSeconds", outcome.gameSeconds}}
      .dump();
}

// The field names must match those in Encode. A missing field or a wrong type throws, and Ask then
// replaces the worker.
ReplayOutcome Decode(const std::string& text) {
  auto json = nlohmann::json::parse(text);
  ReplayOutcome outcome;
  outcome.played = json.at("played").get<bool>();
  outcome.error = json.at("error").get<std::string>();
  outcome.difference = json.at("difference").get<std::string>();
  outcome.score = json.at("score").get<int64_t>();
  outcome.completed = json.at("completed").get<bool>();
  outcome.counts = json.at("counts").get<std::vector<int64_t>>();
  outcome.gameSeconds = json.at("gameSeconds").get<double>();
  return outcome;
}

}  // namespace

// A count of zero or less still gives one worker. The vector gets its final size here; feeders
// hold references into it without a lock, so it must not be resized later.
ReplayPool::ReplayPool(const std::filesystem::path& program, std::vector<std::string> arguments, int workers)
    : program_(program), arguments_(std::move(arguments)), workers_(static_cast<size_t>(std::max(1, workers))) {
  for (Worker& worker : workers_) Start(worker);
  for (size_t i = 0; i < workers_.size(); ++i) feeders_.emplace_back([this, i] { Feed(i); });
}

ReplayPool::~ReplayPool() {
  {
    std::lock_guard held(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Feeders are joined before the workers are stopped, since one may still be inside Ask, using or
  // restarting its worker.
  for (std::thread& feeder : feeders_) feeder.join();
  for (Worker& worker : workers_) Stop(worker);
}

void ReplayPool::Start(Worker& worker) {
  int toWorker[2], fromWorker[2];
  if (pipe2(toWorker, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for a replay worker");
  if (pipe2(fromWorker, O_CLOEXEC) != 0) {
    close(toWorker[0]);
    close(toWorker[1]);
    throw std::runtime_error("no pipe for a replay worker");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made at 0 and 1 stay open in the new program, while the pipes' own descriptors
  // close at exec. No other worker inherits them, so closing toWorker in the service really ends
  // this worker's input.
  posix_spawn_file_actions_adddup2(&actions, toWorker[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromWorker[1], 1);
  std::vector<char*> argv{const_cast<char*>(program_.c_str())};
  for (std::string& argument : arguments_) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int status = posix_spawn(&worker.pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // If the service kept fromWorker[1] open, a dead worker would not show as end of file when its
  // answer is read.
  close(toWorker[0]);
  close(fromWorker[1]);
  // posix_spawn returns the error number itself, so status is what strerror gets, not errno.
  if (status != 0) {
    close(toWorker[1]);
    close(fromWorker[0]);
    worker.pid = -1;
    throw std::runtime_error(std::string("cannot start a replay worker: ") + std::strerror(status));
  }
  worker.toWorker = toWorker[1];
  worker.fromWorker = fromWorker[0];
}

void ReplayPool::Stop(Worker& worker) {
  if (worker.pid <= 0) return;
  close(worker.toWorker);  // the worker's input ends: it leaves by itself
  close(worker.fromWorker);
  pollfd none{};
  // Up to 50 waits of 20 ms give the worker about a second to leave. Once this loop has reaped it,
  // the next waitpid returns -1, not 0, and the kill is skipped.
  for (int waited = 0; waited < 50 && waitpid(worker.pid, nullptr, WNOHANG) == 0; ++waited) poll(&none, 0, 20);
  if (waitpid(worker.pid, nullptr, WNOHANG) == 0) {
    kill(worker.pid, SIGKILL);
    waitpid(worker.pid, nullptr, 0);
  }
  worker.pid = -1;
}

// For a queued job, done runs on a feeder thread; when the queue is full, it runs on the caller's
// thread before Replay returns. With 4 workers the limit is 800 jobs, not counting those already
// taken by a feeder.
void ReplayPool::Replay(std::string record, std::function<void(ReplayOutcome)> done) {
  bool queued = false;
  {
    std::lock_guard held(lock_);
    if (jobs_.size() < kMostWaitingPerWorker * workers_.size()) {
      jobs_.push_back({std::move(record), std::move(done)});
      queued = true;
    }
  }
  if (queued) return wake_.notify_one();
  ReplayOutcome busy = NotReplayed("the service is busy; send the result again later");
  busy.busy = true;
  done(busy);
}

ReplayOutcome ReplayPool::Ask(Worker& worker, const std::string& record) {
  std::string answer;
  if (worker.pid > 0 && WriteFrame(worker.toWorker, record) && ReadFrame(worker.fromWorker, answer, kAnswerTimeoutMs)) {
    try {
      return Decode(answer);
    } catch (const std::exception&) {
    }
  }
  // Dead, stuck or talking nonsense: a fresh worker takes its place.
  std::cerr << "candy-board: a replay worker stopped answering; starting another\n";
  if (worker.pid > 0) {
    kill(worker.pid, SIGKILL);
    close(worker.toWorker);
    close(worker.fromWorker);
    waitpid(worker.pid, nullptr, 0);
    // If the restart below fails, pid stays -1, so the next Ask skips the pipes and tries Start
    // again.
    worker.pid = -1;
  }
  try {
    Start(worker);
  } catch (const std::exception& failure) {
    std::cerr << "candy-board: " << failure.what() << "\n";
  }
  return NotReplayed("the record could not be replayed");
}

void ReplayPool::Feed(size_t index) {
  for (;;) {
    Job job;
    {
      std::unique_lock held(lock_);
      wake_.wait(held, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs with lock_ released, so Replay and the other feeders go on meanwhile. This feeder takes
    // no new job until done returns, and an exception leaving done would end the process.
    job.done(Ask(workers_[index], job.record));
  }
}

int ReplayPool::ServeWorker(const std::filesystem::path& assets) {
  // Answers go out on the output the service reads; anything the game prints goes to the log.
  int answers = dup(1);
  // The dup must come before this line, or the pipe to the service would be lost. A stray print
  // into that pipe would be read as a frame's length.
  dup2(2, 1);
  RoundReplayer replayer(assets);
  std::string record;
  while (ReadFrame(0, record, -1)) {
    ReplayOutcome outcome;
    try {
      outcome = replayer.Replay(record);
    } catch (const std::exception& failure) {
      // A failed replay still gets its one answer, so requests and answers stay in step and the
      // worker is kept.
      outcome = NotReplayed(failure.what());
    }
    if (!WriteFrame(answers, Encode(outcome))) return 1;
  }
  return 0;
}

}  // namespace scoreboard
