// How requests reach kova-host serve: HTTP/1.1 over TCP, every connection
// served by one thread that waits on all of them at once, so that a client
// who is slow to send or to read holds up no one else. Everything a client
// controls is bounded (see HttpLimits); a request that passes the bounds is
// handed whole to one function, which answers it.
//
// That function runs for most requests on one worker thread, one request
// after another, so that a long answer (a plug-in call waiting for the
// user's answer to a dialog) holds up no connection's reading or writing.
// The requests the caller marks as answered at once run on the connections'
// thread instead, beside the one the worker is answering: the answer a
// waiting call needs arrives that way. The two threads share only the
// request, handed over whole, and the answer, handed back whole.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "serve/http_exchange.h"

namespace simhost {

struct HttpLimits {
  std::size_t headerBytes = 16 * 1024; // the request line and all header lines
  std::size_t headerFields = 100;
  std::size_t bodyBytes = 1 << 20; // however it is sent, chunked too
  // From the moment the server waits for a request (on a new connection or
  // after the last answer) until the request has arrived whole.
  std::chrono::milliseconds requestTime{10000};
  // For sending one answer to a client who reads it.
  std::chrono::milliseconds answerTime{60000};
  // Connections held at once. When a new one arrives at the limit, the one
  // that has gone longest without progress (waiting for a request, or for
  // its client to take a part of its answer) is closed to make room; only
  // one whose request the worker is answering is never closed.
  std::size_t connections = 64;
  // The answers connections hold until their clients have taken them, all
  // together; past it the answers of the connections that have gone longest
  // without progress are dropped with their connections.
  std::size_t heldAnswerBytes = std::size_t(256) << 20;
};

class HttpTransport {
public:
  using Handler = std::function<HttpResponse(const HttpRequest &)>;
  // Whether a request is answered at once on the connections' thread; it
  // must be quick and never wait for the worker. None: every request in turn.
  using AtOnce = std::function<bool(const HttpRequest &)>;

  HttpTransport(const HttpLimits &limits, Handler handler, AtOnce atOnce = {});
  ~HttpTransport();

  // Binds the address (a name or a numeric address); returns the port. Throws
  // std::runtime_error with the system's reason.
  int bind(const std::string &address, int port);
  // Whether the bound address is one of the loopback's.
  bool boundToLoopback() const;
  // Serves on the calling thread until stop(); false when it cannot run.
  bool run();
  bool running() const;
  // From any thread; a stop() before run() makes run() return at once.
  void stop();

private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Reads one request from `bytes` as a connection reads it, with the same
// bounds: the request, or the answer refusing it.
std::variant<HttpRequest, HttpResponse> readHttpRequest(std::string_view bytes,
                                                        const HttpLimits &limits);

} // namespace simhost
