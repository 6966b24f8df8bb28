// Start-up, the frame loop on the chosen device, and shutdown.
#pragma once

#include "app/Options.h"

class App {
 public:
  // Runs the game as the options say; returns the process's exit status.
  static int Run(const Options& options, const char* argv0);
};
