// kova-host serve: the live panels of one instance and its deformed mesh,
// served to a browser page over a small HTTP API. Requests are answered one
// at a time, since the plug-in is not re-entrant.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "commands/panel_session.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace simhost {

struct ServeOptions {
  PanelSessionOptions session;
  std::string bind = "127.0.0.1";
  int port = 8080;          // 0: any free port
  std::string savePath;     // where "save" writes the scene; none: saving is refused
  std::string webDirectory; // the page and the three.js modules
};

class KovaServer {
public:
  // Opens the instance's panel; throws std::runtime_error as PanelSession
  // does, or when --save names one of the inputs.
  explicit KovaServer(const ServeOptions &options);
  ~KovaServer();

  // Binds the address; returns the port. Throws std::runtime_error with the
  // system's reason (a port in use, an address not on this machine).
  int bind();
  // Serves until stop(); returns false when the server could not run.
  bool listen();
  // Whether listen() has started serving. A stop() before that is lost, so
  // whoever stops the server from another thread waits for this first.
  bool running() const;
  void stop();

private:
  void addRoutes();
  void serveFile(const std::string &name, const char *type, httplib::Response &response) const;
  void answerPanels(httplib::Response &response);
  void doAction(const httplib::Request &request, httplib::Response &response);
  void sendPoints(httplib::Response &response);
  void sendTriangles(httplib::Response &response) const;
  void sendMesh(httplib::Response &response);
  void save(httplib::Response &response);
  bool acceptable(const httplib::Request &request, httplib::Response &response) const;

  ServeOptions options_;
  PanelSession session_;
  std::unique_ptr<httplib::Server> http_;
  std::mutex plugin_;
  int port_ = 0;
};

// Binds, prints the address to `out` and serves until the process ends.
void runServe(const ServeOptions &options, std::ostream &out);

} // namespace simhost
