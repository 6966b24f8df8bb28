// Link opening and quitting.
#include "platform/services/Services.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Statics.h"

namespace platform {
namespace {
std::vector<std::string> linkRequests;
const bool resetRegistered = Statics::OnReset(&Services::Reset);
}

void Services::OpenLink(const std::string& url) {
  // Recorded before the opener is tried, so a link that fails to open is listed too.
  linkRequests.push_back(url);
  Log::Write("link: open " + url);
  // Null without a current runtime or without an opener; the request then ends as a record and a
  // log line.
  LinkOpener* opener = Runtime::HasCurrent() ? Runtime::Current().GetDevices().links : nullptr;
  std::string error;
  if (opener && !opener->Open(url, error)) Log::Write("link: cannot open \"" + url + "\": " + error);
}

const std::vector<std::string>& Services::LinkRequests() { return linkRequests; }

void Services::Quit() {
  // Without a current runtime there is nothing to stop, and the call does nothing.
  if (Runtime::HasCurrent()) Runtime::Current().RequestQuit();
}

void Services::Reset() { linkRequests.clear(); }

}  // namespace platform
