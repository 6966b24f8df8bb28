// fetch and local storage for the score service's client, through small pieces of JavaScript.
#include "platform/web/WebScoreService.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/services/ScoreService.h"

namespace platform {
namespace {

std::vector<HttpAnswer>& Arrived() {
  static std::vector<HttpAnswer> arrived;
  return arrived;
}

// The answer comes back through candy_http_answer; a request with no answer by its time-out,
// or none at all (offline), answers with status 0.
EM_JS(void, FetchForGame, (double ticket, const char* methodText, const char* pathText, const char* bodyText,
                           const char* bearerText, double timeoutMs), {
  const method = UTF8ToString(methodText);
  const headers = { 'Content-Type': 'application/json' };
  const bearer = UTF8ToString(bearerText);
  if (bearer) headers['Authorization'] = 'Bearer ' + bearer;
  const abort = new AbortController();
  const timer = setTimeout(function () { abort.abort(); }, timeoutMs);
  const answer = function (status, text) {
    clearTimeout(timer);
    ccall('candy_http_answer', null, ['number', 'number', 'string'], [ticket, status, text]);
  };
  fetch(UTF8ToString(pathText), { method: method, headers: headers, signal: abort.signal, cache: 'no-store',
                                  credentials: 'omit', body: method === 'GET' ? undefined : UTF8ToString(bodyText) })
    .then(function (response) { return response.text().then(function (text) { answer(response.status, text); }); })
    .catch(function () { answer(0, ''); });
});

EM_JS(char*, ReadKept, (const char* name), {
  let kept = null;
  try { kept = localStorage.getItem('candy-harvest-' + UTF8ToString(name)); } catch (error) {}
  return kept === null ? 0 : stringToNewUTF8(kept);
});

EM_JS(int, WriteKept, (const char* name, const char* text), {
  try {
    localStorage.setItem('candy-harvest-' + UTF8ToString(name), UTF8ToString(text));
    return 1;
  } catch (error) {
    console.warn('candy: not kept in local storage', error);
    return 0;
  }
});

}  // namespace

void WebHttp::Send(const HttpRequest& request, uint64_t ticket) {
  FetchForGame(static_cast<double>(ticket), request.method.c_str(), request.path.c_str(), request.body.c_str(),
               request.bearer.c_str(), request.timeoutSeconds * 1000);
}

void WebHttp::TakeAnswers(std::vector<HttpAnswer>& into) {
  for (HttpAnswer& answer : Arrived()) into.push_back(std::move(answer));
  Arrived().clear();
}

std::string WebTexts::Read(const std::string& name) {
  char* text = ReadKept(name.c_str());
  if (!text) return {};
  std::string kept(text);
  std::free(text);
  return kept;
}

bool WebTexts::Write(const std::string& name, const std::string& text) { return WriteKept(name.c_str(), text.c_str()) != 0; }

void WebHttp::OpenBoardView(int level) {
  EM_ASM({ if (window.candyBoard) window.candyBoard.open($0); }, level);
}

// The page's requests go to the origin it came from, whatever address it was given.
std::unique_ptr<HttpTransport> MakeScoreTransport(const std::string&) { return std::make_unique<WebHttp>(); }

std::unique_ptr<KeptTexts> MakeKeptTexts(const std::filesystem::path&) { return std::make_unique<WebTexts>(); }

}  // namespace platform

extern "C" {

// fetch's answer to request `ticket` (status 0: none came).
EMSCRIPTEN_KEEPALIVE void candy_http_answer(double ticket, int status, const char* body) {
  platform::Arrived().push_back({static_cast<uint64_t>(ticket), status, body ? body : ""});
}

// The board view's "Play" on today's round.
EMSCRIPTEN_KEEPALIVE void candy_play_today(int level) { platform::ScoreService::PlayToday(level); }

}  // extern "C"
