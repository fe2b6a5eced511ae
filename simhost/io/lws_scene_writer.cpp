/*
 * Produces LightWave scene text in two ways. For a scene that was read, the old lines are copied
 * through while matching blocks get their new bodies and further blocks are slotted in at given
 * line indexes. For a JSON document, a builder first numbers the items and then appends their
 * declarations, motions, links and plug-in blocks to one growing string. Numbers and envelopes go
 * through the ASCII state writer, so they share the format of saved plug-in state.
 */
#include "io/lws_scene_writer.h"

#include <array>
#include <cstdio>

#include "io/lws_envelope.h"
#include "io/lws_state_writer.h"
#include "io/lws_words.h"
#include "io/scene_file.h"
#include "scene/envelope_json.h"
#include "scene/item.h"

namespace simhost {

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

// The text's lines, each given the line ending.
std::string withEnding(const std::string &text, const std::string &ending) {
  // The text already uses "\n", so that ending needs no work. With "\r\n", "a\nb\n" becomes
  // "a\r\nb\r\n"; what follows the last line break is appended without an ending.
  if (ending == "\n")
    return text;
  std::string out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    out += text.substr(start, end - start) + ending;
  return out + text.substr(start);
}

// Eight zero-padded digits, so twelve bytes hold them and the NUL.
std::string hexId(std::uint32_t id) {
  char buffer[12];
  std::snprintf(buffer, sizeof buffer, "%08x", id);
  return buffer;
}

fs::path absoluteBase(const fs::path &dir) {
  return fs::absolute(dir.empty() ? fs::path(".") : dir).lexically_normal();
}

// Joins the file to the source directory, then expresses it from the output directory:
// "objs/a.lwo" with source /p/scenes and output /p/out becomes "../scenes/objs/a.lwo". An absolute
// file replaces the source directory in the join. The work is done on the path's text, without
// following symbolic links.
std::string relocated(const std::string &file, const fs::path &sourceDir,
                      const fs::path &outputDir) {
  fs::path absolute = (absoluteBase(sourceDir) / file).lexically_normal();
  return absolute.lexically_relative(absoluteBase(outputDir)).generic_string();
}

// Each text written goes on one line of its own: a name holding a line
// break would write lines of its own choosing (another object, another
// plug-in block) into the scene.
const std::string &onOneLine(const std::string &text, const char *what) {
  if (const char *problem = whatBreaksTheLine(text))
    throw SceneError(std::string(what) + " " + json(text).dump() + " holds " + problem +
                     ", which a scene file cannot carry");
  return text;
}

std::string numberText(double value) {
  return asciiDouble(value);
}

// Keeps references to the document, bodies and server name, so those must outlive the builder; the
// two directories are copies.
class SceneTextBuilder {
public:
  SceneTextBuilder(const json &document, const LwsBlockBodies &bodies, const std::string &server,
                   const fs::path &sourceDir, const fs::path &outputDir)
      : document_(document), bodies_(bodies), server_(server), sourceDir_(sourceDir),
        outputDir_(outputDir) {}

  std::string build() {
    onOneLine(server_, "the server name");
    const json &items = document_.at("items");
    // Ids come before any writing because a parent or target may be an item written later.
    numberItems(items);
    text_ = "LWSC\n3\n\n";
    int first = document_.contains("frames") ? document_["frames"][0].get<int>() : 0;
    int last = document_.contains("frames") ? document_["frames"][1].get<int>() : 60;
    text_ += "FirstFrame " + std::to_string(first) + "\nLastFrame " + std::to_string(last) +
             "\nFrameStep 1\nFramesPerSecond " + numberText(document_.value("fps", 30.0)) + "\n";
    // Items are grouped by type, whatever their order in the document. Within a type the document
    // order stays, which keeps the written order in step with the numbers from numberItems.
    for (const char *type : {"object", "light", "camera"})
      for (const json &item : items)
        if (item.value("type", "object") == std::string(type))
          writeItem(item, type);
    return text_;
  }

private:
  void numberItems(const json &items) {
    std::map<std::string, std::uint32_t> next;
    const std::map<std::string, std::uint32_t> bits = {
        {"object", 0x10000000}, {"light", 0x20000000}, {"camera", 0x30000000}};
    for (const json &item : items) {
      std::string type = item.value("type", "object");
      if (!bits.count(type))
        throw SceneError("the item \"" + item.value("name", "") + "\" is a " + type +
                         ", which this LightWave scene writer does not write");
      // The type sits in the top hex digit and a per-type count from 0 below it: two objects and a
      // light get 10000000, 10000001 and 20000000.
      ids_[item.at("name").get<std::string>()] = bits.at(type) | next[type]++;
    }
  }

  void writeItem(const json &item, const std::string &type) {
    std::string name = onOneLine(item.at("name").get<std::string>(), "the item name");
    text_ += "\n";
    if (type == "object")
      declareObject(item, name);
    else if (type == "light")
      text_ += "AddLight\nLightName " + name + "\n";
    else
      text_ += "AddCamera\nCameraName " + name + "\n";
    writeMotion(item, type == "object"  ? "ObjectMotion"
                      : type == "light" ? "LightMotion"
                                        : "CameraMotion");
    if (item.contains("pivot")) {
      const json &p = item["pivot"];
      text_ += "PivotPosition " + numberText(p[0].get<double>()) + " " +
               numberText(p[1].get<double>()) + " " + numberText(p[2].get<double>()) + "\n";
    }
    // Links are written as ids, not names. A null or other non-string value means no link, and a
    // name without an item makes ids_.at throw.
    for (const auto &[key, keyword] : {std::pair{"parent", "ParentItem"}, {"target", "TargetItem"}})
      if (item.contains(key) && item[key].is_string())
        text_ += std::string(keyword) + " " + hexId(ids_.at(item[key].get<std::string>())) + "\n";
    auto body = bodies_.find(name);
    // A new scene gets at most one block per item here, hence the fixed ordinal 1. A body must end
    // with a line break, or EndPlugin would join its last line.
    if (body != bodies_.end())
      text_ += "Plugin DisplacementHandler 1 " + server_ + "\n" + body->second + "EndPlugin\n";
  }

  void declareObject(const json &item, const std::string &name) {
    if (!item.contains("mesh") || item["mesh"].is_null()) {
      text_ += "AddNullObject " + name + "\n";
      return;
    }
    if (!item["mesh"].is_string())
      throw SceneError("the object \"" + name +
                       "\" has its mesh inline; a LightWave scene can only name an object file");
    // Layers count from 0 in the document and from 1 in the scene file, so 2 is written as 3; a
    // missing or negative layer becomes 1.
    int layer = item.value("layer", -1);
    std::string path = relocated(item["mesh"].get<std::string>(), sourceDir_, outputDir_);
    text_ += "LoadObjectLayer " + std::to_string(layer >= 0 ? layer + 1 : 1) + " " +
             onOneLine(path, "the object file") + "\n";
  }

  void writeMotion(const json &item, const char *keyword) {
    // The 9 must agree with the size of motionChannelNames, as one block follows for each name. A
    // channel without an envelope of its own gets a single key at time 0.
    std::string text = std::string(keyword) + "\nNumChannels 9\n";
    for (std::size_t c = 0; c < motionChannelNames.size(); ++c) {
      const char *channel = motionChannelNames[c];
      Envelope envelope;
      if (item.contains("channels") && item["channels"].contains(channel))
        envelope = envelopeFromJson(item["channels"][channel], "");
      else
        envelope.addKey(0.0, constantOf(item, c));
      text += "Channel " + std::to_string(c) + "\n";
      AsciiStateWriter writer;
      writeEnvelopeBlock(writer, envelope);
      text += writer.text();
    }
    text_ += text;
  }

  // Channels run in threes: channel 7 is group 2, entry 1, so scale[1]. Without the group, scale
  // defaults to 1 and the rest to 0.
  static double constantOf(const json &item, std::size_t channel) {
    static const char *const groups[] = {"position", "rotation", "scale"};
    const char *group = groups[channel / 3];
    if (item.contains(group))
      return item[group][channel % 3].get<double>();
    return channel >= 6 ? 1.0 : 0.0;
  }

  const json &document_;
  const LwsBlockBodies &bodies_;
  const std::string &server_;
  fs::path sourceDir_, outputDir_;
  std::map<std::string, std::uint32_t> ids_;
  std::string text_;
};

} // namespace

std::string lwsTextWithBlocks(const LwsScene &scene, const LwsBlockBodies &bodies,
                              const std::string &server) {
  // Blocks of other servers, and blocks whose object has no body, are left out of this map and so
  // are copied like ordinary lines.
  std::map<std::size_t, const LwsDisplacementBlock *> blockAt;
  for (const LwsDisplacementBlock &block : scene.blocks)
    if (block.server == server && bodies.count(block.object))
      blockAt[block.pluginLine] = &block;
  std::map<std::size_t, std::vector<std::string>> insertAt;
  for (const auto &[object, body] : bodies) {
    bool hasBlock = false;
    for (const LwsDisplacementBlock &block : scene.blocks)
      hasBlock = hasBlock || (block.object == object && block.server == server);
    auto slot = scene.pluginSlot.find(object);
    if (!hasBlock && slot != scene.pluginSlot.end())
      insertAt[slot->second].push_back(object);
  }
  std::string out;
  // Runs one past the last line so that a block whose slot is the end of the scene is still
  // written.
  for (std::size_t i = 0; i <= scene.lines.size(); ++i) {
    std::string ending(i > 0 ? scene.lines.ending(i - 1) : "\n");
    if (ending.empty())
      ending = "\n";
    for (const std::string &object : insertAt[i]) {
      auto count = scene.displacementCount.find(object);
      int ordinal = (count == scene.displacementCount.end() ? 0 : count->second) + 1;
      out += withEnding("Plugin DisplacementHandler " + std::to_string(ordinal) + " " + server +
                            "\n" + bodies.at(object) + "EndPlugin\n",
                        ending);
    }
    if (i == scene.lines.size())
      break;
    out += scene.lines[i];
    out += scene.lines.ending(i);
    auto block = blockAt.find(i);
    if (block != blockAt.end()) {
      out += withEnding(bodies.at(block->second->object), std::string(scene.lines.ending(i)));
      i = block->second->endLine - 1;
    }
  }
  return out;
}

std::string lwsTextFromDocument(const json &document, const LwsBlockBodies &bodies,
                                const std::string &server, const fs::path &sourceDir,
                                const fs::path &outputDir) {
  return SceneTextBuilder(document, bodies, server, sourceDir, outputDir).build();
}

json documentWithPathsFrom(json document, const fs::path &sourceDir, const fs::path &outputDir) {
  if (!document.contains("items"))
    return document;
  // The document came in by value, so the caller's own keeps its paths. Inline meshes and null
  // entries have no path to move.
  for (json &item : document["items"])
    if (item.contains("mesh") && item["mesh"].is_string())
      item["mesh"] = relocated(item["mesh"].get<std::string>(), sourceDir, outputDir);
  return document;
}

} // namespace simhost
