// The calls themselves: the test program's own definitions come first, so the store's calls
// reach them, and each hands over to the system's function when nothing is injected.
#include "tests/support/InjectedFaults.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>

namespace {

int lockError = 0;
int fileCallsLeft = 0;

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void CountFileCall() {
  if (fileCallsLeft > 0 && --fileCallsLeft == 0) _exit(injected::kKilledStatus);
}

}  // namespace

namespace injected {

LocksFailWith::LocksFailWith(int error) { lockError = error; }
LocksFailWith::~LocksFailWith() { lockError = 0; }

void DieBeforeFileCall(int n) { fileCallsLeft = n; }

}  // namespace injected

extern "C" {

int flock(int fd, int operation) noexcept {
  static auto real = Next<int (*)(int, int)>("flock");
  if (lockError != 0) {
    errno = lockError;
    return -1;
  }
  return real(fd, operation);
}

int link(const char* from, const char* to) noexcept {
  static auto real = Next<int (*)(const char*, const char*)>("link");
  CountFileCall();
  return real(from, to);
}

int rename(const char* from, const char* to) noexcept {
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  CountFileCall();
  return real(from, to);
}

int unlink(const char* path) noexcept {
  static auto real = Next<int (*)(const char*)>("unlink");
  CountFileCall();
  return real(path);
}

}  // extern "C"
