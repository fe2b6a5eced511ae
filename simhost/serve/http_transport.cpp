#include "serve/http_transport.h"

#include <array>
#include <atomic>
#include <iostream>
#include <list>
#include <optional>
#include <stdexcept>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace simhost {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

using RequestParser = http::request_parser<http::string_body>;

void bound(RequestParser &parser, const HttpLimits &limits) {
  parser.header_limit(static_cast<std::uint32_t>(limits.headerBytes));
  parser.body_limit(limits.bodyBytes);
}

HttpRequest fromBeast(const http::request<http::string_body> &in, const std::string &peer) {
  HttpRequest request;
  request.method = std::string(in.method_string());
  std::string target(in.target());
  std::size_t question = target.find('?');
  request.path = target.substr(0, question);
  if (question != std::string::npos)
    request.query = target.substr(question + 1);
  for (const auto &field : in)
    request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  request.body = in.body();
  request.peer = peer;
  return request;
}

http::response<http::string_body> toBeast(HttpResponse &&in, unsigned version, bool keepAlive) {
  http::response<http::string_body> response;
  response.version(version);
  response.result(static_cast<unsigned>(in.status));
  for (auto &[name, value] : in.headers)
    response.set(name, value);
  response.body() = std::move(in.body);
  response.keep_alive(keepAlive);
  response.prepare_payload();
  return response;
}

// What a request that broke a bound or was not HTTP is answered.
HttpResponse readFailure(const beast::error_code &error, const HttpLimits &limits) {
  // A connection's buffer holds the header, and later the trailer, whole:
  // the trailer fills it only when it is longer than the header bound.
  if (error == http::error::header_limit || error == http::error::buffer_overflow)
    return httpError(431, "the request's header lines are longer than " +
                              std::to_string(limits.headerBytes) + " bytes");
  if (error == http::error::body_limit)
    return httpError(413, "the request body is larger than " + std::to_string(limits.bodyBytes) +
                              " bytes");
  return httpError(400, "the request is not HTTP/1.1: " + error.message());
}

// A request that arrived whole may still hold more header lines than allowed
// (the byte bound allows thousands of short ones).
std::optional<HttpResponse> refusal(const http::request<http::string_body> &request,
                                    const HttpLimits &limits) {
  if (static_cast<std::size_t>(std::distance(request.begin(), request.end())) > limits.headerFields)
    return httpError(431, "the request has more than " + std::to_string(limits.headerFields) +
                              " header lines");
  return std::nullopt;
}

// Feeds the bytes to the parser through a buffer of the connection's size,
// as a connection reads them: what the parser has not taken yet (a header,
// a trailer) must fit in it.
beast::error_code feed(RequestParser &parser, std::string_view bytes, std::size_t bufferBytes) {
  beast::error_code error;
  std::string buffered;
  std::size_t next = 0;
  while (!parser.is_done()) {
    std::size_t take = std::min(bufferBytes - buffered.size(), bytes.size() - next);
    buffered.append(bytes.substr(next, take));
    next += take;
    if (buffered.empty()) {
      parser.put_eof(error);
      return error;
    }
    buffered.erase(0, parser.put(asio::buffer(buffered), error));
    if (!error)
      continue;
    if (error != http::error::need_more)
      return error;
    error = {};
    if (next == bytes.size()) {
      parser.put_eof(error);
      return error;
    }
    if (buffered.size() == bufferBytes)
      return http::error::buffer_overflow;
  }
  return error;
}

} // namespace

std::variant<HttpRequest, HttpResponse> readHttpRequest(std::string_view bytes,
                                                        const HttpLimits &limits) {
  RequestParser parser;
  bound(parser, limits);
  parser.eager(true);
  beast::error_code error;
  try {
    error = feed(parser, bytes, limits.headerBytes);
  } catch (const std::exception &e) {
    return httpError(400, std::string("the request is not HTTP/1.1: ") + e.what());
  }
  if (error)
    return readFailure(error, limits);
  if (auto refused = refusal(parser.get(), limits))
    return *refused;
  return fromBeast(parser.get(), "127.0.0.1");
}

class HttpTransport::Impl {
public:
  Impl(const HttpLimits &limits, Handler handler, AtOnce atOnce)
      : limits_(limits), handler_(std::move(handler)), atOnce_(std::move(atOnce)), acceptor_(io_) {}

  int bind(const std::string &address, int port);
  bool boundToLoopback() const {
    beast::error_code error;
    asio::ip::address address = acceptor_.local_endpoint(error).address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
      address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return !error && address.is_loopback();
  }
  bool run();
  bool running() const { return running_; }
  void stop() { io_.stop(); }

private:
  class Connection;
  using Connections = std::list<std::shared_ptr<Connection>>;

  void runGuarded();
  void accept();
  void admit(tcp::socket socket);
  // Closes the connection that has gone longest without progress, among
  // those that can be closed; false when none can.
  bool makeRoom();
  // Counts the connection's answer against the bound of answers held,
  // closing stalled connections to keep within it.
  void hold(const Connection &connection);
  void forget(Connections::iterator place) { connections_.erase(place); }
  HttpResponse answerSafely(const HttpRequest &request) const;

  HttpLimits limits_;
  Handler handler_;
  AtOnce atOnce_;
  asio::io_context io_{1};
  tcp::acceptor acceptor_;
  Connections connections_;   // the oldest first
  std::size_t heldBytes_ = 0; // of the answers connections hold
  std::atomic<bool> running_{false};
  // Declared after io_: requests it never got to hold connections, which
  // are let go while io_ still exists.
  asio::thread_pool worker_{1};
};

// One client's connection: read a request whole within the limits, answer
// it, and again while the client keeps the connection.
class HttpTransport::Impl::Connection : public std::enable_shared_from_this<Connection> {
public:
  // The buffer holds what the parser has yet to take: a header, a chunk's
  // size line or a trailer, each within the header bound.
  Connection(Impl &owner, tcp::socket socket)
      : owner_(owner), stream_(std::move(socket)), buffer_(owner.limits_.headerBytes) {
    beast::error_code error;
    tcp::endpoint remote = stream_.socket().remote_endpoint(error);
    if (!error)
      peer_ = remote.address().to_string();
  }

  void start(Connections::iterator place) {
    place_ = place;
    readRequest();
  }
  // Whether its request is with the worker: it cannot be closed until the
  // answer comes back.
  bool withWorker() const { return withWorker_; }
  // When it last made progress: began waiting for a request, or had a part
  // of its answer taken by the client. A client that stops reading makes
  // none, whatever it has asked for.
  Clock::time_point progressedAt() const { return progressedAt_; }
  // The bytes of the answer it holds until the client has taken them.
  std::size_t held() const { return held_; }
  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }
  // The connection is done: closed, and forgotten (its last operation
  // still holds it until that ends).
  void finish() {
    close();
    letGoOfAnswer();
    if (!forgotten_) {
      forgotten_ = true;
      owner_.forget(place_);
    }
  }

private:
  void readRequest() {
    parser_.emplace();
    bound(*parser_, owner_.limits_);
    progressedAt_ = Clock::now();
    stream_.expires_after(owner_.limits_.requestTime);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       self->onRequest(error);
                     });
  }

  void onRequest(const beast::error_code &error) {
    if (error == http::error::end_of_stream || error == beast::error::timeout ||
        error == asio::error::operation_aborted || error == asio::error::connection_reset ||
        error == asio::error::eof)
      return finish();
    if (error)
      return answer(readFailure(error, owner_.limits_), 11, false);
    http::request<http::string_body> request = parser_->release();
    if (auto refused = refusal(request, owner_.limits_))
      return answer(std::move(*refused), request.version(), false);
    dispatch(fromBeast(request, peer_), request.version(), request.keep_alive());
  }

  // Answers here at once, or hands the request to the worker, whose answer
  // comes back to this thread to be written. The connection reads nothing
  // meanwhile, and is not among those closed to make room.
  void dispatch(HttpRequest &&request, unsigned version, bool keepAlive) {
    if (owner_.atOnce_ && owner_.atOnce_(request))
      return answer(owner_.answerSafely(request), version, keepAlive);
    withWorker_ = true;
    asio::post(owner_.worker_, [self = shared_from_this(), request = std::move(request), version,
                                keepAlive]() mutable {
      HttpResponse response = self->owner_.answerSafely(request);
      // The connection is let go on its own thread only.
      Impl &owner = self->owner_;
      asio::post(owner.io_, [self = std::move(self), response = std::move(response), version,
                             keepAlive]() mutable {
        self->withWorker_ = false;
        self->answer(std::move(response), version, keepAlive);
      });
    });
  }

  // The answer is written a part at a time, so that each part the client
  // takes counts as progress.
  void answer(HttpResponse &&response, unsigned version, bool keepAlive) {
    if (forgotten_)
      return; // closed while the worker answered
    message_.emplace(toBeast(std::move(response), version, keepAlive));
    serializer_.emplace(*message_);
    held_ = message_->body().size();
    owner_.hold(*this);
    progressedAt_ = Clock::now();
    stream_.expires_after(owner_.limits_.answerTime);
    writeSome(keepAlive);
  }

  void writeSome(bool keepAlive) {
    http::async_write_some(
        stream_, *serializer_,
        [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
          self->progressedAt_ = Clock::now();
          if (error)
            return self->finish();
          if (!self->serializer_->is_done())
            return self->writeSome(keepAlive);
          self->letGoOfAnswer();
          if (keepAlive)
            return self->readRequest();
          self->drainThenFinish();
        });
  }

  void letGoOfAnswer() {
    serializer_.reset();
    message_.reset();
    owner_.heldBytes_ -= held_;
    held_ = 0;
  }

  // After refusing a request whose rest the client may still be sending:
  // closing with unread bytes would reset the connection, and the client
  // could lose the answer before reading it. So the answer is followed by
  // the end of sending, and what still arrives is read and dropped for a
  // moment; the connection is the first to go when room is needed.
  void drainThenFinish() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    progressedAt_ = Clock::time_point::min();
    stream_.expires_after(drainTime);
    drain();
  }

  void drain() {
    stream_.async_read_some(asio::buffer(discard_),
                            [self = shared_from_this()](beast::error_code error, std::size_t read) {
                              self->drained_ += read;
                              if (error || self->drained_ > drainBytes)
                                return self->finish();
                              self->drain();
                            });
  }

  static constexpr std::chrono::milliseconds drainTime{2000};
  static constexpr std::size_t drainBytes = 8u << 20;

  Impl &owner_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<RequestParser> parser_;
  std::string peer_;
  Connections::iterator place_;
  bool withWorker_ = false;
  bool forgotten_ = false;
  Clock::time_point progressedAt_;
  std::optional<http::response<http::string_body>> message_;
  std::optional<http::serializer<false, http::string_body>> serializer_;
  std::size_t held_ = 0;
  std::array<char, 16384> discard_;
  std::size_t drained_ = 0;
};

HttpResponse HttpTransport::Impl::answerSafely(const HttpRequest &request) const {
  try {
    return handler_(request);
  } catch (const std::exception &e) {
    return httpError(500, std::string("the request could not be served: ") + e.what());
  }
}

int HttpTransport::Impl::bind(const std::string &address, int port) {
  std::string where = address + ":" + std::to_string(port);
  beast::error_code error;
  tcp::resolver resolver(io_);
  auto endpoints = resolver.resolve(address, std::to_string(port),
                                    tcp::resolver::numeric_service | tcp::resolver::passive, error);
  if (error || endpoints.empty())
    throw std::runtime_error("cannot listen on " + where + ": " +
                             (error ? error.message() : "the address is not usable"));
  tcp::endpoint endpoint = endpoints.begin()->endpoint();
  acceptor_.open(endpoint.protocol(), error);
  if (!error)
    acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error)
    acceptor_.bind(endpoint, error);
  if (!error)
    acceptor_.listen(asio::socket_base::max_listen_connections, error);
  if (error) {
    beast::error_code ignored;
    acceptor_.close(ignored);
    throw std::runtime_error("cannot listen on " + where + ": " + error.message());
  }
  return acceptor_.local_endpoint().port();
}

bool HttpTransport::Impl::run() {
  if (!acceptor_.is_open())
    return false;
  accept();
  running_ = true;
  runGuarded();
  // The request being answered ends; those waiting are not begun.
  worker_.stop();
  worker_.join();
  running_ = false;
  for (auto &connection : connections_)
    connection->close();
  connections_.clear();
  return true;
}

// Nothing a client sends may end the server: an exception from the
// transport is reported and serving goes on (the connection it came from
// is left without progress, so it is the first closed when room is needed).
void HttpTransport::Impl::runGuarded() {
  for (;;) {
    try {
      io_.run();
      return;
    } catch (const std::exception &e) {
      std::cerr << "kova-host serve: a request failed in transport: " << e.what() << std::endl;
    }
  }
}

void HttpTransport::Impl::accept() {
  acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (!error)
      admit(std::move(socket));
    // Out of descriptors or a connection reset before it was taken: the
    // next one may still be served.
    if (acceptor_.is_open())
      accept();
  });
}

void HttpTransport::Impl::admit(tcp::socket socket) {
  if (connections_.size() >= limits_.connections)
    makeRoom();
  if (connections_.size() >= limits_.connections)
    return; // every connection is being answered: this one is closed
  auto connection = std::make_shared<Connection>(*this, std::move(socket));
  connections_.push_back(connection);
  connection->start(std::prev(connections_.end()));
}

bool HttpTransport::Impl::makeRoom() {
  Connection *stalled = nullptr;
  for (auto &connection : connections_)
    if (!connection->withWorker() &&
        (!stalled || connection->progressedAt() < stalled->progressedAt()))
      stalled = connection.get();
  if (stalled)
    stalled->finish();
  return stalled != nullptr;
}

void HttpTransport::Impl::hold(const Connection &connection) {
  while (heldBytes_ + connection.held() > limits_.heldAnswerBytes && heldBytes_ > 0) {
    Connection *stalled = nullptr;
    for (auto &other : connections_)
      if (other.get() != &connection && other->held() > 0 &&
          (!stalled || other->progressedAt() < stalled->progressedAt()))
        stalled = other.get();
    if (!stalled)
      break;
    stalled->finish();
  }
  heldBytes_ += connection.held();
}

HttpTransport::HttpTransport(const HttpLimits &limits, Handler handler, AtOnce atOnce)
    : impl_(std::make_unique<Impl>(limits, std::move(handler), std::move(atOnce))) {}

HttpTransport::~HttpTransport() = default;

int HttpTransport::bind(const std::string &address, int port) {
  return impl_->bind(address, port);
}

bool HttpTransport::boundToLoopback() const {
  return impl_->boundToLoopback();
}

bool HttpTransport::run() {
  return impl_->run();
}

bool HttpTransport::running() const {
  return impl_->running();
}

void HttpTransport::stop() {
  impl_->stop();
}

} // namespace simhost
