// kova-host serve: the live panels of one instance and its deformed mesh, served to a browser page
// over a small HTTP API.
#include "serve/kova_server.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <fstream>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "commands/action_json.h"
#include "commands/output_checks.h"
#include "commands/scene_writer.h"
#include "io/json_depth.h"
#include "panels/echoed_word.h"
#include "panels/panel_dump.h"
#include "panels/valid_utf8.h"
#include "plugin/frame_loop.h"
#include "scene/mesh_triangles.h"
#include "serve/folder_file_name.h"
#include "serve/frame_answer.h"
#include "serve/gltf_export_route.h"
#include "serve/item_mesh.h"
#include "serve/item_tracks.h"
#include "serve/loopback_name.h"
#include "serve/object_switch.h"
#include "serve/page_answer.h"
#include "serve/performance_import_route.h"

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
    {"/requests.js", "requests.js", javascript},
    {"/drawings.js", "drawings.js", javascript},
    {"/actions.js", "actions.js", javascript},
    {"/dialogs.js", "dialogs.js", javascript},
    {"/panels.js", "panels.js", javascript},
    {"/view.js", "view.js", javascript},
    {"/frames.js", "frames.js", javascript},
    {"/panel_keys.js", "panel_keys.js", javascript},
    {"/gestures.js", "gestures.js", javascript},
    {"/envelope_box.js", "envelope_box.js", javascript},
    {"/text_width.js", "text_width.js", javascript},
    {"/panel_windows.js", "panel_windows.js", javascript},
    {"/menu_picker.js", "menu_picker.js", javascript},
    {"/row_slider.js", "row_slider.js", javascript},
    {"/hints.js", "hints.js", javascript},
    {"/script_log.js", "script_log.js", javascript},
    {"/kova.css", "kova.css", "text/css; charset=utf-8"},
    {"/scene_items.js", "scene_items.js", javascript},
    {"/key_ticks.js", "key_ticks.js", javascript},
    {"/performance_import.js", "performance_import.js", javascript},
    {"/object_picker.js", "object_picker.js", javascript},
    {"/playing_mesh.js", "playing_mesh.js", javascript},
    {"/item_meshes.js", "item_meshes.js", javascript},
    {"/sheet_labels.js", "sheet_labels.js", javascript},
    {"/gltf_export.js", "gltf_export.js", javascript},
    {"/three.module.js", "three.module.js", javascript},
    {"/three.core.js", "three.core.js", javascript},
    {"/OrbitControls.js", "OrbitControls.js", javascript},
};

// A saved block read as a JSON tree takes some twenty times its text; once
// an edit has let it go, the memory goes back to the system rather than
// staying with the server between edits.
void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void sendError(HttpResponse &response, int status, const std::string &message) {
  response = httpError(status, message);
}

// The host a request names, without its port.
std::string hostName(const std::string &header) {
  // A bracketed IPv6 address holds colons of its own, so it ends at the bracket: "[::1]:8080"
  // finds "]" at 4 and takes 3 characters from 1, giving "::1". Without a closing bracket the rest
  // of the text is taken.
  if (!header.empty() && header[0] == '[')
    return header.substr(1, header.find(']') - 1);
  return header.substr(0, header.find(':'));
}

template <typename T> void sendBinary(HttpResponse &response, const std::vector<T> &values) {
  // The elements go out as they lie in memory, with no count before them; the reader gets the
  // number of elements from the length of the body. T must therefore be a plain type without
  // pointers or padding.
  response.set_content(reinterpret_cast<const char *>(values.data()), values.size() * sizeof(T),
                       "application/octet-stream");
}

// The drawings the page holds, by version: "have=v1,v2".
std::set<std::string> heldDrawings(const HttpRequest &request) {
  std::set<std::string> versions;
  std::stringstream list(request.get_param_value("have"));
  // An empty list gives an empty set, and a version named twice is kept once.
  for (std::string version; std::getline(list, version, ',');)
    versions.insert(version);
  return versions;
}

// "Save as" names a scene file inside the scene's folder, by a plain name.
std::filesystem::path saveAsPath(const std::string &input, const std::string &name) {
  return folderFilePath(input, name, "a scene is saved", {".json", ".lws"});
}

// What the scene was read from: "lws" for a LightWave scene, "json" for a
// JSON one, "object" for an object file.
std::string sceneFormat(const std::string &input) {
  std::string extension = std::filesystem::path(input).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (extension == ".lws")
    return "lws";
  return extension == ".json" ? "json" : "object";
}

ModalAnswer answerFrom(const json &body) {
  ModalAnswer answer;
  // Relies on the checks in answerDialog: value() throws when "ok" is there with another type, and
  // the loop below expects "fields" to be an object.
  answer.ok = body.value("ok", false);
  if (!body.contains("fields"))
    return answer;
  // The answer holds text only, so a value that is not a string is passed as its JSON text: 12
  // becomes "12" and true becomes "true".
  for (const auto &[label, value] : body["fields"].items())
    answer.fields.emplace_back(label, value.is_string() ? value.get<std::string>() : value.dump());
  return answer;
}

} // namespace

KovaServer::KovaServer(const ServeOptions &options)
    : options_(options), session_(options.session),
      http_(
          options.limits, [this](const HttpRequest &request) { return handle(request); },
          [this](const HttpRequest &request) {
            return routes_.answersAtOnce(request, dialogs_.waiting());
          }),
      frameWorkers_(options.frameWorkers >= 0
                        ? unsigned(options.frameWorkers)
                        : defaultFrameWorkers(session_.applied().object->mesh
                                                  ? session_.applied().object->mesh->points.size()
                                                  : 0)) {
  if (!options_.savePath.empty()) {
    std::vector<std::string> inputs = session_.scene().inputs;
    inputs.push_back(options_.session.plugin);
    checkOutputsDistinct({{"--save", options_.savePath}}, inputs);
  }
  // The plug-in's modal panels wait for the page's answer.
  session_.host().panels().setModalAnswerer([this](const PanelRecord &panel) {
    return dialogs_.wait(describeDialog(session_.host(), panel));
  });
  saveAs_ = options_.savePath.empty();
  // Play's frames may be split among workers; any other evaluation, and
  // every evaluation after a change, stays in this process until then.
  session_.setFrameEvaluator([this](FrameLoop &loop, int frame, std::vector<Point> &points) {
    if (playing_)
      frameWorkers_.deform(loop, frame, points);
    else
      loop.deform(frame, points);
  });
  if (session_.appliedToBareScene()) {
    unsaved_ = true;
    std::string note = "Kova was applied to \"" + session_.applied().object->name +
                       "\": no object of the scene carried it";
    session_.host().messages().add("info", note.c_str(), "");
  }
  readMarks();
  addRoutes();
  returnFreedMemory(); // the scene as read, now in the plug-in and the host
}

KovaServer::~KovaServer() {
  dialogs_.stop();
}

// Fills in the response only when it returns false. The host name is checked just while the server
// is bound to the loopback; at another address clients may reach it by names it cannot know.
bool KovaServer::acceptable(const HttpRequest &request, HttpResponse &response) const {
  // A page from elsewhere can make the browser send requests here: a name
  // other than the loopback's (DNS rebinding) or a form post is refused.
  if (loopbackOnly_ && !isLoopbackName(hostName(request.get_header_value("Host")))) {
    sendError(response, 403, "this server answers requests for the loopback or localhost only");
    return false;
  }
  // This is a prefix test, so "application/json; charset=utf-8" passes too. A browser sends this
  // type to another origin only after asking that server first, which a plain form post does not
  // do.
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
    routes_.get(
        file.path,
        [this, file](const Request &, Response &response) {
          serveFile(file.file, file.type, response);
        },
        HttpRoutes::atOnce);
  auto locked = [this](auto handler) {
    return [this, handler](const Request &request, Response &response) {
      std::lock_guard<std::mutex> lock(plugin_);
      handler(request, response);
    };
  };
  routes_.get("/api/panels", locked([this](const Request &q, Response &r) { answerPanels(q, r); }));
  // Quick reads of the scene and the mesh, which a call waiting for a
  // dialog's answer leaves as they are: answered beside it. Should the dialog end
  // just before such a read (its call then holds the plug-in again), the
  // client is asked to come back.
  auto besideDialog = [this](auto handler) {
    return [this, handler](const Request &request, Response &response) {
      std::unique_lock<std::mutex> lock(plugin_, std::try_to_lock);
      if (lock.owns_lock())
        return handler(request, response);
      if (!dialogs_.whileWaiting([&] { handler(request, response); })) {
        sendError(response, 503, "the plug-in is busy with another request: ask again");
        response.headers.emplace_back("Retry-After", "1");
      }
    };
  };
  auto readBeside = [this, besideDialog](const std::string &path, auto handler) {
    routes_.get(path, besideDialog(handler), HttpRoutes::besideDialog);
  };
  readBeside("/api/mesh", [this](const Request &, Response &r) { sendMesh(r); });
  readBeside("/api/triangles", [this](const Request &, Response &r) { sendTriangles(r); });
  // The items' tracks may take long to work out: not on the connections' thread.
  routes_.get("/api/items", locked([this](const Request &, Response &r) { sendItems(r); }));
  readBeside("/api/itemMesh", [this](const Request &q, Response &r) { sendItemMesh(q, r); });
  readBeside("/api/evaluations", [this](const Request &, Response &r) { sendEvaluations(r); });
  routes_.get("/api/points", locked([this](const Request &, Response &r) { sendPoints(r); }));
  routes_.post("/api/action", locked([this](const Request &q, Response &r) { doAction(q, r); }));
  routes_.post("/api/frame", locked([this](const Request &q, Response &r) { moveToFrame(q, r); }));
  routes_.post("/api/save", locked([this](const Request &q, Response &r) { save(q, r); }));
  routes_.get("/api/performances", locked([this](const Request &, Response &r) {
                r.set_content(performanceFiles(options_.session.input).dump(), jsonType);
              }));
  routes_.post("/api/import", locked([this](const Request &q, Response &r) {
                 json body = json::parse(q.body, nullptr, false);
                 change(q, r, true, {},
                        [&] { importFromPage(session_, body, options_.session.input); });
               }));
  routes_.post("/api/export", locked([this](const Request &q, Response &r) {
                 r = exportFromPage(session_, json::parse(q.body, nullptr, false),
                                    options_.session.input);
               }));
  routes_.post("/api/undo",
               locked([this](const Request &q, Response &r) { stepHistory(q, r, false); }));
  routes_.post("/api/redo",
               locked([this](const Request &q, Response &r) { stepHistory(q, r, true); }));
  routes_.get("/api/objects", locked([this](const Request &, Response &r) {
                r.set_content(sceneObjects(session_.host(), *session_.applied().object).dump(),
                              jsonType);
              }));
  routes_.post("/api/object",
               locked([this](const Request &q, Response &r) { switchObject(q, r); }));
  routes_.post("/api/open", locked([this](const Request &q, Response &r) {
                 change(q, r, false, {}, [this] { session_.openPanel(); });
               }));
  // Not under the plug-in's lock, nor in turn behind the plug-in's call:
  // that call waits for these.
  routes_.get(
      "/api/dialog", [this](const Request &, Response &r) { sendDialog(r); }, HttpRoutes::atOnce);
  routes_.post(
      "/api/dialog", [this](const Request &q, Response &r) { answerDialog(q, r); },
      HttpRoutes::atOnce);
}

// The JSON library parses, copies and prints a document recursively: a
// body nested a hundred thousand levels deep would exhaust the stack. Every
// body is held to the bound of scene files before any route reads it.
bool KovaServer::shallowEnough(const HttpRequest &request, HttpResponse &response) const {
  std::optional<std::size_t> offset = offsetNestedTooDeep(request.body.data(), request.body.size());
  if (!offset)
    return true;
  sendError(response, 400,
            "the body of a request to " + request.path + " nests deeper than " +
                std::to_string(kMaxJsonDepth) + " levels (at byte " + std::to_string(*offset) +
                ")");
  return false;
}

HttpResponse KovaServer::handle(const HttpRequest &request) {
  HttpResponse response;
  if (acceptable(request, response) && shallowEnough(request, response) &&
      !routes_.dispatch(request, response))
    sendError(response, 404, "no such page: " + request.path);
  return response;
}

void KovaServer::serveFile(const std::string &name, const char *type,
                           HttpResponse &response) const {
  // The name comes from the webFiles table, not from the request. The file is opened anew for each
  // request, so a changed file is served without a restart; binary mode keeps its bytes as they
  // are.
  std::ifstream in(std::filesystem::path(options_.webDirectory) / name, std::ios::binary);
  if (!in)
    return sendError(response, 404,
                     "the page's file " + name + " is not in " + options_.webDirectory);
  std::ostringstream text;
  text << in.rdbuf();
  response.set_content(text.str(), type);
}

void KovaServer::answerPanels(const HttpRequest &request, HttpResponse &response) {
  response.set_content(panelsAnswer(request).dump(), jsonType);
}

json KovaServer::panelsAnswer(const HttpRequest &request) {
  Host &host = session_.host();
  json dump = dumpPanels(host, session_.actions().focusedOrNull());
  // Takes the versions the page says it holds from the request's "have" parameter, which is why
  // the routes that answer with panels pass their own request on to here.
  addPageDrawing(dump, host, heldDrawings(request));
  dump["frame"] = session_.frame();
  dump["notes"] = newestMessagesFirst(host);
  dump["envelope"] = shownEnvelope(host);
  dump["undo"] = history_.undoSteps();
  dump["redo"] = history_.redoSteps();
  dump["unsaved"] = unsaved_;
  // update() puts the marks' "effectors" and "slotKeys" beside the other entries and would replace
  // an entry of the same name. The current row can change without an edit, so the key list is
  // worked out for each answer from the stored marks_.
  dump.update(pageMarks(marks_, session_.mainPanel(), session_.host().scene().framesPerSecond));
  dump["savePath"] = options_.savePath;
  // Has to come after the last entry is added: dump() throws on a string that is not valid UTF-8,
  // and the whole answer would be lost for one item name.
  makeValidUtf8(dump); // the drawing's lines, item names and notes are the plug-in's bytes
  return dump;
}

namespace {

// How an attempt on the panels is answered: 409 when they cannot take it
// now, 400 when it was refused otherwise, 200 when it ran.
template <typename Attempt> std::pair<int, std::string> attempted(Attempt &&attempt) {
  try {
    attempt();
  } catch (const ActionError &e) {
    // This clause stands before the general one, which would otherwise take an ActionError and
    // answer 400 for it.
    return {409, e.what()};
  } catch (const std::exception &e) {
    return {400, e.what()};
  }
  return {200, {}};
}

} // namespace

// The block also holds the values evaluated at the present frame, so a
// frame move changes it without being an edit: it is no undo step, and the
// history reads the block again before the next edit.
template <typename Change>
void KovaServer::change(const HttpRequest &request, HttpResponse &response, bool edit,
                        const std::string &gesture, Change &&what) {
  bool evaluated = session_.pointsCurrent();
  if (edit)
    settleHistory();
  session_.forgetPoints();
  frameWorkers_.forget();
  auto [status, error] = attempted(what);
  // The panels as the action left them, before the block is evaluated
  // again for the history (as the page's next look at the mesh would).
  json answer = status == 200 ? panelsAnswer(request) : json();
  // An action that failed part way may still have changed the instance.
  if (edit && history_.edited(changedState(evaluated), gesture))
    unsaved_ = true;
  if (!edit)
    history_.unsettle();
  returnFreedMemory();
  if (status != 200)
    return sendError(response, status, error);
  sendPanels(std::move(answer), response);
}

void KovaServer::sendPanels(json answer, HttpResponse &response) {
  answer["undo"] = history_.undoSteps();
  answer["redo"] = history_.redoSteps();
  answer["unsaved"] = unsaved_;
  answer.update(pageMarks(marks_, session_.mainPanel(), session_.host().scene().framesPerSecond));
  response.set_content(answer.dump(), jsonType);
}

void KovaServer::settleHistory() {
  if (history_.settled() && evaluatedAt_ == session_.evaluations().count())
    return;
  history_.settle(session_.savedState());
  evaluatedAt_ = session_.evaluations().count();
}

json KovaServer::changedState(bool evaluated) {
  try {
    if (evaluated)
      session_.deformedPoints();
  } catch (const std::exception &) {
    // The page's next look at the mesh reports it.
  }
  json state = session_.savedState();
  evaluatedAt_ = session_.evaluations().count();
  marks_ = readInstanceMarks(state);
  return state;
}

namespace {

// The action typed (the page's form) or as a script line (as documented
// before the typed form); either is read in full before anything is done.
std::optional<ScriptAction> actionFromBody(const json &body, std::string *error) {
  if (!body.is_object() || !body.contains("action")) {
    *error =
        "the body is {\"action\": {\"do\": ...}} or {\"action\": \"one line of the UI script\"}";
    return std::nullopt;
  }
  const json &action = body["action"];
  if (!action.is_string()) {
    // Refused and not ignored, because a time beside a typed action would have no effect and the
    // sender would not learn of it.
    if (body.contains("time")) {
      *error = "a typed action carries its \"time\" inside \"action\"";
      return std::nullopt;
    }
    std::optional<ScriptAction> typed = parseJsonAction(action, error);
    if (!typed)
      *error = "\"action\": " + *error;
    return typed;
  }
  std::string line = action.get<std::string>();
  if (line.find_first_of("\r\n") != std::string::npos) {
    *error = "one action per request";
    return std::nullopt;
  }
  std::optional<ScriptAction> parsed = parseScriptLine(line, error);
  // A line can yield no action without an error text. The text is set here because doAction sends
  // whatever it finds in it as the reason.
  if (!parsed && error->empty())
    *error = "the action is blank";
  if (!parsed)
    return parsed;
  // A click carries its time (milliseconds on the page's clock).
  if (body.contains("time")) {
    if (!body["time"].is_number()) {
      *error = "the time of a click is a number of milliseconds";
      return std::nullopt;
    }
    parsed->time = body["time"].get<double>();
  }
  return parsed;
}

} // namespace

void KovaServer::doAction(const HttpRequest &request, HttpResponse &response) {
  json body = json::parse(request.body, nullptr, false);
  if (body.is_discarded())
    return sendError(response, 400, "the body is not JSON");
  std::string error;
  std::optional<ScriptAction> action = actionFromBody(body, &error);
  if (!action)
    return sendError(response, 400, error);
  const json &gesture = body.contains("gesture") ? body["gesture"] : json("");
  if (!gesture.is_string())
    return sendError(response, 400, "the gesture of an action is a string naming it");
  bool frameMove = std::holds_alternative<Frame>(action->what);
  change(request, response, !frameMove, gesture.get<std::string>(),
         [&] { perform(*action, session_.actions(), session_.host()); });
}

// A frame move as playback makes it: the frame is evaluated once and its
// points answered with it; the panels only when asked for, as rebuilding
// them on every played frame is what the page can least afford.
void KovaServer::moveToFrame(const HttpRequest &request, HttpResponse &response) {
  json body = json::parse(request.body, nullptr, false);
  bool wellFormed = body.is_object() && body.contains("frame") &&
                    body["frame"].is_number_integer() &&
                    body.value("panels", json(false)).is_boolean();
  if (!wellFormed)
    return sendError(response, 400, "the body is {\"frame\": N, \"panels\": true|false}");
  json frame = body["frame"];
  if (frame < std::numeric_limits<int>::min() || frame > std::numeric_limits<int>::max())
    return sendError(response, 400, "the frame " + frame.dump() + " is out of range");
  session_.forgetPoints();
  history_.unsettle();
  playing_ = true;
  auto [status, error] = attempted([&] { session_.actions().frame(frame.get<int>()); });
  playing_ = false;
  if (status != 200)
    return sendError(response, status, error);
  json head = {{"frame", session_.frame()}};
  if (body.value("panels", false))
    head["panels"] = panelsAnswer(request);
  response.set_content(frameAnswer(head, session_.deformedPoints()), "application/octet-stream");
}

void KovaServer::sendEvaluations(HttpResponse &response) const {
  const EvaluationLog &log = session_.evaluations();
  json answer = {{"count", log.count()}, {"recent", log.recent()}, {"saves", session_.saves()}};
  response.set_content(answer.dump(), jsonType);
}

// Undo loads the block kept before the last step, redo the one kept before
// the last undo, each through the plug-in's own load.
void KovaServer::stepHistory(const HttpRequest &request, HttpResponse &response, bool forward) {
  bool evaluated = session_.pointsCurrent();
  settleHistory();
  frameWorkers_.forget();
  std::optional<json> block = forward ? history_.redo() : history_.undo();
  if (!block)
    return sendError(response, 409, forward ? "nothing to redo" : "nothing to undo");
  try {
    session_.restoreState(*block);
  } catch (const std::exception &e) {
    history_.unsettle();
    readMarks();
    return sendError(response, 500, e.what());
  }
  block.reset();
  unsaved_ = true;
  json answer = panelsAnswer(request);
  history_.settle(changedState(evaluated));
  returnFreedMemory();
  sendPanels(std::move(answer), response);
}

// The panel moves to another object: the undo steps were the other
// object's, so the history starts again from the new one's block.
void KovaServer::switchObject(const HttpRequest &request, HttpResponse &response) {
  json body = json::parse(request.body, nullptr, false);
  ObjectChoice choice;
  if (auto refusal = refuseObjectChoice(body, session_.host(), &choice))
    return sendError(response, refusal->status, refusal->message);
  std::size_t carriers = session_.host().displacements().size();
  bool same = session_.applied().object->name == choice.name;
  // The frame workers hold the instance and the mesh of the object shown before.
  if (!same)
    frameWorkers_.forget();
  auto [status, error] = attempted([&] { session_.switchTo(choice.name, choice.apply); });
  if (status != 200)
    return sendError(response, status, error);
  if (!same) {
    history_.clear();
    evaluatedAt_ = -1;
    readMarks();
  }
  if (session_.host().displacements().size() != carriers)
    unsaved_ = true; // the scene now carries one more instance
  returnFreedMemory();
  sendPanels(panelsAnswer(request), response);
}

void KovaServer::sendDialog(HttpResponse &response) {
  json dialog = {{"dialog", dialogs_.pending()}};
  makeValidUtf8(dialog);
  response.set_content(dialog.dump(), jsonType);
}

void KovaServer::answerDialog(const HttpRequest &request, HttpResponse &response) {
  json body = json::parse(request.body, nullptr, false);
  // A missing "ok" becomes null, which is not a boolean, so it is refused like a wrong type. After
  // this check answerFrom can read the body without type errors.
  if (body.is_discarded() || !body.is_object() || !body.value("ok", json()).is_boolean() ||
      (body.contains("fields") && !body["fields"].is_object()))
    return sendError(response, 400,
                     "the body is {\"ok\": true|false, \"fields\": {\"label\": \"value\"}}");
  // False means that no dialog was pending, for instance because a second page had already
  // answered it.
  if (!dialogs_.answer(answerFrom(body)))
    return sendError(response, 409, "no dialog waits for an answer");
  response.set_content(json{{"answered", true}}.dump(), jsonType);
}

// Three float32 per point, in the machine's byte order (little-endian on
// every platform kova-host builds for, as the page's Float32Array reads it).
void KovaServer::sendPoints(HttpResponse &response) {
  // Padding in Point would shift the floats the page reads. At 12 bytes a point, 100 points make a
  // body of 1200 bytes.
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
                 {"playTriangles", options_.playTriangles},
                 {"canSave", !options_.savePath.empty()},
                 {"canSaveAs", saveAs_},
                 {"savePath", options_.savePath},
                 {"sceneFormat", sceneFormat(options_.session.input)}};
  response.set_content(answer.dump(), jsonType);
}

void KovaServer::sendItemMesh(const HttpRequest &request, HttpResponse &response) {
  std::string id = request.get_param_value("id");
  auto words = itemMeshWords(session_.host().scene(), *session_.applied().object, id);
  if (!words)
    return sendError(response, 404, "no other object of the scene with a mesh has that id");
  sendBinary(response, *words);
}

void KovaServer::sendItems(HttpResponse &response) {
  json tracks;
  try {
    tracks = itemTracks(session_.host().scene(), *session_.applied().object);
  } catch (const std::length_error &e) {
    // Too many samples refuse this one answer only; the mesh and the panels are asked for
    // separately and still work.
    return sendError(response, 409, e.what());
  }
  response.set_content(tracks.dump(), jsonType);
}

void KovaServer::readMarks() {
  marks_ = readInstanceMarks(session_.savedState());
}

// Save writes the --save file; without one, "save as" names a file of the
// scene's folder, which later saves write again.
void KovaServer::save(const HttpRequest &request, HttpResponse &response) {
  json body = json::parse(request.body, nullptr, false);
  // The type is looked at first because value() with a string default throws on a number. A body
  // that is no object, a missing name and {"name": 5} all count as no name, which means a plain
  // save.
  std::string name = body.is_object() ? body.value("name", json("")).is_string()
                                            ? body.value("name", std::string())
                                            : std::string()
                                      : std::string();
  std::string path = options_.savePath;
  try {
    if (!name.empty() && !saveAs_)
      return sendError(response, 409,
                       "kova-host serve was started with --save: saves go to " + path);
    if (path.empty() && name.empty())
      return sendError(response, 409, "kova-host serve was started without --save: save as a name");
    // A given name wins over the path of an earlier "save as". The new path is checked against the
    // inputs, so a save cannot replace the scene file that was loaded or the plug-in.
    if (!name.empty()) {
      path = saveAsPath(options_.session.input, name).string();
      std::vector<std::string> inputs = session_.scene().inputs;
      inputs.push_back(options_.session.plugin);
      checkOutputsDistinct({{"save as", path}}, inputs);
    }
    writeSceneFile(path, sceneWithSavedStates(session_.scene(), session_.host()));
    // Reached only once the file is written. A failed write throws past both lines, so the scene
    // stays unsaved and later saves keep the former path.
    unsaved_ = false;
    options_.savePath = path;
  } catch (const std::invalid_argument &e) {
    // A name that is not allowed is the request's mistake and gives 400; the wider clause after it
    // answers failures such as an unwritable file with 409.
    return sendError(response, 400, e.what());
  } catch (const std::exception &e) {
    return sendError(response, 409, e.what());
  }
  response.set_content(json{{"saved", path}}.dump(), jsonType);
}

int KovaServer::bind() {
  // The port is taken from the transport and not from the options, as asking for port 0 leaves the
  // choice to the system.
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
  // The dialogs stop first, because a plug-in call waiting on one could get no answer from the
  // page once the transport has stopped.
  dialogs_.stop();
  http_.stop();
}

void runServe(const ServeOptions &options, std::ostream &out) {
  KovaServer server(options);
  int port = server.bind();
  // An IPv6 address needs brackets in a URL to set its colons apart from the port's: "::1" is
  // printed as "[::1]".
  std::string host =
      options.bind.find(':') != std::string::npos ? "[" + options.bind + "]" : options.bind;
  // Printed after bind, when the port is known and a failed bind has already thrown. std::endl
  // flushes, so a program reading the output sees the address before listen blocks.
  out << "Kova is served at http://" << host << ":" << port << "/ (Ctrl-C stops it)" << std::endl;
  if (!server.listen())
    throw std::runtime_error("the server stopped: it could not accept connections");
}

} // namespace simhost
