// The verifier of the service: worker processes that each replay one record at a time (the
// game has statics), fed through pipes by one thread each in the service. A worker that dies
// or takes too long is ended and started again; its record is answered as not replayed.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "server/Verifier.h"

namespace scoreboard {

class ReplayPool : public Verifier {
 public:
  // Starts `workers` copies of `program` with `arguments` (the worker's command line).
  ReplayPool(const std::filesystem::path& program, std::vector<std::string> arguments, int workers);
  ~ReplayPool() override;
  void Replay(std::string record, std::function<void(ReplayOutcome)> done) override;

  // The worker's side: reads records on standard input, answers on standard output, until
  // the input ends.
  static int ServeWorker(const std::filesystem::path& assets);

 private:
  struct Job {
    std::string record;
    std::function<void(ReplayOutcome)> done;
  };
  struct Worker {
    pid_t pid = -1;
    int toWorker = -1;
    int fromWorker = -1;
  };
  void Start(Worker& worker);
  void Stop(Worker& worker);
  void Feed(size_t index);
  ReplayOutcome Ask(Worker& worker, const std::string& record);

  std::filesystem::path program_;
  std::vector<std::string> arguments_;
  std::vector<Worker> workers_;
  std::vector<std::thread> feeders_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
};

}  // namespace scoreboard
