// The page's way to the score service: the browser's fetch to the page's own origin, answers
// queued until step 1 of a frame; and the service's player and unanswered results in the
// browser's local storage, where the page's board view finds the player too.
#pragma once

#include "platform/services/HttpTransport.h"

namespace platform {

class WebHttp : public HttpTransport {
 public:
  void Send(const HttpRequest& request, uint64_t ticket) override;
  void TakeAnswers(std::vector<HttpAnswer>& into) override;
  std::string BaseUrl() const override { return ""; }
  // The page's own view (board.js), over the game.
  void OpenBoardView(int level) override;
};

class WebTexts : public KeptTexts {
 public:
  // Under "candy-harvest-" + name in local storage; "" when missing or storage is refused.
  std::string Read(const std::string& name) override;
  bool Write(const std::string& name, const std::string& text) override;
};

}  // namespace platform
