// The service's HTTP side on Boost.Beast: asynchronous connections on a few threads (none per
// idle connection), keep-alive, bounded headers and bodies, a time-out on every read and
// write; /api/ goes to the API, everything else to the site folder when there is one.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace scoreboard {

class Api;
class StaticSite;

struct HttpSettings {
  std::string host = "127.0.0.1";
  uint16_t port = 8080;              // 0: any free port (printed at start)
  size_t maxHeaderBytes = 8 * 1024;
  size_t maxBodyBytes = 256 * 1024;
  std::chrono::seconds requestTimeout{15};  // a whole request (or an idle keep-alive) and each answer
  int threads = 4;
  size_t maxConnections = 20000;
};

class HttpServer {
 public:
  HttpServer(HttpSettings settings, Api& api, const StaticSite* site);
  ~HttpServer();
  // Binds and prints "candy-board listening on http://HOST:PORT/"; serves until SIGINT or SIGTERM.
  void Run();

  struct State;  // the connections' shared state (HttpServer.cpp)

 private:
  std::unique_ptr<State> state_;
};

}  // namespace scoreboard
