// One io_context on one thread runs every request: resolve, connect, write, read, each under
// the request's own deadline, the answer's size bounded. Nothing here touches the game.
#include "platform/http/HttpWorker.h"

#include "platform/core/Log.h"
#include "platform/services/FolderTexts.h"

#include <mutex>
#include <regex>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace platform {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr size_t kAnswerBodyLimit = 4 * 1024 * 1024;  // a board or a record; anything larger is not ours

struct Address {
  std::string host, port, prefix;
};

bool ParseUrl(const std::string& url, Address& address) {
  static const std::regex form(R"(http://([A-Za-z0-9.\-]+)(?::([0-9]{1,5}))?(/[A-Za-z0-9._~\-/]*)?)");
  std::smatch parts;
  if (!std::regex_match(url, parts, form)) return false;
  address.host = parts[1];
  address.port = parts[2].matched ? parts[2].str() : "80";
  address.prefix = parts[3].matched ? parts[3].str() : "";
  while (!address.prefix.empty() && address.prefix.back() == '/') address.prefix.pop_back();
  // The pattern allows at most five digits, so stoi cannot overflow; 0 and 65536 to 99999 are
  // turned down here.
  return std::stoi(address.port) > 0 && std::stoi(address.port) < 65536;
}

}  // namespace

struct HttpWorker::Inside {
  std::string baseUrl;
  Address address;
  asio::io_context io;
  // Keeps io.run() from returning while no request is pending, which would end the thread before
  // the first Send.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::thread thread;
  // Guards `answers`, which the worker thread fills and TakeAnswers empties from another thread.
  std::mutex answersLock;
  std::vector<HttpAnswer> answers;
  bool usable = false;  // an address this transport can reach; every request fails at once if not

  void Answer(uint64_t ticket, int status, std::string body) {
    std::lock_guard<std::mutex> hold(answersLock);
    answers.push_back({ticket, status, std::move(body)});
  }
};

namespace {

// One request on its own connection, from resolving the host to the last byte of the answer.
class Exchange : public std::enable_shared_from_this<Exchange> {
 public:
  // Runs on the thread that calls Send and copies what it needs, so `request` need not outlive
  // that call. The timeout is cut to whole milliseconds: 2.5 s becomes 2500.
  Exchange(HttpWorker::Inside& inside, const HttpRequest& request, uint64_t ticket)
      : inside_(inside), resolver_(inside.io), stream_(inside.io), ticket_(ticket),
        timeout_(std::chrono::milliseconds(static_cast<int64_t>(request.timeoutSeconds * 1000))) {
    request_.method_string(request.method);
    request_.target(inside.address.prefix + request.path);
    request_.version(11);
    request_.set(http::field::host, inside.address.host + ":" + inside.address.port);
    request_.set(http::field::user_agent, "candy-harvest");
    request_.set(http::field::connection, "close");
    if (!request.bearer.empty()) request_.set(http::field::authorization, "Bearer " + request.bearer);
    if (!request.body.empty() || request.method != "GET") {
      request_.set(http::field::content_type, "application/json");
      request_.body() = request.body;
    }
    // Works out the Content-Length from the body, so it has to come after the body is set.
    request_.prepare_payload();
    // An answer over the limit makes the read fail, so it is reported as status 0.
    parser_.body_limit(kAnswerBodyLimit);
  }

  // The deadline is one absolute moment shared by all the stages, not a fresh allowance for each.
  // The stream's timer does not cover the resolver, hence the check of the clock once the host is
  // resolved.
  void Start() {
    deadline_ = std::chrono::steady_clock::now() + timeout_;
    stream_.expires_at(deadline_);
    // Each handler holds `self`, which keeps the exchange alive between stages; it is freed when
    // the last handler is done. This needs an exchange already owned by a shared_ptr, as Send
    // makes it.
    auto self = shared_from_this();
    resolver_.async_resolve(inside_.address.host, inside_.address.port,
                            [self](beast::error_code error, tcp::resolver::results_type found) {
                              if (error || std::chrono::steady_clock::now() >= self->deadline_) return self->Fail();
                              self->Connect(found);
                            });
  }

 private:
  // Connect, write and read follow one another, each started by the handler before it. Every
  // handler either fails and returns or goes on, so a finished exchange gives one answer for its
  // ticket.
  void Connect(const tcp::resolver::results_type& found) {
    auto self = shared_from_this();
    stream_.async_connect(found, [self](beast::error_code error, const tcp::endpoint&) {
      if (error) return self->Fail();
      http::async_write(self->stream_, self->request_, [self](beast::error_code error, size_t) {
        if (error) return self->Fail();
        http::async_read(self->stream_, self->buffer_, self->parser_, [self](beast::error_code error, size_t) {
          if (error) return self->Fail();
          auto& answer = self->parser_.get();
          // An HTTP error such as 404 comes through here with its own status and body; only a
          // failed exchange becomes 0.
          self->inside_.Answer(self->ticket_, static_cast<int>(answer.result_int()), std::move(answer.body()));
          // The answer is already queued, so an error while closing changes nothing.
          beast::error_code ignored;
          self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        });
      });
    });
  }

  void Fail() { inside_.Answer(ticket_, 0, {}); }

  HttpWorker::Inside& inside_;
  tcp::resolver resolver_;
  beast::tcp_stream stream_;
  uint64_t ticket_;
  std::chrono::steady_clock::duration timeout_;
  std::chrono::steady_clock::time_point deadline_;
  http::request<http::string_body> request_;
  http::response_parser<http::string_body> parser_;
  beast::flat_buffer buffer_;
};

}  // namespace

HttpWorker::HttpWorker(const std::string& baseUrl) : inside_(std::make_unique<Inside>()) {
  inside_->baseUrl = baseUrl;
  while (!inside_->baseUrl.empty() && inside_->baseUrl.back() == '/') inside_->baseUrl.pop_back();
  inside_->usable = ParseUrl(inside_->baseUrl, inside_->address);
  if (!inside_->usable) Log::Write("score service: this build speaks plain http only, not " + inside_->baseUrl);
  // Started last, once the address is settled, because the thread shares `inside_` from here on.
  // It starts for an unusable address too, so the destructor can always join it.
  inside_->thread = std::thread([inside = inside_.get()] { inside->io.run(); });
}

// stop() makes run() return even with requests pending, and the join must come before `inside_` is
// freed, since running handlers use it by reference.
HttpWorker::~HttpWorker() {
  inside_->work.reset();
  inside_->io.stop();
  inside_->thread.join();
}

// With an unusable address the failure is queued at once on the calling thread. Otherwise posting
// moves Start, and all the network work after it, to the worker thread.
void HttpWorker::Send(const HttpRequest& request, uint64_t ticket) {
  if (!inside_->usable) return inside_->Answer(ticket, 0, {});
  auto exchange = std::make_shared<Exchange>(*inside_, request, ticket);
  asio::post(inside_->io, [exchange] { exchange->Start(); });
}

// Appends to `into` without clearing it. Answers come in the order they finished, not the order
// sent, so the ticket is what matches them to requests.
void HttpWorker::TakeAnswers(std::vector<HttpAnswer>& into) {
  std::lock_guard<std::mutex> hold(inside_->answersLock);
  for (HttpAnswer& answer : inside_->answers) into.push_back(std::move(answer));
  inside_->answers.clear();
}

std::string HttpWorker::BaseUrl() const { return inside_->baseUrl; }

std::unique_ptr<HttpTransport> MakeScoreTransport(const std::string& url) { return std::make_unique<HttpWorker>(url); }

std::unique_ptr<KeptTexts> MakeKeptTexts(const std::filesystem::path& folder) {
  if (folder.empty()) return std::make_unique<MemoryTexts>();
  return std::make_unique<FolderTexts>(folder);
}

}  // namespace platform
