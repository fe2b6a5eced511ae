// Reads the page's import request and runs the importer on the session.
#include "serve/performance_import_route.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "performance/performance_import.h"

namespace simhost {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Lower case, because performanceFiles lowers a file's extension before comparing.
constexpr const char *kExtensions[] = {".tsv", ".txt", ".json", ".xml", ".dat",
                                       ".pgo", ".csv", ".gltf", ".glb"};
constexpr std::size_t kListedFiles = 500;

fs::path sceneFolder(const std::string &sceneInput) {
  // Made absolute first: a scene given as a bare file name has an empty parent path.
  return fs::absolute(sceneInput).parent_path();
}

// A plain name of a file in the scene's folder: never a path elsewhere.
std::string folderFile(const std::string &sceneInput, const json &body, const char *field) {
  // Absent, null and "" all mean that no file was given, and come back as an empty string.
  if (!body.contains(field) || body[field].is_null() || body[field] == "")
    return {};
  if (!body[field].is_string())
    throw std::invalid_argument(std::string("\"") + field + "\" is a file name");
  std::string name = body[field];
  // The name is not empty here, so its first character can be read. Refusing a leading dot also
  // refuses "..", and both kinds of slash are refused on every platform.
  if (name[0] == '.' || name.find_first_of("/\\") != std::string::npos)
    throw std::invalid_argument(std::string("\"") + field +
                                "\" names a file in the scene's folder by a plain name, not \"" +
                                name + "\"");
  return (sceneFolder(sceneInput) / name).string();
}

// Nothing for an absent or null field, so the caller can tell "not given" from 0 and keep its
// default.
std::optional<double> number(const json &body, const char *field) {
  if (!body.contains(field) || body[field].is_null())
    return std::nullopt;
  if (!body[field].is_number())
    throw std::invalid_argument(std::string("\"") + field + "\" is a number");
  return body[field].get<double>();
}

bool flag(const json &body, const char *field) {
  if (!body.contains(field))
    return false;
  // Unlike in number and folderFile, an explicit null is refused here.
  if (!body[field].is_boolean())
    throw std::invalid_argument(std::string("\"") + field + "\" is true or false");
  return body[field].get<bool>();
}

// The summary goes last, so it stands above its notices where the page lists messages newest
// first.
void tell(PanelSession &session, const ImportSummary &summary) {
  for (const std::string &notice : summary.notices)
    session.host().messages().add("info", notice.c_str(), nullptr);
  session.host().messages().add("info", summary.done.c_str(), nullptr);
}

} // namespace

json performanceFiles(const std::string &sceneInput) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto &entry : fs::directory_iterator(sceneFolder(sceneInput), error)) {
    std::string name = entry.path().filename().string();
    std::string extension = entry.path().extension().string();
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    bool known = std::find_if(std::begin(kExtensions), std::end(kExtensions), [&](const char *e) {
                   return extension == e;
                 }) != std::end(kExtensions);
    // Names with a leading dot are left out because folderFile would refuse them on import.
    if (known && name[0] != '.' && entry.is_regular_file(error))
      names.push_back(name);
    // The limit ends the scan before the sort: in a folder with more matches, the names kept are
    // the first ones met, not the first by alphabet.
    if (names.size() >= kListedFiles)
      break;
  }
  std::sort(names.begin(), names.end());
  return {{"files", names}};
}

void importFromPage(PanelSession &session, const json &body, const std::string &sceneInput) {
  if (!body.is_object() || !body.contains("kind") || !body.contains("file"))
    throw std::invalid_argument("the body is {\"kind\": \"lipsync\" or \"capture\", \"file\": "
                                "NAME, ...}");
  std::string file = folderFile(sceneInput, body, "file");
  std::string map = folderFile(sceneInput, body, "map");
  // A "file" that is null or "" passes the check for the key above and is caught here.
  if (file.empty())
    throw std::invalid_argument("\"file\" names the track or take to import");
  // Compared as JSON, so a kind that is not a string matches neither name and ends in the last
  // throw.
  if (body["kind"] == "lipsync") {
    LipsyncImportOptions options;
    options.trackPath = file;
    options.mapPath = map;
    options.trackFps = number(body, "fps");
    // Without a value in the body, the default that the options were constructed with stays.
    options.blend = number(body, "blend").value_or(options.blend);
    options.gain = number(body, "gain").value_or(options.gain);
    options.startFrame = number(body, "start");
    options.replace = flag(body, "replace");
    // Every field has been read by now, so a malformed one throws before the importer touches the
    // session.
    tell(session, importLipsync(session, options));
  } else if (body["kind"] == "capture") {
    CaptureImportOptions options;
    options.takePath = file;
    options.mapPath = map;
    options.takeFps = number(body, "takeFps");
    options.startFrame = number(body, "start");
    options.tolerance = number(body, "tolerance").value_or(options.tolerance);
    options.replace = flag(body, "replace");
    tell(session, importCapture(session, options));
  } else
    throw std::invalid_argument("\"kind\" is \"lipsync\" or \"capture\"");
}

} // namespace simhost
