// How requests reach kova-host serve.
#include "serve/http_transport.h"

#include <array>
#include <atomic>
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
  if (error == http::error::header_limit)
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

} // namespace

std::variant<HttpRequest, HttpResponse> readHttpRequest(std::string_view bytes,
                                                        const HttpLimits &limits) {
  RequestParser parser;
  bound(parser, limits);
  parser.eager(true);
  beast::error_code error;
  asio::const_buffer rest(bytes.data(), bytes.size());
  while (!error && !parser.is_done() && rest.size() > 0)
    rest += parser.put(rest, error);
  if (!error && !parser.is_done())
    parser.put_eof(error);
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

  void accept();
  void admit(tcp::socket socket);
  void makeRoom();
  void forget(Connections::iterator place) { connections_.erase(place); }
  HttpResponse answerSafely(const HttpRequest &request) const;

  HttpLimits limits_;
  Handler handler_;
  AtOnce atOnce_;
  asio::io_context io_{1};
  tcp::acceptor acceptor_;
  Connections connections_; // the oldest first
  std::atomic<bool> running_{false};
  // Declared after io_: requests it never got to hold connections, which
  // are let go while io_ still exists.
  asio::thread_pool worker_{1};
};

// One client's connection: read a request whole within the limits, answer
// it, and again while the client keeps the connection.
class HttpTransport::Impl::Connection : public std::enable_shared_from_this<Connection> {
public:
  Connection(Impl &owner, tcp::socket socket) : owner_(owner), stream_(std::move(socket)) {
    beast::error_code error;
    tcp::endpoint remote = stream_.socket().remote_endpoint(error);
    if (!error)
      peer_ = remote.address().to_string();
  }

  void start(Connections::iterator place) {
    place_ = place;
    readRequest();
  }
  // Whether it waits for a request, rather than answering one.
  bool waiting() const { return waiting_; }
  Clock::time_point waitingSince() const { return waitingSince_; }
  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }
  // The connection is done: closed, and forgotten (its last operation
  // still holds it until that ends).
  void finish() {
    close();
    if (!forgotten_) {
      forgotten_ = true;
      owner_.forget(place_);
    }
  }

private:
  void readRequest() {
    parser_.emplace();
    bound(*parser_, owner_.limits_);
    waiting_ = true;
    waitingSince_ = Clock::now();
    stream_.expires_after(owner_.limits_.requestTime);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       self->onRequest(error);
                     });
  }

  void onRequest(const beast::error_code &error) {
    waiting_ = false;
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
    asio::post(owner_.worker_, [self = shared_from_this(), request = std::move(request), version,
                                keepAlive]() mutable {
      HttpResponse response = self->owner_.answerSafely(request);
      // The connection is let go on its own thread only.
      Impl &owner = self->owner_;
      asio::post(owner.io_,
                 [self = std::move(self), response = std::move(response), version,
                  keepAlive]() mutable { self->answer(std::move(response), version, keepAlive); });
    });
  }

  void answer(HttpResponse &&response, unsigned version, bool keepAlive) {
    auto message = std::make_shared<http::response<http::string_body>>(
        toBeast(std::move(response), version, keepAlive));
    stream_.expires_after(owner_.limits_.answerTime);
    http::async_write(
        stream_, *message,
        [self = shared_from_this(), message, keepAlive](beast::error_code error, std::size_t) {
          if (error)
            return self->finish();
          if (keepAlive)
            return self->readRequest();
          self->drainThenFinish();
        });
  }

  // After refusing a request whose rest the client may still be sending:
  // closing with unread bytes would reset the connection, and the client
  // could lose the answer before reading it. So the answer is followed by
  // the end of sending, and what still arrives is read and dropped for a
  // moment; the connection is the first to go when room is needed.
  void drainThenFinish() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    waiting_ = true;
    waitingSince_ = Clock::time_point::min();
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
  bool waiting_ = false;
  bool forgotten_ = false;
  Clock::time_point waitingSince_;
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
  io_.run();
  // The request being answered ends; those waiting are not begun.
  worker_.stop();
  worker_.join();
  running_ = false;
  for (auto &connection : connections_)
    connection->close();
  connections_.clear();
  return true;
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

void HttpTransport::Impl::makeRoom() {
  Connection *longest = nullptr;
  for (auto &connection : connections_)
    if (connection->waiting() && (!longest || connection->waitingSince() < longest->waitingSince()))
      longest = connection.get();
  if (longest)
    longest->finish();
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
