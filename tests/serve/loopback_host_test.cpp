// The Host check against DNS rebinding holds on every loopback address the
// server may be bound to, not only 127.0.0.1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "live_server.h"
#include "serve/loopback_name.h"
#include "test_paths.h"

namespace {

TEST(LoopbackName, NamesTheLoopbackOnly) {
  for (const char *name : {"localhost", "LocalHost", "127.0.0.1", "127.0.0.2", "127.255.255.254",
                           "::1", "::ffff:127.0.0.2", "0:0:0:0:0:0:0:1"})
    EXPECT_TRUE(simhost::isLoopbackName(name)) << name;
  // The near misses matter here: a loopback address as the start of a longer name, a mapped IPv6
  // form of an outside address, the empty name and a trailing blank.
  for (const char *name : {"evil.com", "localhost.evil.com", "127.0.0.1.evil.com", "128.0.0.1",
                           "0.0.0.0", "10.0.0.1", "::2", "::ffff:10.0.0.1", "", "127.0.0.1 "})
    EXPECT_FALSE(simhost::isLoopbackName(name)) << name;
}

TEST(LoopbackHost, ASecondLoopbackAddressRefusesForeignNames) {
  LiveServer server({testing_paths::sourcePath("examples/example.json")}, "127.0.0.2");
  ASSERT_TRUE(server.started()) << server.startOutput();
  auto send = [&](const std::string &host, const std::string &text) {
    int fd = connectTo(server.address(), server.port());
    sendSome(fd, text.substr(0, text.find('\n') + 1) + "Host: " + host + "\r\n" +
                     text.substr(text.find('\n') + 1));
    std::string answer = receiveAll(fd);
    ::close(fd);
    return answer;
  };
  std::string get = "GET /api/mesh HTTP/1.1\r\nConnection: close\r\n\r\n";
  std::string body = R"({"action": "frame 9"})";
  std::string post = "POST /api/action HTTP/1.1\r\nConnection: close\r\n"
                     "Content-Type: application/json\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n\r\n" + body;
  // Refusal goes by the name: a read and an action are both turned away, and adding the server's
  // real port to the foreign name does not help.
  EXPECT_EQ(statusLine(send("evil.com", get)), "HTTP/1.1 403 Forbidden");
  EXPECT_EQ(statusLine(send("evil.com:" + std::to_string(server.port()), post)),
            "HTTP/1.1 403 Forbidden");
  std::string own = "127.0.0.2:" + std::to_string(server.port());
  // The same GET text passes once Host names the bound address, so the 403 came from the name.
  std::string mesh = send(own, get);
  ASSERT_EQ(statusLine(mesh), "HTTP/1.1 200 OK");
  EXPECT_EQ(nlohmann::json::parse(bodyOf(mesh))["frame"], 0); // the refused action did nothing
  EXPECT_EQ(statusLine(send("localhost", get)), "HTTP/1.1 200 OK");
}

} // namespace
