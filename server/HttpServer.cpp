// One session per connection, each a chain of asynchronous reads and writes on the
// connection's strand; an answer that waits on a replay is posted back to that strand.
#include "server/HttpServer.h"

// Boost 1.74's Asio uses std::exchange without including <utility> under C++20.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast.hpp>

#include <atomic>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "server/Api.h"
#include "server/StaticSite.h"

namespace scoreboard {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

// Shared by reference between the listener and the sessions, so it must outlive them; it owns
// neither the API nor the site. A null site means that paths outside /api/ are answered with 404.
struct HttpServer::State {
  HttpSettings settings;
  Api& api;
  const StaticSite* site;
  net::io_context io;
  // Atomic because sessions begin and end on different threads of the pool.
  std::atomic<size_t> connections{0};
  // io reads the member settings, not the moved-from parameter, so settings must stay declared
  // before it.
  State(HttpSettings s, Api& a, const StaticSite* f) : settings(std::move(s)), api(a), site(f), io(settings.threads) {}
};

namespace {

using Response = http::response<http::string_body>;

// prepare_payload derives Content-Length from the body, so it must come after the body is set. The
// version is HTTP's as one number, 11 for HTTP/1.1.
Response JsonResponse(int status, std::string body, unsigned version, bool keepAlive) {
  Response response{static_cast<http::status>(status), version};
  response.set(http::field::server, "candy-board");
  response.set(http::field::content_type, "application/json");
  response.set(http::field::cache_control, "no-store");
  response.body() = std::move(body);
  response.keep_alive(keepAlive);
  response.prepare_payload();
  return response;
}

// Handles one request at a time: Read, OnRead, then CallApi or ServeFile, Send, OnWrite, and back
// to Read or on to Close. Each pending step holds a shared_ptr to the session, so it is destroyed,
// and its connection uncounted, once no step is left.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, HttpServer::State& state) : stream_(std::move(socket)), state_(state) {
    beast::error_code ignored;
    // Read once here and used for the limits by address. The overload with an error code doesn't
    // throw if the peer has already gone.
    address_ = stream_.socket().remote_endpoint(ignored).address().to_string();
    ++state_.connections;
  }
  ~Session() { --state_.connections; }

  // The listener calls this from its own strand; dispatch moves the first read to the
  // connection's. It can't be done in the constructor, where shared_from_this has no owner yet.
  void Start() { net::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::Read, shared_from_this())); }

 private:
  void Read() {
    // A parser reads one message only, so each request gets a new one.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(state_.settings.maxHeaderBytes));
    parser_->body_limit(state_.settings.maxBodyBytes);
    // One deadline for the whole request, including the idle wait for the next one on a kept
    // connection.
    stream_.expires_after(state_.settings.requestTimeout);
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::OnRead, shared_from_this()));
  }

  void OnRead(beast::error_code error, std::size_t) {
    // The peer has gone or fallen silent, so there is nobody to answer.
    if (error == http::error::end_of_stream || error == beast::error::timeout || error == net::error::connection_reset ||
        error == net::error::eof)
      return Close();
    // After a failed read the end of the request isn't known, so this answer and the two below
    // close the connection.
    if (error == http::error::body_limit)
      return Send(JsonResponse(413, R"({"error":"the body is larger than the service takes"})", 11, false));
    if (error == http::error::header_limit)
      return Send(JsonResponse(431, R"({"error":"the request's headers are too large"})", 11, false));
    if (error) return Send(JsonResponse(400, R"({"error":"not an HTTP request the service understands"})", 11, false));

    auto request = parser_->release();
    std::string target(request.target());
    if (target.rfind("/api/", 0) == 0) return CallApi(std::move(request));
    ServeFile(request);
  }

  void CallApi(http::request<http::string_body> request) {
    ApiRequest call;
    call.method = std::string(request.method_string());
    call.target = std::string(request.target());
    call.body = std::move(request.body());
    call.authorization = std::string(request[http::field::authorization]);
    call.address = address_;
    unsigned version = request.version();
    bool keepAlive = request.keep_alive();
    auto self = shared_from_this();
    // The answer may come from the verifier's thread, and the stream may be used only on its
    // strand, hence the dispatch. self keeps the session alive meanwhile, as no read or write is
    // pending.
    state_.api.Handle(call, [self, version, keepAlive](ApiAnswer answer) {
      net::dispatch(self->stream_.get_executor(), [self, version, keepAlive, answer = std::move(answer)]() mutable {
        Response response = JsonResponse(answer.status, std::move(answer.body), version, keepAlive);
        for (const auto& [name, value] : answer.headers) response.set(name, value);
        self->Send(std::move(response));
      });
    });
  }

  void ServeFile(const http::request<http::string_body>& request) {
    bool head = request.method() == http::verb::head;
    if (!state_.site || (request.method() != http::verb::get && !head))
      return Send(JsonResponse(404, R"({"error":"no such call"})", request.version(), request.keep_alive()));
    std::string path(request.target());
    path = path.substr(0, path.find_first_of("?#"));
    SiteFile file = state_.site->Get(path, std::string(request[http::field::accept_encoding]),
                                     std::string(request[http::field::if_none_match]));
    Response response{static_cast<http::status>(file.status), request.version()};
    response.set(http::field::server, "candy-board");
    response.set(http::field::content_type, file.type);
    if (!file.etag.empty()) response.set(http::field::etag, file.etag);
    if (!file.encoding.empty()) response.set(http::field::content_encoding, file.encoding);
    // Always asked again: the page's service worker keeps the offline copy, not the HTTP cache.
    response.set(http::field::cache_control, "no-cache");
    // The body's encoding depends on that request header, so a cache must keep the variants apart.
    response.set(http::field::vary, "Accept-Encoding");
    size_t size = file.body.size();
    if (!head) response.body() = std::move(file.body);
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    // A HEAD answer has no body, and prepare_payload has counted it as empty. The size taken
    // before is set last, so that the header tells what a GET would send.
    if (head) response.content_length(size);
    Send(std::move(response));
  }

  void Send(Response response) {
    // async_write only refers to the message, so the session holds it until OnWrite.
    response_ = std::make_shared<Response>(std::move(response));
    // The deadline set in Read is a fixed moment; without a new one the time spent on a replay
    // would count against this write.
    stream_.expires_after(state_.settings.requestTimeout);
    http::async_write(stream_, *response_, beast::bind_front_handler(&Session::OnWrite, shared_from_this()));
  }

  void OnWrite(beast::error_code error, std::size_t) {
    // Must be read before the reset below frees the response.
    bool keepAlive = response_->keep_alive();
    response_.reset();
    if (error || !keepAlive) return Close();
    Read();
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  HttpServer::State& state_;
  // Kept across requests, as a read may already have taken in the start of the next one.
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<Response> response_;
  std::string address_;
};

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  // These calls throw on failure, so a port in use ends Run before it announces anything.
  // reuse_address must be set before bind to have effect.
  Listener(HttpServer::State& state, tcp::endpoint at) : state_(state), acceptor_(net::make_strand(state.io)) {
    acceptor_.open(at.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    acceptor_.bind(at);
    acceptor_.listen(net::socket_base::max_listen_connections);
  }
  // Asks the socket rather than the settings, since port 0 lets the system choose.
  uint16_t Port() const { return acceptor_.local_endpoint().port(); }
  void Accept() {
    // Each connection gets its own strand, so its handlers never overlap although several threads
    // run io.
    acceptor_.async_accept(net::make_strand(state_.io), beast::bind_front_handler(&Listener::OnAccept, shared_from_this()));
  }

 private:
  void OnAccept(beast::error_code error, tcp::socket socket) {
    if (!error) {
      // Accepts follow one another and the Session constructor raises the count, so no two of them
      // pass this test on the same last place.
      if (state_.connections.load() < state_.settings.maxConnections) {
        socket.set_option(tcp::no_delay(true));
        std::make_shared<Session>(std::move(socket), state_)->Start();
      }  // else: dropped at once; the listen backlog holds the rest
    }
    // Reached after an error too, so one failed accept doesn't end the listening.
    Accept();
  }

  HttpServer::State& state_;
  tcp::acceptor acceptor_;
};

}  // namespace

HttpServer::HttpServer(HttpSettings settings, Api& api, const StaticSite* site)
    : state_(std::make_unique<State>(std::move(settings), api, site)) {}

// Defined here because unique_ptr needs the complete State to delete it.
HttpServer::~HttpServer() = default;

// Blocks until SIGINT or SIGTERM. The first accept is queued before io runs, since run returns at
// once when it has no work.
void HttpServer::Run() {
  tcp::endpoint at{net::ip::make_address(state_->settings.host), state_->settings.port};
  auto listener = std::make_shared<Listener>(*state_, at);
  std::cout << "candy-board listening on http://" << state_->settings.host << ":" << listener->Port() << "/" << std::endl;
  listener->Accept();
  net::signal_set signals(state_->io, SIGINT, SIGTERM);
  // Makes run return in every thread without waiting for open connections to finish.
  signals.async_wait([this](beast::error_code, int) { state_->io.stop(); });
  std::vector<std::thread> threads;
  // Counts from 1 because the calling thread runs io as well: a setting of 4 starts 3 more.
  for (int t = 1; t < state_->settings.threads; ++t) threads.emplace_back([this] { state_->io.run(); });
  state_->io.run();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace scoreboard
