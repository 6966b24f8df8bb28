// Platform services the game asks for: opening a link and quitting the application.
#pragma once

#include <string>
#include <vector>

namespace platform {

class Services {
 public:
  // Asks the platform to open a link (any text, passed on unchanged, empty included) and
  // returns at once. The device's link opener hands it to the registered application, never
  // to a shell; with no opener (headless runs) the request is only recorded. Always logged.
  static void OpenLink(const std::string& url);
  // Every link asked for since start-up, oldest first (state dumps, tests).
  static const std::vector<std::string>& LinkRequests();
  // Ends the application after the current frame.
  static void Quit();
  // Tests: forgets the recorded link requests.
  static void Reset();
};

}  // namespace platform
