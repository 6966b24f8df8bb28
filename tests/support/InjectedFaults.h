// Faults put into the file calls the progress store makes, for the tests of what it does when
// the system refuses them or the process dies between them. Disarmed, every call goes straight
// to the system; armed, they act in this process (a forked child) only.
#pragma once

namespace injected {

// While one lives, every flock fails with `error` (ENOLCK: a file system without locks).
class LocksFailWith {
 public:
  explicit LocksFailWith(int error);
  ~LocksFailWith();
  LocksFailWith(const LocksFailWith&) = delete;
  LocksFailWith& operator=(const LocksFailWith&) = delete;
};

// The process ends with kKilledStatus just before its `n`-th call of link, rename or unlink
// from now on, as a kill between two of them would leave the disk; 0 disarms.
void DieBeforeFileCall(int n);
inline constexpr int kKilledStatus = 86;

}  // namespace injected
