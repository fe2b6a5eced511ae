// A `kova-host serve` started as a user starts it, in its own process, on a
// free port of a loopback address; stopped (SIGTERM, then SIGKILL) when the
// test ends. Raw connections to it for the attacks, with every wait bounded
// so that a server that hangs fails the test instead of stalling it.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

class LiveServer {
public:
  // Starts `kova-host --plugin kova.p serve ARGUMENTS... --port 0` and waits
  // (at most a minute) for the line naming its address.
  LiveServer(const std::vector<std::string> &arguments, const std::string &address = "127.0.0.1");
  ~LiveServer();
  LiveServer(const LiveServer &) = delete;
  LiveServer &operator=(const LiveServer &) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  const std::string &address() const { return address_; }
  const std::string &startOutput() const { return output_; }
  // The server's resident memory in bytes (VmRSS), 0 once it has gone.
  long residentBytes() const;
  bool alive() const;

private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string address_;
  std::string output_;
};

// A connected socket with receive and send timeouts of `seconds`; -1 when
// the connection is refused. A receive buffer of `receiveBytes` (0: the
// system's) is set before connecting, when it still bounds the window.
int connectTo(const std::string &address, int port, int seconds = 10, int receiveBytes = 0);
// Sends what it can; answers the bytes sent before the peer refused more.
std::size_t sendSome(int socket, const std::string &bytes);
// Reads until the peer closes, `limit` bytes or the socket's timeout.
std::string receiveAll(int socket, std::size_t limit = 1 << 20);
// Whether the peer has closed the connection: a read answers end of file
// (or a reset) within `seconds`.
bool closedByPeer(int socket, int seconds);
// The first line of an answer ("HTTP/1.1 200 OK"), without the line end.
std::string statusLine(const std::string &answer);
// An answer's body: what follows the blank line after its header lines.
std::string bodyOf(const std::string &answer);
// One request (a POST's body sent as JSON) on its own connection, which
// gives up after `seconds`; the whole answer.
std::string exchange(const LiveServer &server, const std::string &method, const std::string &path,
                     const std::string &body = "", int seconds = 60);
