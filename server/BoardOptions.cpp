// Options of candy-board and their checks.
#include "server/BoardOptions.h"

#include <stdexcept>

namespace scoreboard {

namespace {

// Accepts text only if stoi used all of it: "80x" stops after 2 of 3 characters and is refused. A
// text that is no number or overflows int leaves used at 0, which differs from its size; an empty
// text needs its own test, since there 0 equals 0.
int WholeNumber(const std::string& option, const std::string& text, int smallest, int largest) {
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty() || value < smallest || value > largest)
    throw std::invalid_argument(option + " takes a whole number from " + std::to_string(smallest) + " to " +
                                std::to_string(largest) + ", not \"" + text + "\"");
  return value;
}

}  // namespace

// The defaults named in this text repeat the initial values in BoardOptions.h and must change with
// them.
const char* BoardOptions::Usage() {
  return "usage: candy-board [--listen HOST:PORT] [--site DIR] [--store sqlite:PATH | --store redis://HOST:PORT[,HOST:PORT...]]\n"
         "                   [--assets DIR] [--workers N] [--threads N] [--reports-per-minute N] [--round-minutes N]\n"
         "  --listen HOST:PORT        where to serve (default 127.0.0.1:8080; port 0 takes a free one, printed at start)\n"
         "  --site DIR                also serve the game's page from DIR (the built site)\n"
         "  --store sqlite:PATH       one machine: an SQLite file (default sqlite:candy-board.sqlite)\n"
         "  --store redis://H:P,...   many service processes: one Redis server or the nodes of a Redis Cluster\n"
         "  --assets DIR              the game's assets, for replaying rounds (default: assets/ beside the program)\n"
         "  --workers N               replay worker processes (default: one per core)\n"
         "  --threads N               HTTP threads (default: two per core, at most 32)\n"
         "  --reports-per-minute N    reports a player may send in a minute (default 10; an address six times as many)\n"
         "  --round-minutes N         how long an issued round takes its result (default 30)\n";
}

// Starts from the struct's defaults and goes left to right, so a repeated option takes its last
// value. --help doesn't end the loop: a wrong option after it still throws.
BoardOptions BoardOptions::Parse(const std::vector<std::string>& arguments) {
  BoardOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Moves i onto the value, so the loop goes on with the argument after it. option stays bound
    // to the earlier element and still names the right option in messages.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw std::invalid_argument(option + " needs a value");
      return arguments[++i];
    };
    if (option == "--listen") {
      const std::string& text = value();
      // The last colon divides host from port, so an IPv6 host can hold colons: "::1:8080" gives
      // "::1" and 8080. A leading colon alone, as in ":8080", is refused for want of a host.
      size_t colon = text.rfind(':');
      if (colon == std::string::npos || colon == 0) throw std::invalid_argument("--listen takes HOST:PORT, not \"" + text + "\"");
      options.listenHost = text.substr(0, colon);
      options.listenPort = WholeNumber("--listen", text.substr(colon + 1), 0, 65535);
    } else if (option == "--site") {
      options.site = value();
    } else if (option == "--store") {
      options.store = value();
      if (options.store.rfind("sqlite:", 0) != 0 && options.store.rfind("redis://", 0) != 0)
        throw std::invalid_argument("--store takes sqlite:PATH or redis://HOST:PORT[,HOST:PORT...], not \"" + options.store + "\"");
    } else if (option == "--assets") {
      options.assets = value();
    } else if (option == "--workers") {
      // The smallest value is 1, so 0, meaning one per core, is had only by leaving the option
      // out. The same goes for --threads.
      options.workers = WholeNumber(option, value(), 1, 1024);
    } else if (option == "--threads") {
      options.threads = WholeNumber(option, value(), 1, 256);
    } else if (option == "--reports-per-minute") {
      options.reportsPerMinute = WholeNumber(option, value(), 1, 1000000);
    } else if (option == "--round-minutes") {
      options.roundMinutes = WholeNumber(option, value(), 1, 24 * 60);
    } else if (option == "--replay-worker") {
      // Takes no value and is left out of Usage, as the program's own processes use it.
      options.replayWorker = true;
    } else if (option == "--help") {
      options.help = true;
    } else {
      throw std::invalid_argument("unknown option " + option);
    }
  }
  return options;
}

}  // namespace scoreboard
