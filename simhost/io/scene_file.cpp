/*
 * Turns a JSON scene into items of a Scene, with a SceneFile that keeps the document, the names of
 * the files read and the objects carrying a displacement. readSceneFile gets the bytes,
 * parseSceneText parses them, and readSceneDocument walks the result in two passes. The first
 * creates the items by name; the second links and fills them, so an item can refer to one listed
 * after it. The helpers share a Context that throws on the first error, and items added before
 * that are not taken out again here.
 */
#include "io/scene_file.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <sstream>

#include "io/inline_mesh.h"
#include "io/json_depth.h"
#include "io/mesh_loader.h"
#include "io/regular_file.h"
#include "scene/envelope_json.h"

namespace simhost {

namespace {

using json = nlohmann::json;

// Names the file and the place in every error.
struct Context {
  std::string file;
  // Mesh file names in the scene are resolved against this directory.
  std::filesystem::path baseDir;

  // An empty where means the document's root and is shown as "/". Being noreturn, it lets kindOf
  // end without a return value after the call.
  [[noreturn]] void fail(const std::string &where, const std::string &what) const {
    throw SceneError(file + ": " + (where.empty() ? "/" : where) + ": " + what);
  }
};

// A key as one token of a JSON pointer.
std::string pointerToken(const std::string &key) {
  // A '/' would split the token and '~' starts an escape, so both are replaced, in one pass so
  // that no escape is escaped again: "a/b~c" becomes "a~1b~0c".
  std::string token;
  for (char c : key)
    token += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
  return token;
}

// Whole numbers pass too and are converted. The finite check matters for documents handed to
// readSceneDocument directly, which need not come from JSON text.
double number(const Context &ctx, const json &value, const std::string &where) {
  if (!value.is_number())
    ctx.fail(where, "expected a number");
  double result = value.get<double>();
  if (!std::isfinite(result))
    ctx.fail(where, "expected a finite number");
  return result;
}

// Each element is checked under its own index, so a bad second value of a position is reported at
// ".../position/1".
std::array<double, 3> vector3(const Context &ctx, const json &value, const std::string &where) {
  if (!value.is_array() || value.size() != 3)
    ctx.fail(where, "expected an array of three numbers");
  return {number(ctx, value[0], where + "/0"), number(ctx, value[1], where + "/1"),
          number(ctx, value[2], where + "/2")};
}

std::string text(const Context &ctx, const json &value, const std::string &where) {
  if (!value.is_string())
    ctx.fail(where, "expected a text");
  return value.get<std::string>();
}

// An item without a type is an object. A type that is present must equal one of the names from
// itemKindName exactly; null or another spelling is an error.
ItemKind kindOf(const Context &ctx, const json &item, const std::string &where) {
  if (!item.contains("type"))
    return ItemKind::Object;
  std::string type = text(ctx, item["type"], where + "/type");
  for (ItemKind kind : {ItemKind::Object, ItemKind::Bone, ItemKind::Light, ItemKind::Camera})
    if (type == itemKindName(kind))
      return kind;
  ctx.fail(where + "/type", "unknown item type \"" + type + "\" (object, bone, light or camera)");
}

// Relies on target.channels holding position, rotation and scale in this order, three axes each:
// the third rotation value has group 1 and axis 2, so it goes to channel 1 * 3 + 2 = 5. A group
// that is left out keeps the constants the item already has.
void readConstantChannels(const Context &ctx, const json &item, const std::string &where,
                          Item &target) {
  const char *keys[3] = {"position", "rotation", "scale"};
  for (int group = 0; group < 3; ++group) {
    if (!item.contains(keys[group]))
      continue;
    auto values = vector3(ctx, item[keys[group]], where + "/" + keys[group]);
    for (int axis = 0; axis < 3; ++axis)
      target.channels[std::size_t(group * 3 + axis)]->constant = values[std::size_t(axis)];
  }
}

// Touches only the channels named in the file. A constant set before by readConstantChannels stays
// in place beside the envelope.
void readEnvelopeChannels(const Context &ctx, const json &item, const std::string &where,
                          Item &target) {
  if (!item.contains("channels"))
    return;
  const json &channels = item["channels"];
  if (!channels.is_object())
    ctx.fail(where + "/channels", "expected an object of channel envelopes");
  for (auto it = channels.begin(); it != channels.end(); ++it) {
    // The key is free text from the file and not yet known to be a channel, so it is escaped
    // before it joins the pointer.
    std::string place = where + "/channels/" + pointerToken(it.key());
    Channel *channel = nullptr;
    for (Channel *candidate : target.channels)
      if (candidate->name == it.key())
        channel = candidate;
    if (!channel)
      ctx.fail(place, "unknown channel (Position.X/Y/Z, Rotation.H/P/B, Scale.X/Y/Z)");
    try {
      channel->envelope = std::make_unique<Envelope>(envelopeFromJson(it.value(), place));
    } catch (const SceneError &) {
      // SceneError is itself a std::exception, so it must be caught first; the handler below would
      // put the file's name in front again.
      throw;
    } catch (const std::exception &e) {
      throw SceneError(ctx.file + ": " + e.what());
    }
    // The envelope takes the channel's name whatever the JSON called it.
    channel->envelope->name = channel->name;
  }
}

// The mesh is either an object holding the geometry inline or the name of a file. hasPivot tells
// whether the scene gave a pivot, which wins over the one in the mesh file.
void readMesh(const Context &ctx, const json &item, const std::string &where, Item &target,
              bool hasPivot, SceneFile &result) {
  if (!item.contains("mesh") || item["mesh"].is_null())
    return;
  if (target.kind != ItemKind::Object)
    ctx.fail(where + "/mesh", "only objects have meshes");
  const json &mesh = item["mesh"];
  if (mesh.is_object()) {
    target.mesh = std::make_shared<Mesh>(readInlineMesh(mesh, ctx.file, where + "/mesh"));
    return;
  }
  std::string file = text(ctx, mesh, where + "/mesh");
  int layer = -1;
  if (item.contains("layer"))
    layer = int(number(ctx, item["layer"], where + "/layer"));
  // Joining with / keeps an absolute file name as it is and puts baseDir in front of a relative
  // one.
  std::filesystem::path path = ctx.baseDir / file;
  LoadedMesh loaded;
  try {
    loaded = loadMeshFile(path.string(), layer);
  } catch (const std::exception &e) {
    ctx.fail(where + "/mesh", e.what());
  }
  target.mesh = loaded.mesh;
  // One mesh may be read from several files, so all of those the loader lists are recorded as
  // inputs.
  result.inputs.insert(result.inputs.end(), loaded.files.begin(), loaded.files.end());
  if (!hasPivot && loaded.pivot)
    target.pivot = *loaded.pivot;
}

void readDisplacement(const Context &ctx, const json &item, const std::string &where, Item &target,
                      SceneFile &result) {
  if (!item.contains("displacement") || item["displacement"].is_null())
    return;
  const json &displacement = item["displacement"];
  std::string place = where + "/displacement";
  if (!displacement.is_object())
    ctx.fail(place, "expected an object with \"server\" and \"state\"");
  if (target.kind != ItemKind::Object)
    ctx.fail(place, "only objects carry a displacement");
  DisplacedObject displaced;
  // Points to the item in the scene, so the SceneFile's entry is of use only while that item
  // exists.
  displaced.object = &target;
  displaced.server = displacement.contains("server")
                         ? text(ctx, displacement["server"], place + "/server")
                         : std::string("Kova");
  // Without this key the state stays null, which stands for a freshly created instance, the same
  // as an explicit null.
  if (displacement.contains("state")) {
    displaced.state = displacement["state"];
    if (!displaced.state.is_null() && !displaced.state.is_array())
      ctx.fail(place + "/state", "expected an array of state items");
  }
  result.displaced.push_back(std::move(displaced));
}

// The value must already be known to be an integer. An unsigned one is compared as unsigned first,
// because 18446744073709551615 read as a signed 64-bit number would become -1 and pass the range
// check.
int frameNumber(const Context &ctx, const json &value, const std::string &where) {
  constexpr std::int64_t low = std::numeric_limits<int>::min(),
                         high = std::numeric_limits<int>::max();
  bool fits = value.is_number_unsigned()
                  ? value.get<std::uint64_t>() <= std::uint64_t(high)
                  : value.get<std::int64_t>() >= low && value.get<std::int64_t>() <= high;
  if (!fits)
    ctx.fail(where, "frame number out of range");
  return int(value.get<std::int64_t>());
}

// Both settings are optional, and one that is left out keeps the value the scene came with.
void readSceneSettings(const Context &ctx, const json &document, Scene &scene) {
  if (document.contains("fps")) {
    scene.framesPerSecond = number(ctx, document["fps"], "/fps");
    if (scene.framesPerSecond <= 0)
      ctx.fail("/fps", "frames per second must be above 0");
  }
  if (document.contains("frames")) {
    const json &frames = document["frames"];
    if (!frames.is_array() || frames.size() != 2 || !frames[0].is_number_integer() ||
        !frames[1].is_number_integer())
      ctx.fail("/frames", "expected [first, last] whole frame numbers");
    scene.firstFrame = frameNumber(ctx, frames[0], "/frames/0");
    scene.lastFrame = frameNumber(ctx, frames[1], "/frames/1");
    // Equal numbers are allowed: [5, 5] is a range of one frame.
    if (scene.lastFrame < scene.firstFrame)
      ctx.fail("/frames", "the last frame comes before the first");
    // The frame after the last must exist, and the count must fit an int.
    if (scene.lastFrame == std::numeric_limits<int>::max() ||
        std::int64_t(scene.lastFrame) - scene.firstFrame >= std::numeric_limits<int>::max())
      ctx.fail("/frames", "the range holds more frames than a run can count");
  }
}

// A missing key and a null both mean no link, while a name that matches no item is an error. It
// must run after all items are created, or a link to a later item would fail.
Item *linkedItem(const Context &ctx, const json &item, const char *key, const std::string &where,
                 const Scene &scene) {
  if (!item.contains(key) || item[key].is_null())
    return nullptr;
  std::string name = text(ctx, item[key], where + "/" + key);
  Item *linked = scene.findByName(name);
  if (!linked)
    ctx.fail(where + "/" + key, "no item named \"" + name + "\"");
  return linked;
}

} // namespace

SceneFile readSceneDocument(const json &document, const std::string &pathForMessages,
                            const std::filesystem::path &baseDir, Scene &scene) {
  Context ctx{pathForMessages, baseDir};
  SceneFile result;
  result.path = pathForMessages;
  result.document = document;
  if (!document.is_object())
    ctx.fail("", "expected a scene object");
  readSceneSettings(ctx, document, scene);
  if (!document.contains("items") || !document["items"].is_array())
    ctx.fail("/items", "expected an array of items");
  const json &items = document["items"];

  // Entry i belongs to items[i], since each turn of the first loop adds one pointer or throws. The
  // pointers are used after further addItem calls, so adding an item must not move earlier ones.
  std::vector<Item *> created;
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string where = "/items/" + std::to_string(i);
    const json &item = items[i];
    if (!item.is_object())
      ctx.fail(where, "expected an item object");
    if (!item.contains("name"))
      ctx.fail(where + "/name", "every item needs a name");
    std::string name = text(ctx, item["name"], where + "/name");
    // Names must be unique because parent and target links are looked up by name alone.
    if (scene.findByName(name))
      ctx.fail(where + "/name", "a second item named \"" + name + "\"");
    created.push_back(&scene.addItem(kindOf(ctx, item, where), name));
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string where = "/items/" + std::to_string(i);
    const json &item = items[i];
    Item &target = *created[i];
    if (Item *parent = linkedItem(ctx, item, "parent", where, scene))
      if (!scene.setParent(target, parent))
        ctx.fail(where + "/parent", "parenting \"" + target.name + "\" there makes a loop");
    // Needs the parent set just above. A bone with no parent is refused as well as one below a
    // light or a camera.
    if (target.kind == ItemKind::Bone &&
        (!target.parent || target.parent->kind == ItemKind::Light ||
         target.parent->kind == ItemKind::Camera))
      ctx.fail(where + "/parent", "a bone needs an object or a bone as its parent");
    target.target = linkedItem(ctx, item, "target", where, scene);
    // Remembered for readMesh, which must not replace a pivot given here, even one of zeros.
    bool hasPivot = item.contains("pivot");
    if (hasPivot)
      target.pivot = vector3(ctx, item["pivot"], where + "/pivot");
    readConstantChannels(ctx, item, where, target);
    readEnvelopeChannels(ctx, item, where, target);
    readMesh(ctx, item, where, target, hasPivot, result);
    readDisplacement(ctx, item, where, target, result);
  }
  return result;
}

nlohmann::json parseSceneText(const char *text, std::size_t size, const std::string &path) {
  if (auto deep = offsetNestedTooDeep(text, size))
    throw SceneError(path + ": line " + std::to_string(lineAt(text, *deep)) +
                     ": JSON nested more than " + std::to_string(kMaxJsonDepth) + " levels");
  try {
    return json::parse(text, text + size);
  } catch (const json::exception &e) {
    // Syntax errors and numbers too large for a double alike: the library's
    // tag in brackets means nothing to a user.
    std::string what = e.what();
    auto cut = what.find("parse error");
    if (cut == std::string::npos)
      cut = what.find("] ") == std::string::npos ? 0 : what.find("] ") + 2;
    throw SceneError(path + ": " + what.substr(cut));
  }
}

SceneFile readSceneFile(const std::string &path, Scene &scene) {
  std::vector<unsigned char> bytes;
  try {
    bytes = readRegularFile(path);
  } catch (const std::runtime_error &error) {
    // readRegularFile reports only the reason, so the path and the role of the file are added
    // here.
    throw SceneError(path + ": cannot read the scene: " + error.what());
  }
  json document = parseSceneText(reinterpret_cast<const char *>(bytes.data()), bytes.size(), path);
  // Mesh names count from the scene's own directory: "b.obj" in "sets/a.json" means "sets/b.obj".
  SceneFile result =
      readSceneDocument(document, path, std::filesystem::path(path).parent_path(), scene);
  // Put at the front so that the scene comes before the mesh files it led to.
  result.inputs.insert(result.inputs.begin(), path);
  return result;
}

} // namespace simhost
