// Link opening and quitting.
#include "platform/Services.h"

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace platform {
namespace {
std::vector<std::string>& opened() {
  static std::vector<std::string> links;
  return links;
}
}  // namespace

void Services::OpenLink(const std::string& url) {
  opened().push_back(url);
  Log::Write("link: open " + url);
}

const std::vector<std::string>& Services::OpenedLinks() { return opened(); }

void Services::Quit() {
  if (Runtime::HasCurrent()) Runtime::Current().RequestQuit();
}

}  // namespace platform
