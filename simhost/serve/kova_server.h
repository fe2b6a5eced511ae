// kova-host serve: the live panels of one instance and its deformed mesh,
// served to a browser page over a small HTTP API. Requests are answered one
// at a time, since the plug-in is not re-entrant. How they arrive is the
// transport's (http_transport.h); what they do is handle()'s.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "commands/panel_session.h"
#include "serve/frame_workers.h"
#include "serve/http_exchange.h"
#include "serve/http_routes.h"
#include "serve/http_transport.h"
#include "serve/instance_marks.h"
#include "serve/modal_hold.h"
#include "serve/undo_history.h"

namespace simhost {

struct ServeOptions {
  PanelSessionOptions session;
  std::string bind = "127.0.0.1";
  int port = 8080;          // 0: any free port
  std::string savePath;     // where "save" writes the scene; none: "save as" a file of its folder
  std::string webDirectory; // the page and the three.js modules
  HttpLimits limits;
  // Worker processes a played frame's points are split among; -1: as many
  // as defaultFrameWorkers() gives for the object.
  int frameWorkers = -1;
  // While playing, the page draws an object of more triangles than this
  // with about this many, between the same points; 0: every triangle.
  int playTriangles = 250000;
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
  // Whether listen() has started serving.
  bool running() const;
  // From any thread; a stop() before listen() makes it return at once.
  void stop();

  // Answers one request that has arrived whole: the server's routing, which
  // the transport calls for every request.
  HttpResponse handle(const HttpRequest &request);

private:
  void addRoutes();
  void serveFile(const std::string &name, const char *type, HttpResponse &response) const;
  void answerPanels(const HttpRequest &request, HttpResponse &response);
  nlohmann::json panelsAnswer(const HttpRequest &request);
  void doAction(const HttpRequest &request, HttpResponse &response);
  void moveToFrame(const HttpRequest &request, HttpResponse &response);
  void sendEvaluations(HttpResponse &response) const;
  // Runs one action; an edit that changed the saved block is recorded for
  // undo. Answers the panels after it.
  template <typename Change>
  void change(const HttpRequest &request, HttpResponse &response, bool edit,
              const std::string &gesture, Change &&what);
  // Makes the history hold the block as it stands, saving it only when it
  // may have changed since the history last saw it.
  void settleHistory();
  // The block after a change, saved once and read for the marks. When the
  // block before it had been evaluated (the page looked at the mesh), so is
  // this one, as the page's next look would evaluate it.
  nlohmann::json changedState(bool evaluated);
  void stepHistory(const HttpRequest &request, HttpResponse &response, bool forward);
  // Sends the panels dumped before the history took the change in, with
  // what the history and the block's marks say after it.
  void sendPanels(nlohmann::json answer, HttpResponse &response);
  void switchObject(const HttpRequest &request, HttpResponse &response);
  void sendDialog(HttpResponse &response);
  void answerDialog(const HttpRequest &request, HttpResponse &response);
  void sendPoints(HttpResponse &response);
  void sendTriangles(HttpResponse &response) const;
  void sendMesh(HttpResponse &response);
  void sendItems(HttpResponse &response);
  void sendItemMesh(const HttpRequest &request, HttpResponse &response);
  // Reads the effectors and the slots' keys from the instance's block again,
  // after anything that may have changed them (not after a frame move).
  void readMarks();
  void save(const HttpRequest &request, HttpResponse &response);
  bool acceptable(const HttpRequest &request, HttpResponse &response) const;
  bool shallowEnough(const HttpRequest &request, HttpResponse &response) const;

  ServeOptions options_;
  PanelSession session_;
  HttpRoutes routes_;
  HttpTransport http_;
  std::mutex plugin_;
  ModalHold dialogs_;
  UndoHistory history_;
  InstanceMarks marks_;
  FrameWorkers frameWorkers_;
  bool playing_ = false;  // within a frame move of /api/frame
  long evaluatedAt_ = -1; // the session's evaluations when the history settled
  bool unsaved_ = false;  // edited since the last save
  bool saveAs_ = false;   // started without --save: saved as a name
  int port_ = 0;
  // Requests name the loopback unless the server is bound elsewhere.
  bool loopbackOnly_ = true;
};

// Binds, prints the address to `out` and serves until the process ends.
void runServe(const ServeOptions &options, std::ostream &out);

} // namespace simhost
