// candy as a child process for the command-line tests: its exit status and everything it printed.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

struct CandyRun {
  int status = -1;
  std::string out;  // stdout and stderr together
};

inline CandyRun RunCandy(const std::string& arguments) {
  std::string command = std::string(CANDY_EXE) + " " + arguments + " 2>&1";
  CandyRun result;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.out.append(buffer, n);
  int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}
