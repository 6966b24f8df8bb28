// The GL name probe: fork, make a GL context in the child, write its renderer string to a pipe.
#include "platform/sdl/SdlGlProbe.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace platform {
namespace {
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

[[noreturn]] void ReportAndExit(int fd, int go) {
  char byte = 0;
  if (read(go, &byte, 1) != 1) _exit(1);  // the game gave up before connecting
  // Silence the driver's own chatter; the game's log says what was chosen.
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDERR_FILENO);
    dup2(null, STDOUT_FILENO);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(1);
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) _exit(1);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) _exit(1);
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (!name) _exit(1);
  ssize_t ignored = write(fd, name, std::strlen(name));
  (void)ignored;
  _exit(0);  // no SDL_Quit: nothing of this process outlives it, and tearing GL down is slow
}
}  // namespace

SdlGlProbe::~SdlGlProbe() {
  if (goEnd_ >= 0) close(goEnd_);
  if (readEnd_ >= 0) close(readEnd_);
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
}

void SdlGlProbe::Start() {
  if (child_ > 0 || answered_) return;
  int ends[2], goEnds[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    answered_ = true;
    return;
  }
  if (pipe2(goEnds, O_CLOEXEC) != 0) {
    close(ends[0]);
    close(ends[1]);
    answered_ = true;
    return;
  }
  pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    close(goEnds[1]);
    ReportAndExit(ends[1], goEnds[0]);
  }
  close(ends[1]);
  close(goEnds[0]);
  if (child < 0) {
    close(ends[0]);
    close(goEnds[1]);
    answered_ = true;
    return;
  }
  child_ = child;
  readEnd_ = ends[0];
  goEnd_ = goEnds[1];
}

void SdlGlProbe::Go() {
  if (goEnd_ < 0) return;
  char byte = 1;
  ssize_t ignored = write(goEnd_, &byte, 1);
  (void)ignored;
  close(goEnd_);
  goEnd_ = -1;
}

std::optional<std::string> SdlGlProbe::Answer() {
  if (answered_) return answer_;
  answered_ = true;
  Go();
  if (child_ <= 0) return answer_;
  std::string name;
  auto deadline = std::chrono::steady_clock::now() + answerBudget_;
  char buffer[256];
  bool timedOut = false;
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd wait{readEnd_, POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    ssize_t got = read(readEnd_, buffer, sizeof buffer);
    if (got <= 0) break;  // the child is done (or died)
    name.append(buffer, static_cast<size_t>(got));
  }
  close(readEnd_);
  readEnd_ = -1;
  if (timedOut) kill(child_, SIGKILL);
  int status = 0;
  waitpid(child_, &status, 0);
  child_ = -1;
  if (!timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !name.empty()) answer_ = name;
  return answer_;
}

}  // namespace platform
