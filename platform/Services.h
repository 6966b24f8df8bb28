// Platform services the game asks for: opening a link and quitting the application.
#pragma once

#include <string>

namespace platform {

class Services {
 public:
  // Asks the platform to open a link. Here the request is logged (it is never run as a command:
  // a desktop build has no store app to hand it to).
  static void OpenLink(const std::string& url);
  // Ends the application after the current frame.
  static void Quit();
};

}  // namespace platform
