// Asks the machine's GL driver for its name without loading it into the game: a short-lived
// child process opens its own display connection and a hidden GL window, and reports
// GL_RENDERER. A software GL (llvmpipe) loaded into the game itself would keep its dozens of
// threads and tens of megabytes for the whole run.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

class SdlGlProbe {
 public:
  // `answerBudget`: how long Answer waits for the child. Start-up must not hang on a driver that
  // never answers, so the game gives it two seconds; a test on a loaded machine gives it more.
  explicit SdlGlProbe(std::chrono::milliseconds answerBudget = std::chrono::milliseconds(2000))
      : answerBudget_(answerBudget) {}
  ~SdlGlProbe();
  SdlGlProbe(const SdlGlProbe&) = delete;
  SdlGlProbe& operator=(const SdlGlProbe&) = delete;

  // Start-up, before SDL's video starts in this process (the child must not share our display
  // connection). Returns at once; the child waits for Go.
  void Start();
  // Once this process holds its own display connection: the child may connect and ask. An X
  // server left with no client resets itself and refuses connections for a moment, so the
  // child must never be the last client to leave before the game has connected.
  void Go();
  // The driver's GL_RENDERER, or nothing if no GL context could be made or no answer came
  // within the answer budget. Waits for the child; asking again gives the same answer.
  std::optional<std::string> Answer();

 private:
  std::chrono::milliseconds answerBudget_;
  pid_t child_ = -1;
  int readEnd_ = -1;
  int goEnd_ = -1;
  bool answered_ = false;
  std::optional<std::string> answer_;
};

}  // namespace platform
