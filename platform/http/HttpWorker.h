// The desktop's way to the score service: plain HTTP/1.1 on a worker thread of its own
// (Boost.Beast), so that the frame thread never waits on the network. Answers wait in a
// queue until step 1 of a frame takes them.
#pragma once

#include <memory>
#include <string>

#include "platform/services/HttpTransport.h"

namespace platform {

class HttpWorker : public HttpTransport {
 public:
  // `baseUrl`: "http://HOST[:PORT][/PREFIX]" as the command line checked it (plain HTTP; a
  // path is kept as a prefix of every request's). The thread starts here.
  explicit HttpWorker(const std::string& baseUrl);
  // Stops the thread; requests still running are dropped unanswered.
  ~HttpWorker() override;

  void Send(const HttpRequest& request, uint64_t ticket) override;
  void TakeAnswers(std::vector<HttpAnswer>& into) override;
  std::string BaseUrl() const override;

  struct Inside;  // the thread and what it shares with the frame thread

 private:
  std::unique_ptr<Inside> inside_;
};

}  // namespace platform
