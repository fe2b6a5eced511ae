/*
 * Runs the server under test as a child process and talks to it over plain sockets. The
 * constructor forks and executes the host with its output on a pipe, and reads that pipe until the
 * served address gives the port; from then on a detached thread drains it. Requests go through
 * exchange, which connects, sends the text and reads until the peer closes, while statusLine and
 * bodyOf cut up the answer. The destructor ends and reaps the child.
 */
#include "live_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "test_paths.h"

namespace {

// The port of "served at http://ADDRESS:PORT/" once that much has come, else 0.
// Read by hand: GCC 12 warns inside std::regex under the sanitizers.
int portIn(const std::string &output) {
  const std::string lead = "served at http://";
  std::size_t start = output.find(lead);
  if (start == std::string::npos)
    return 0;
  start += lead.size();
  std::size_t end = output.find('/', start);
  std::size_t colon = end == std::string::npos ? end : output.rfind(':', end);
  // Without a port, rfind lands on the colon of "http:", which lies before start and is refused
  // here.
  if (colon == std::string::npos || colon < start || colon + 1 == end)
    return 0;
  std::string digits = output.substr(colon + 1, end - colon - 1);
  if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  return std::stoi(digits);
}

// Reads the child's output until it names the port or a minute has passed.
int readPort(int fd, std::string &output) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd wait{fd, POLLIN, 0};
    if (::poll(&wait, 1, 1000) <= 0)
      continue;
    char buffer[512];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    // End of file comes as soon as the child exits, as after a failed execv, so the minute is not
    // waited out.
    if (got <= 0)
      return 0;
    output.append(buffer, std::size_t(got));
    if (int port = portIn(output))
      return port;
  }
  return 0;
}

} // namespace

LiveServer::LiveServer(const std::vector<std::string> &arguments, const std::string &address)
    : address_(address) {
  std::vector<std::string> words = {testing_paths::hostPath(), "--plugin",
                                    testing_paths::pluginPath(), "serve"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  for (const char *more : {"--port", "0", "--bind"})
    words.push_back(more);
  words.push_back(address);
  // These pointers lead into the strings of words, which must not change or grow from here until
  // execv.
  std::vector<char *> argv;
  for (std::string &word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  int out[2];
  // pid_ stays -1 and port_ 0, so started() is false and the destructor has nothing to stop.
  if (::pipe(out) != 0)
    return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::close(out[1]);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  port_ = pid_ > 0 ? readPort(out[0], output_) : 0;
  // The server's later output is not read: a full pipe would block it, so
  // the reading end goes to a thread that drops it.
  std::thread([fd = out[0]] {
    char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
    ::close(fd);
  }).detach();
}

LiveServer::~LiveServer() {
  if (pid_ <= 0)
    return;
  ::kill(pid_, SIGTERM);
  // Up to 100 waits of 50 ms give the server about five seconds to stop by itself before SIGKILL.
  for (int wait = 0; wait < 100; ++wait) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

long LiveServer::residentBytes() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  // A line "VmRSS: 5120 kB" gives 5120 * 1024 = 5242880; stol skips the blanks and stops before
  // the unit.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0)
      return std::stol(line.substr(6)) * 1024;
  return 0;
}

bool LiveServer::alive() const {
  return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0;
}

int connectTo(const std::string &address, int port, int seconds, int receiveBytes) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (receiveBytes > 0)
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof receiveBytes);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(std::uint16_t(port));
  ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
  // On Linux the send timeout also bounds connect, so it is set first.
  timeval timeout{seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::size_t sendSome(int socket, const std::string &bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
    // the test process.
    ssize_t put = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (put <= 0)
      break;
    sent += std::size_t(put);
  }
  return sent;
}

std::string receiveAll(int socket, std::size_t limit) {
  std::string text;
  char buffer[65536];
  while (text.size() < limit) {
    ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
    if (got <= 0)
      break;
    text.append(buffer, std::size_t(got));
  }
  return text;
}

bool closedByPeer(int socket, int seconds) {
  timeval timeout{seconds, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  char buffer[4096];
  for (;;) {
    ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
    if (got == 0 || (got < 0 && errno == ECONNRESET))
      return true;
    if (got < 0)
      return false; // the timeout
  }
}

std::string statusLine(const std::string &answer) {
  return answer.substr(0, answer.find("\r\n"));
}

std::string bodyOf(const std::string &answer) {
  std::size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? "" : answer.substr(end + 4);
}

std::string exchange(const LiveServer &server, const std::string &method, const std::string &path,
                     const std::string &body, int seconds) {
  int fd = connectTo(server.address(), server.port(), seconds);
  // Connection: close asks the server to hang up after its answer, which is how receiveAll learns
  // that the answer is complete without waiting for the timeout.
  std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (method == "POST")
    text +=
        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  sendSome(fd, text + "\r\n" + body);
  std::string answer = receiveAll(fd, std::size_t(256) << 20);
  ::close(fd);
  return answer;
}
