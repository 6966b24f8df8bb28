// Link opening and quitting.
#include "platform/Services.h"

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace platform {
void Services::OpenLink(const std::string& url) { Log::Write("link: open " + url); }

void Services::Quit() {
  if (Runtime::HasCurrent()) Runtime::Current().RequestQuit();
}

}  // namespace platform
