// How the game reaches the score service: requests go out at once and their answers come back
// later, on the main thread, in step 1 of a frame. The device provides the transport (a worker
// thread on the desktop, the browser's fetch on the page); the game never waits on the network.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct HttpRequest {
  std::string method;         // "GET", "POST", "PUT"
  std::string path;           // "/api/v1/players", joined to the service's address by the transport
  std::string body;           // JSON text, or empty
  std::string bearer;         // the player's secret for "Authorization: Bearer", or empty
  double timeoutSeconds = 10; // no answer by then: status 0
};

struct HttpAnswer {
  uint64_t ticket = 0;  // the number Send gave the request
  int status = 0;       // the HTTP status; 0 when no answer came (refused, timed out, bad address)
  std::string body;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Main thread, any time: sends `request` and returns at once; `ticket` comes back with its answer.
  virtual void Send(const HttpRequest& request, uint64_t ticket) = 0;
  // Step 1 (main thread): moves the answers that have arrived since the last call into `into`.
  virtual void TakeAnswers(std::vector<HttpAnswer>& into) = 0;
  // The service's address as a browser would open it ("http://127.0.0.1:8080"; "" on the page:
  // its own origin).
  virtual std::string BaseUrl() const = 0;
  // After a report the service took: shows the platform's board view, `level`'s board beside
  // the best-level one. By default the service's own board page, through the link opener; a
  // page lays the view over the game instead.
  virtual void OpenBoardView(int level);
};

// Where the service's player and the results not yet answered are kept, beside the progress:
// small named texts (files beside the store on the desktop, local storage on the page).
class KeptTexts {
 public:
  virtual ~KeptTexts() = default;
  // The text kept under `name`, or "" when there is none.
  virtual std::string Read(const std::string& name) = 0;
  // Keeps `text` under `name` at once, replacing what was there; false when it could not.
  virtual bool Write(const std::string& name, const std::string& text) = 0;
};

// Kept for the run only (headless runs with no data folder, tests).
class MemoryTexts : public KeptTexts {
 public:
  std::string Read(const std::string& name) override;
  bool Write(const std::string& name, const std::string& text) override;

 private:
  std::vector<std::pair<std::string, std::string>> texts_;
};

// The transport of this build's device library to the service at `url` (platform/http on the
// desktop; platform/web on the page, whose requests go to its own origin).
std::unique_ptr<HttpTransport> MakeScoreTransport(const std::string& url);
// Where this build keeps the service's texts: files in `folder` (memory only when it is empty)
// on the desktop, the browser's local storage on the page.
std::unique_ptr<KeptTexts> MakeKeptTexts(const std::filesystem::path& folder);

}  // namespace platform
