#include "serve/kova_server.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "commands/output_checks.h"
#include "commands/scene_writer.h"
#include "commands/ui_script.h"
#include "panels/panel_dump.h"
#include "panels/valid_utf8.h"
#include "serve/loopback_name.h"
#include "serve/mesh_triangles.h"

namespace simhost {

namespace {

using nlohmann::json;

// The page's files, by the only names the server answers for them.
struct WebFile {
  const char *path;
  const char *file;
  const char *type;
};
constexpr const char *javascript = "application/javascript; charset=utf-8";
constexpr const char *jsonType = "application/json; charset=utf-8";
constexpr WebFile webFiles[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/kova.js", "kova.js", javascript},
    {"/kova.css", "kova.css", "text/css; charset=utf-8"},
    {"/three.module.js", "three.module.js", javascript},
    {"/three.core.js", "three.core.js", javascript},
    {"/OrbitControls.js", "OrbitControls.js", javascript},
};

void sendError(HttpResponse &response, int status, const std::string &message) {
  response = httpError(status, message);
}

// The host a request names, without its port.
std::string hostName(const std::string &header) {
  if (!header.empty() && header[0] == '[')
    return header.substr(1, header.find(']') - 1);
  return header.substr(0, header.find(':'));
}

template <typename T> void sendBinary(HttpResponse &response, const std::vector<T> &values) {
  response.set_content(reinterpret_cast<const char *>(values.data()), values.size() * sizeof(T),
                       "application/octet-stream");
}

// What the page needs beyond the dump to draw the panels as the host does:
// each control's label width and text lines, and the plug-in's own drawing
// on each panel (canvases such as the falloff curve) as x, y, r, g, b, one
// pixel after another.
void addDrawing(json &dump, Host &host) {
  std::size_t index = 0;
  for (PanelRecord *panel : host.panels().openPanels()) {
    json &out = dump["panels"][index++];
    for (std::size_t i = 0; i < panel->controls.size(); ++i) {
      const ControlRecord &control = *panel->controls[i];
      out["controls"][i]["labelWidth"] = control.labelWidth();
      if (control.kind == "TextControl")
        makeValidUtf8(out["controls"][i]["lines"] = control.items);
    }
    json flat = json::array();
    for (const PanelPixel &pixel : panel->pixels)
      for (int value : {pixel.x, pixel.y, pixel.r, pixel.g, pixel.b})
        flat.push_back(value);
    out["pixels"] = std::move(flat);
  }
}

} // namespace

KovaServer::KovaServer(const ServeOptions &options)
    : options_(options), session_(options.session),
      http_(options.limits, [this](const HttpRequest &request) { return handle(request); }) {
  if (!options_.savePath.empty()) {
    std::vector<std::string> inputs = session_.scene().inputs;
    inputs.push_back(options_.session.plugin);
    checkOutputsDistinct({{"--save", options_.savePath}}, inputs);
  }
  addRoutes();
}

KovaServer::~KovaServer() = default;

bool KovaServer::acceptable(const HttpRequest &request, HttpResponse &response) const {
  // A page from elsewhere can make the browser send requests here: a name
  // other than the loopback's (DNS rebinding) or a form post is refused.
  if (loopbackOnly_ && !isLoopbackName(hostName(request.get_header_value("Host")))) {
    sendError(response, 403, "this server answers requests for the loopback or localhost only");
    return false;
  }
  if (request.method == "POST" &&
      request.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
    sendError(response, 415, "a request to " + request.path + " is sent as application/json");
    return false;
  }
  return true;
}

void KovaServer::addRoutes() {
  using Request = HttpRequest;
  using Response = HttpResponse;
  for (const WebFile &file : webFiles)
    routes_.get(file.path, [this, file](const Request &, Response &response) {
      serveFile(file.file, file.type, response);
    });
  auto locked = [this](auto handler) {
    return [this, handler](const Request &request, Response &response) {
      std::lock_guard<std::mutex> lock(plugin_);
      handler(request, response);
    };
  };
  routes_.get("/api/panels", locked([this](const Request &, Response &r) { answerPanels(r); }));
  routes_.get("/api/mesh", locked([this](const Request &, Response &r) { sendMesh(r); }));
  routes_.get("/api/points", locked([this](const Request &, Response &r) { sendPoints(r); }));
  routes_.get("/api/triangles", locked([this](const Request &, Response &r) { sendTriangles(r); }));
  routes_.post("/api/action", locked([this](const Request &q, Response &r) { doAction(q, r); }));
  routes_.post("/api/save", locked([this](const Request &, Response &r) { save(r); }));
}

HttpResponse KovaServer::handle(const HttpRequest &request) {
  HttpResponse response;
  if (acceptable(request, response) && !routes_.dispatch(request, response))
    sendError(response, 404, "no such page: " + request.path);
  return response;
}

void KovaServer::serveFile(const std::string &name, const char *type,
                           HttpResponse &response) const {
  std::ifstream in(std::filesystem::path(options_.webDirectory) / name, std::ios::binary);
  if (!in)
    return sendError(response, 404,
                     "the page's file " + name + " is not in " + options_.webDirectory);
  std::ostringstream text;
  text << in.rdbuf();
  response.set_content(text.str(), type);
}

void KovaServer::answerPanels(HttpResponse &response) {
  Host &host = session_.host();
  json dump = dumpPanels(host, session_.actions().focusedOrNull());
  addDrawing(dump, host);
  dump["frame"] = session_.frame();
  response.set_content(dump.dump(), jsonType);
}

void KovaServer::doAction(const HttpRequest &request, HttpResponse &response) {
  json body = json::parse(request.body, nullptr, false);
  if (body.is_discarded())
    return sendError(response, 400, "the body is not JSON");
  if (!body.is_object() || !body.contains("action") || !body["action"].is_string())
    return sendError(response, 400, "the body is {\"action\": \"one line of the UI script\"}");
  std::string line = body["action"].get<std::string>();
  if (line.find_first_of("\r\n") != std::string::npos)
    return sendError(response, 400, "one action per request");
  session_.forgetPoints();
  try {
    runScriptLine(line, session_.actions(), session_.host());
  } catch (const std::exception &e) {
    return sendError(response, 400, e.what());
  }
  answerPanels(response);
}

// Three float32 per point, in the machine's byte order (little-endian on
// every platform kova-host builds for, as the page's Float32Array reads it).
void KovaServer::sendPoints(HttpResponse &response) {
  static_assert(sizeof(Point) == 3 * sizeof(float));
  sendBinary(response, session_.deformedPoints());
}

void KovaServer::sendTriangles(HttpResponse &response) const {
  sendBinary(response, triangulatePolygons(*session_.applied().object->mesh));
}

void KovaServer::sendMesh(HttpResponse &response) {
  const Scene &scene = session_.host().scene();
  const Mesh &mesh = *session_.applied().object->mesh;
  json answer = {{"object", validUtf8(session_.applied().object->name)},
                 {"points", mesh.points.size()},
                 {"first", scene.firstFrame},
                 {"last", scene.lastFrame},
                 {"fps", scene.framesPerSecond},
                 {"frame", session_.frame()},
                 {"canSave", !options_.savePath.empty()}};
  response.set_content(answer.dump(), jsonType);
}

void KovaServer::save(HttpResponse &response) {
  if (options_.savePath.empty())
    return sendError(response, 409, "kova-host serve was started without --save");
  try {
    writeSceneFile(options_.savePath, sceneWithSavedStates(session_.scene(), session_.host()));
  } catch (const std::exception &e) {
    return sendError(response, 500, e.what());
  }
  response.set_content(json{{"saved", options_.savePath}}.dump(), jsonType);
}

int KovaServer::bind() {
  port_ = http_.bind(options_.bind, options_.port);
  loopbackOnly_ = http_.boundToLoopback();
  return port_;
}

bool KovaServer::listen() {
  return http_.run();
}

bool KovaServer::running() const {
  return http_.running();
}

void KovaServer::stop() {
  http_.stop();
}

void runServe(const ServeOptions &options, std::ostream &out) {
  KovaServer server(options);
  int port = server.bind();
  std::string host =
      options.bind.find(':') != std::string::npos ? "[" + options.bind + "]" : options.bind;
  out << "Kova is served at http://" << host << ":" << port << "/ (Ctrl-C stops it)" << std::endl;
  if (!server.listen())
    throw std::runtime_error("the server stopped: it could not accept connections");
}

} // namespace simhost
