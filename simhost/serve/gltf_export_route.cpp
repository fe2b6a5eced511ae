// Reads the page's export request, checks the name and the mix, and writes
// the glTF file through the same export as kova-host run --gltf.
#include "serve/gltf_export_route.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "commands/gltf_export.h"
#include "commands/interruption.h"
#include "commands/output_checks.h"
#include "serve/folder_file_name.h"

namespace simhost {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr const char *jsonType = "application/json; charset=utf-8";

HttpResponse answer(int status, const json &body) {
  HttpResponse response;
  response.status = status;
  response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), jsonType);
  return response;
}

fs::path exportPath(const std::string &sceneInput, const std::string &name) {
  return folderFilePath(sceneInput, name, "a glTF file is exported", {".glb", ".gltf"});
}

GltfRequest requestFrom(const json &body, const std::string &sceneInput) {
  if (!body.is_object() || !body.contains("name") || !body["name"].is_string())
    throw std::invalid_argument("the body is {\"name\": \"NAME.glb\" or \"NAME.gltf\", \"bake\": "
                                "true|false}");
  GltfRequest request;
  request.path = exportPath(sceneInput, body["name"].get<std::string>()).string();
  if (body.contains("bake")) {
    if (!body["bake"].is_boolean())
      throw std::invalid_argument("\"bake\" is true or false");
    request.bake = body["bake"].get<bool>();
  }
  return request;
}

json refusal(const std::string &path, const std::vector<std::string> &reasons) {
  std::string text = fs::path(path).filename().string() +
                     ": the mix depends on the point, so no morph weights reproduce it: ";
  for (std::size_t i = 0; i < reasons.size(); ++i)
    text += (i ? "; " : "") + reasons[i];
  return {{"error", text + ". Export it baked instead: one morph target per frame"},
          {"reasons", reasons},
          {"bake", true}};
}

// The export moves the instance through the range and through meshes of
// its own: the session's frame is evaluated again on the session's mesh,
// while the export's meshes still live, so that the panels show that frame
// and the plug-in never takes a later mesh at a freed one's address for the
// one it has read.
void evaluateAgain(PanelSession &session) {
  session.forgetPoints();
  session.deformedPoints();
}

// The whole file is built in memory and renamed into place complete, so a
// refusal or a failure part way leaves no file and an older one untouched.
json writeExport(PanelSession &session, const GltfRequest &request) {
  const AppliedDisplacement &applied = session.applied();
  const Scene &scene = session.host().scene();
  FrameLoop frames(session.host(), applied);
  std::optional<GltfExport> exported;
  try {
    exported.emplace(request, session.host(), applied,
                     FrameRange{scene.firstFrame, scene.lastFrame}, frames);
  } catch (const std::exception &) {
    evaluateAgain(session);
    throw;
  }
  evaluateAgain(session);
  std::ostringstream summary;
  exported->commit(summary);
  std::string text = summary.str();
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  session.host().messages().add("info", text.c_str(), nullptr);
  return {{"exported", request.path}, {"summary", text}};
}

} // namespace

HttpResponse exportFromPage(PanelSession &session, const json &body,
                            const std::string &sceneInput) {
  try {
    GltfRequest request = requestFrom(body, sceneInput);
    const Scene &scene = session.host().scene();
    PlannedOutput output{"export", request.path, false,
                         gltfSizeBound(request, *session.applied().object->mesh,
                                       FrameRange{scene.firstFrame, scene.lastFrame})};
    checkOutputsDistinct({output}, session.scene().inputs);
    checkOutputsFit({output});
    std::vector<std::string> reasons = gltfPointDependence(session.host(), session.applied());
    if (!reasons.empty() && !request.bake)
      return answer(409, refusal(request.path, reasons));
    // The instance reads its own mesh first, before the export's meshes.
    session.deformedPoints();
    return answer(200, writeExport(session, request));
  } catch (const std::invalid_argument &e) {
    return answer(400, {{"error", e.what()}});
  } catch (const Interrupted &stop) {
    endBySignal(stop.signal()); // a Ctrl-C during a bake stops the server, as at any other time
  } catch (const std::exception &e) {
    return answer(409, {{"error", e.what()}});
  }
}

} // namespace simhost
