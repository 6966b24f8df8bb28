// candy: the game's executable.
#include <cstdio>
#include <string>

#include "app/App.h"
#include "app/Options.h"

// Stops with exit status 2 and the usage on stderr when options cannot be parsed; otherwise
// App::Run supplies the status.
int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!Options::Parse(argc, argv, options, error)) {
    std::fprintf(stderr, "candy: %s\n%s", error.c_str(), Options::Usage());
    return 2;
  }
  return App::Run(options, argv[0]);
}
