// A LightWave scene read in passes: its bytes split into lines, the lines
// into typed item records (no file system), then every object file looked
// for (so that all missing ones are reported at once), then the scene as a
// JSON scene document.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>

#include "io/file_extension.h"
#include "io/lws_envelope.h"
#include "io/lws_object_path.h"
#include "io/lws_scene.h"
#include "io/lws_words.h"
#include "io/regular_file.h"
#include "io/scene_file.h"
#include "io/text_lines.h"
#include "scene/envelope_json.h"
#include "scene/item.h"

namespace simhost {

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

// Reads a LightWave scene's bytes into lines, walks them once to collect item records, and turns
// the records into a JSON scene document plus the line indexes needed to edit the file later. The
// walk is a small state machine: a declaration makes an item current, the lines after it fill that
// item in, and each handler returns the index of the next line to read. References between items
// stay as text until the walk is over, since an item may name one declared further down. Object
// files are looked for after the walk and before the document is built, because the document holds
// their paths. Errors found in the lines are thrown with the path and line number.
constexpr std::size_t kLongestLine = 1 << 20;
// Lines are kept as 32-bit offsets into the file's bytes: 4 bytes a line,
// so the most lines bound that memory (64 MiB) as the longest line bounds a
// line's.
constexpr std::size_t kMostLines = std::size_t(1) << 24;
// The largest size whose byte offsets still fit the 32-bit line starts.
constexpr std::size_t kLargestFile = 0xffffffffu;
constexpr int kNewestVersion = 8;
constexpr std::uint32_t kObjectBits = 0x10000000, kLightBits = 0x20000000, kCameraBits = 0x30000000,
                        kBoneBits = 0x40000000;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// One item of the scene, as its lines describe it.
struct ItemRecord {
  ItemKind kind = ItemKind::Object;
  std::string name;
  std::uint32_t fileId = 0;
  // The v2 ParentObject form is a decimal object number instead; referenced() tells the two apart
  // by the scene's version.
  std::string parentRef, targetRef; // hex, resolved once every item is known
  std::optional<std::array<double, 3>> pivot;
  std::array<std::optional<Envelope>, motionChannelCount> channels;
  std::string objectPath; // objects: as written, looked for after the pass
  std::string meshPath;   // the file found
  // Counted from 0; -1 means the scene named no layer, and none is then written to the document.
  int layer = -1;
  std::size_t owner = 0; // bones: the record of their object
  // Index of the declaring line, used for errors found after the walk and as the last resort for
  // the plug-in slot.
  std::size_t declaredOn = 0;
  std::string server; // a displacement of ours, if any
};

// Splits the file's bytes into lines, refusing what no scene holds.
class SceneLines {
public:
  explicit SceneLines(const std::string &path) : path_(path) {}

  // Takes a line index from 0 and prints it from 1, so callers pass their loop index as it is.
  [[noreturn]] void fail(std::size_t line, const std::string &what) const {
    throw SceneError(path_ + ": line " + std::to_string(line + 1) + ": " + what);
  }

  TextLines split(std::vector<unsigned char> bytes) const {
    if (bytes.size() > kLargestFile)
      throw SceneError(path_ + ": a scene file larger than 4 GiB");
    // Counted first: a vector grown by doubling would hold up to twice the
    // offsets, and copy them, on the way.
    std::vector<std::uint32_t> starts;
    // The cap keeps a file made mostly of newlines from reserving more than the line limit allows
    // before the loop refuses it.
    starts.reserve(std::min<std::size_t>(
        std::size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1, kMostLines + 1));
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      unsigned char byte = bytes[i];
      // The start is recorded before the byte is examined, so an empty line gets an entry too and
      // starts.size() - 1 is the current line in the checks below. A newline at the very end of
      // the file adds no further line.
      if (i == lineStart) {
        if (starts.size() >= kMostLines)
          fail(starts.size(), "more than " + std::to_string(kMostLines) + " lines");
        starts.push_back(std::uint32_t(i));
      }
      std::size_t line = starts.size() - 1;
      if (byte == '\n' || byte == '\r') {
        bool crlf = byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
        if (byte == '\r' && !crlf)
          fail(line, "a line ends in a lone carriage return; only LF and CR LF line "
                     "endings are read");
        // Steps over the LF of a CR LF pair, so that it does not count as an empty line of its
        // own.
        i += crlf ? 1 : 0;
        lineStart = i + 1;
        continue;
      }
      // Bytes from 128 up pass, so names in UTF-8 or an 8-bit code page are accepted.
      if (byte < 32 && byte != '\t')
        fail(line, "binary data (byte " + std::to_string(int(byte)) + "): not a LightWave scene");
      if (i - lineStart >= kLongestLine)
        fail(line, "a line longer than " + std::to_string(kLongestLine) + " bytes");
    }
    return TextLines(std::move(bytes), std::move(starts));
  }

private:
  std::string path_;
};

// Holds references to the scene and its lines, so the lines must be in place before read() is
// called, and the scene must outlive the reader. One reader serves one scene: its counters and
// records are not reset.
class LwsReader {
public:
  LwsReader(LwsScene &scene, const SceneLines &text, const LwsReadOptions &options)
      : scene_(scene), lines_(scene.lines), text_(text), options_(options) {}

  void read() {
    readHeader();
    // The two header lines are done, and readLine returns an index beyond the one it was given,
    // which is what makes the loop end.
    for (std::size_t i = 2; i < lines_.size();)
      i = readLine(i);
    findObjectFiles();
    finish();
  }

private:
  void readHeader() {
    if (lines_.empty() || trimmedLine(lines_[0]) != "LWSC")
      text_.fail(0, "not a LightWave scene (the first line is not LWSC)");
    std::optional<long long> version =
        lines_.size() > 1 ? wordAsInteger(trimmedLine(lines_[1])) : std::nullopt;
    if (!version)
      text_.fail(1, "the scene version is missing");
    if (*version < 2 || *version > kNewestVersion)
      text_.fail(1, "unsupported scene version " + std::to_string(*version));
    scene_.version = int(*version);
  }

  std::optional<std::uint32_t> bakedId(std::string_view word) const {
    // Before version 4 the first word belongs to the path or name, even if it looks like hex. The
    // length of eight digits also keeps the value within 32 bits.
    if (scene_.version < 4 || word.size() != 8)
      return std::nullopt;
    std::optional<unsigned long long> id = wordAsHex(word);
    return id ? std::optional<std::uint32_t>(std::uint32_t(*id)) : std::nullopt;
  }

  // The declaration's rest of line after an optional baked id.
  std::string_view afterId(std::string_view rest, std::optional<std::uint32_t> &id) const {
    id = bakedId(firstWord(rest));
    return id ? afterFirstWord(rest) : trimmedLine(rest);
  }

  // Appends a record and makes it current. Without a baked identifier the item is numbered from 0
  // within its kind, so the second object gets 10000001 in hex; nulls count as objects. The
  // ordinal advances for items with a baked identifier as well. The returned reference holds until
  // the next declaration, which may move the vector.
  ItemRecord &declare(ItemKind kind, std::uint32_t kindBits, std::optional<std::uint32_t> id,
                      std::size_t line) {
    ItemRecord record;
    record.kind = kind;
    record.declaredOn = line;
    std::uint32_t &ordinal = ordinals_[kindBits];
    record.fileId = id ? *id : kindBits | ordinal;
    ++ordinal;
    items_.push_back(std::move(record));
    current_ = items_.size() - 1;
    return items_.back();
  }

  void loadObject(std::string_view rest, int layer, std::size_t line) {
    std::optional<std::uint32_t> id;
    std::string path(afterId(rest, id));
    if (path.empty())
      text_.fail(line, "the object's path is missing");
    ItemRecord &record = declare(ItemKind::Object, kObjectBits, id, line);
    record.name = objectNameOf(path);
    record.objectPath = path;
    record.layer = layer;
    // Makes this the object that following bones, plug-ins and ShadowOptions lines belong to.
    object_ = current_;
  }

  // After the lines: every object file looked for, and every one missing
  // reported in one error, so that the artist finds them all in one run.
  void findObjectFiles() {
    std::string sceneDir = fs::path(scene_.path).parent_path().string();
    std::string problems;
    for (ItemRecord &record : items_) {
      if (record.objectPath.empty())
        continue;
      if (std::string problem = findObjectFile(record, sceneDir); !problem.empty())
        problems += (problems.empty() ? "" : "\n") + scene_.path + ": line " +
                    std::to_string(record.declaredOn + 1) + ": " + problem;
      else
        scene_.objectFiles.push_back({record.objectPath, record.meshPath});
    }
    if (!problems.empty())
      throw SceneError(problems);
  }

  // Fills the record's file; answers what went wrong, or "".
  std::string findObjectFile(ItemRecord &record, const std::string &sceneDir) const {
    const std::string &path = record.objectPath;
    ObjectPathSearch search = simhost::findObjectFile(path, sceneDir, options_.contentDir);
    if (search.found.empty()) {
      std::string places;
      for (const std::string &place : search.tried)
        places += "\n  " + place;
      return "object \"" + path + "\" not found; looked in:" + places;
    }
    std::error_code error;
    // The first test catches the scene itself under whatever name or link it was reached, the
    // second another scene file.
    if (fs::equivalent(search.found, scene_.path, error) || isLwsPath(search.found))
      return "the scene loads a scene (\"" + path + "\"), not an object";
    record.meshPath = search.found;
    return "";
  }

  // Bones are numbered per object, not per scene, so the identifier is worked out here and passed
  // to declare as if it were baked. The second bone (ordinal 1) of object 10000003 gets 40010003:
  // the bone bits, the ordinal shifted by 16, and the low 16 bits of the object's identifier. The
  // bone becomes the current item while its object stays open.
  void addBone(std::string_view rest, std::size_t line) {
    if (!object_)
      text_.fail(line, "a bone before any object");
    std::optional<std::uint32_t> id = bakedId(firstWord(rest));
    std::size_t owner = *object_;
    std::uint32_t ordinal = bonesOf_[owner]++;
    std::uint32_t fileId =
        id ? *id : kBoneBits | (ordinal & 0xfff) << 16 | (items_[owner].fileId & 0xffff);
    ItemRecord &record = declare(ItemKind::Bone, kBoneBits, fileId, line);
    record.name = "Bone";
    record.owner = owner;
  }

  std::size_t readLine(std::size_t i) {
    std::string_view line = trimmedLine(lines_[i]);
    std::string_view key = firstWord(line);
    std::string_view rest = afterFirstWord(line);
    // Blocks nobody asked for are passed over whole, so that a line inside one is not taken for a
    // scene keyword. Envelopes of Channel lines do not get here, as readChannel consumes them.
    if (line.size() >= 2 && line[0] == '{' && line[1] == ' ')
      return skipBlock(i);
    if (key == "Plugin")
      return readPlugin(i, rest);
    if (key == "LoadObjectLayer") {
      std::optional<long long> layer = wordAsInteger(firstWord(rest));
      // The scene counts layers from 1 and the record from 0, so layer 1 is stored as 0 and cannot
      // be confused with the -1 of a plain LoadObject.
      if (!layer || *layer < 1 || *layer > 65536)
        text_.fail(i, "LoadObjectLayer needs a layer number from 1");
      loadObject(afterFirstWord(rest), int(*layer - 1), i);
    } else if (key == "LoadObject") {
      loadObject(rest, -1, i);
    } else if (key == "AddNullObject") {
      std::optional<std::uint32_t> id;
      std::string name(afterId(rest, id));
      declare(ItemKind::Object, kObjectBits, id, i).name = name.empty() ? "Null" : name;
      object_ = current_;
    } else if (key == "AddLight") {
      declare(ItemKind::Light, kLightBits, bakedId(firstWord(rest)), i).name = "Light";
      // A light closes the open object, as a camera does below: plug-in blocks after it are not
      // credited to the object, and a bone here is an error.
      object_.reset();
    } else if (key == "AddCamera") {
      declare(ItemKind::Camera, kCameraBits, bakedId(firstWord(rest)), i).name = "Camera";
      object_.reset();
    } else if (key == "AddBone") {
      addBone(rest, i);
    } else if (key == "LightName" || key == "CameraName" || key == "BoneName") {
      if (current_)
        items_[*current_].name = std::string(rest);
    } else if (key == "FirstFrame" || key == "LastFrame") {
      std::optional<long long> frame = wordAsInteger(rest);
      // Half the int range on each side keeps last minus first within an int: 1073741823 -
      // (-1073741824) is 2147483647.
      if (!frame || *frame < INT32_MIN / 2 || *frame > INT32_MAX / 2)
        text_.fail(i, std::string(key) + " needs a whole frame number");
      (key == "FirstFrame" ? firstFrame_ : lastFrame_) = int(*frame);
    } else if (key == "FramesPerSecond") {
      std::optional<double> fps = wordAsDouble(rest);
      if (!fps || !(*fps > 0) || !std::isfinite(*fps))
        text_.fail(i, "FramesPerSecond needs a number above 0");
      fps_ = *fps;
    } else if (current_) {
      // Reached only with a current item, which readItemLine and the motion readers dereference
      // without asking.
      return readItemLine(i, key, rest);
    }
    return i + 1;
  }

  std::size_t skipBlock(std::size_t i) {
    std::optional<std::size_t> past = pastBlock(lines_, i);
    if (!past)
      text_.fail(i, "the block opened here never ends");
    return *past;
  }

  std::size_t readItemLine(std::size_t i, std::string_view key, std::string_view rest) {
    ItemRecord &item = items_[*current_];
    if (key == "Channel")
      return readChannel(i, rest);
    // From version 3 on, these lines are passed over and the motion is taken from the Channel
    // lines.
    if ((key == "ObjectMotion" || key == "LightMotion" || key == "CameraMotion" ||
         key == "BoneMotion") &&
        scene_.version < 3)
      return readOldMotion(i);
    if (key == "ParentItem" || key == "ParentObject")
      item.parentRef = std::string(rest);
    else if (key == "TargetItem")
      item.targetRef = std::string(rest);
    else if (key == "PivotPosition")
      item.pivot = threeNumbers(i, rest);
    else if (key == "ShadowOptions" && object_ && !slotLine_.count(*object_))
      slotLine_[*object_] = i;
    // Keys not known here are skipped, and their text survives in the scene's lines.
    return i + 1;
  }

  std::array<double, 3> threeNumbers(std::size_t i, std::string_view rest) {
    std::vector<std::string_view> words = lineWords(rest);
    std::array<double, 3> values{};
    for (std::size_t k = 0; k < 3; ++k) {
      // A missing word and a malformed one fail alike; words after the third are ignored.
      std::optional<double> value = k < words.size() ? wordAsDouble(words[k]) : std::nullopt;
      if (!value || !std::isfinite(*value))
        text_.fail(i, "three numbers expected");
      values[k] = *value;
    }
    return values;
  }

  std::size_t readChannel(std::size_t i, std::string_view rest) {
    std::optional<long long> channel = wordAsInteger(rest);
    if (!channel || *channel < 0)
      text_.fail(i, "Channel needs a channel number");
    std::size_t at = i + 1;
    if (at >= lines_.size() || !opensBlock(lines_[at], "Envelope"))
      text_.fail(i, "a Channel line without its envelope block");
    // On success this moves the index past the closing brace, so it is the next line to read.
    EnvelopeParse parse = parseEnvelopeBlock(lines_, at);
    if (!parse.envelope)
      text_.fail(parse.problemLine, parse.problem);
    // An envelope for a channel beyond the motion channels must still parse, but is then dropped.
    if (*channel < motionChannelCount)
      items_[*current_].channels[std::size_t(*channel)] = std::move(parse.envelope);
    // While an object is open, its bones' motions are recorded under the object as well.
    lastMotionLine_[objectOrCurrent()] = at;
    return at;
  }

  std::size_t objectOrCurrent() const { return object_ ? *object_ : *current_; }

  // Version 2: "ObjectMotion (unnamed)", the channel count, then per channel
  // a key count and lines "value time linear tension continuity bias"
  // (rotations in degrees), then one "Pre/PostBehavior" line.
  // [unsure] The third number is 2 in the only sample; 1 is taken as a
  // linear span, anything else as TCB.
  std::size_t readOldMotion(std::size_t i) {
    std::size_t at = i + 1;
    // Counts are checked against a limit before they drive a loop, so a damaged number fails at
    // its own line.
    long long channels = countAt(at++, 64);
    for (long long c = 0; c < channels; ++c) {
      long long keys = countAt(at++, lines_.size());
      std::vector<EnvelopeKey> read;
      for (long long k = 0; k < keys; ++k, ++at) {
        if (at >= lines_.size())
          text_.fail(i, "the motion ends before its keys");
        std::vector<std::string_view> words = lineWords(lines_[at]);
        std::array<double, 6> n{};
        for (std::size_t w = 0; w < 6; ++w) {
          std::optional<double> value = w < words.size() ? wordAsDouble(words[w]) : std::nullopt;
          if (!value || !std::isfinite(*value))
            text_.fail(at, "a key of six numbers expected");
          n[w] = *value;
        }
        EnvelopeKey key;
        // Channels 3 to 5 are rotations and are converted to radians: 90 becomes about 1.5708.
        key.value = c >= 3 && c < 6 ? n[0] * kDegrees : n[0];
        key.time = n[1];
        key.shape = n[2] == 1 ? KeyShape::Linear : KeyShape::TCB;
        key.tension = n[3];
        key.continuity = n[4];
        key.bias = n[5];
        read.push_back(key);
      }
      Envelope envelope;
      envelope.addKeys(read);
      // Channels beyond the known ones are read all the same, because their keys have to be
      // stepped over to reach what follows.
      if (c < motionChannelCount)
        items_[*current_].channels[std::size_t(c)] = std::move(envelope);
    }
    if (at < lines_.size() && firstWord(lines_[at]) == "Pre/PostBehavior") {
      std::vector<std::string_view> words = lineWords(lines_[at]);
      // Word 0 is the keyword, so channel c has its codes at words 2c + 1 and 2c + 2: channel 3
      // reads words 7 and 8.
      for (long long c = 0; c < channels && c < motionChannelCount; ++c) {
        auto &channel = items_[*current_].channels[std::size_t(c)];
        std::optional<long long> pre = wordAsInteger(
            std::size_t(2 * c + 1) < words.size() ? words[std::size_t(2 * c + 1)] : "");
        std::optional<long long> post = wordAsInteger(
            std::size_t(2 * c + 2) < words.size() ? words[std::size_t(2 * c + 2)] : "");
        if (!pre || !post || *pre < 0 || *pre > 5 || *post < 0 || *post > 5)
          text_.fail(at, "behaviour codes from 0 to 5 expected");
        // The envelope is present: this loop covers no channel that the loop above did not fill.
        channel->setPre(Behavior(int(*pre)));
        channel->setPost(Behavior(int(*post)));
      }
      ++at;
    }
    lastMotionLine_[objectOrCurrent()] = at;
    return at;
  }

  // Reads a line that holds nothing but a count. The sign is checked before the cast to an
  // unsigned size, where a negative number would turn into a huge one.
  long long countAt(std::size_t at, std::size_t limit) {
    std::optional<long long> count =
        at < lines_.size() ? wordAsInteger(trimmedLine(lines_[at])) : std::nullopt;
    if (!count || *count < 0)
      text_.fail(at, "a count expected");
    if (std::size_t(*count) > limit)
      text_.fail(at, "a count of " + std::to_string(*count) + " beyond the lines present");
    return *count;
  }

  // Plug-in data is anybody's text: it runs to the first line that is
  // "EndPlugin" and nothing in it is read, except in our own servers' blocks.
  std::size_t readPlugin(std::size_t i, std::string_view rest) {
    std::size_t end = i + 1;
    while (end < lines_.size() && trimmedLine(lines_[end]) != "EndPlugin") {
      // A four-word Plugin line, such as "Plugin DisplacementHandler 1 Kova", is taken as the
      // start of another block. The error names the line that opened the unclosed one.
      if (firstWord(lines_[end]) == "Plugin" && lineWords(lines_[end]).size() == 4)
        text_.fail(i, "the Plugin block has no EndPlugin before the next Plugin line");
      ++end;
    }
    if (end >= lines_.size())
      text_.fail(i, "the Plugin block never ends (no EndPlugin)");
    std::vector<std::string_view> words = lineWords(rest);
    // The word "Plugin" is already removed, so handler, number and server make three. Other
    // handlers, and blocks with no object open, are just stepped over.
    if (object_ && words.size() == 3 && words[0] == "DisplacementHandler") {
      ItemRecord &object = items_[*object_];
      ++scene_.displacementCount[object.name];
      std::string server(words[2]);
      if (options_.servers.count(server)) {
        // An object's record, and its entry in the document, has room for one server's state.
        if (!object.server.empty())
          text_.fail(i, "a second " + server + " block on one object");
        object.server = server;
        blocks_.push_back({*object_, server, i, end});
      }
      // Overwritten by each displacement block, whoever's server it names, so the last one on the
      // object decides the slot.
      pluginEnd_[*object_] = end + 1;
    }
    return end + 1;
  }

  // Turns the records into the scene's results. Names are settled first, since the document, the
  // identifier map and the blocks refer to items by name. The identifier map is then completed
  // before the first item is written, so that a parent or target may be declared later than the
  // item that names it.
  void finish() {
    nameItems();
    std::map<std::uint32_t, std::size_t> byId;
    for (std::size_t r = 0; r < items_.size(); ++r) {
      // A reference to a shared identifier could not be resolved to one item, so the file is
      // refused.
      if (!byId.emplace(items_[r].fileId, r).second)
        text_.fail(items_[r].declaredOn,
                   "a second item with the identifier " + hex(items_[r].fileId));
      scene_.fileIds[items_[r].name] = items_[r].fileId;
    }
    json items = json::array();
    for (std::size_t r = 0; r < items_.size(); ++r)
      items.push_back(itemJson(r, byId));
    scene_.document = {{"fps", fps_}, {"frames", {firstFrame_, lastFrame_}}, {"items", items}};
    for (const PendingBlock &block : blocks_)
      scene_.blocks.push_back(
          {items_[block.object].name, block.server, block.pluginLine, block.endLine});
    for (std::size_t r = 0; r < items_.size(); ++r) {
      if (items_[r].kind != ItemKind::Object)
        continue;
      // In order of preference, a new block goes before the ShadowOptions line, after the last
      // displacement block, after the last motion, or right after the declaration.
      std::size_t slot = slotLine_.count(r)         ? slotLine_[r]
                         : pluginEnd_.count(r)      ? pluginEnd_[r]
                         : lastMotionLine_.count(r) ? lastMotionLine_[r]
                                                    : items_[r].declaredOn + 1;
      scene_.pluginSlot[items_[r].name] = slot;
    }
  }

  static std::string hex(std::uint32_t id) {
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "%08x", id);
    return buffer;
  }

  // The host shows a second item of one name as "name (2)".
  void nameItems() {
    // Three lights left unnamed become "Light", "Light (2)" and "Light (3)", in file order.
    std::map<std::string, int> seen;
    for (ItemRecord &item : items_) {
      int count = ++seen[item.name];
      if (count > 1)
        item.name += " (" + std::to_string(count) + ")";
    }
  }

  // Finds the name of the item a reference means, or nothing when there is no reference. A
  // reference that cannot be parsed and one that matches no item fail the same way, at the line
  // where the referring item was declared.
  std::optional<std::string> referenced(const std::string &ref, std::size_t line,
                                        const std::map<std::uint32_t, std::size_t> &byId,
                                        bool ordinalObject) {
    if (ref.empty())
      return std::nullopt;
    std::optional<std::uint32_t> id;
    if (ordinalObject) { // v2 ParentObject: a 1-based object number
      std::optional<long long> number = wordAsInteger(trimmedLine(ref));
      // Object number 2 becomes 10000001, the number declare gave the second object; versions this
      // old have no baked identifiers.
      if (number && *number >= 1)
        id = kObjectBits | std::uint32_t(*number - 1);
    } else if (std::optional<unsigned long long> hexId = wordAsHex(trimmedLine(ref));
               hexId && *hexId <= 0xffffffffull) {
      id = std::uint32_t(*hexId);
    }
    auto found = id ? byId.find(*id) : byId.end();
    if (found == byId.end())
      text_.fail(line, "no item with the identifier " + ref);
    return items_[found->second].name;
  }

  json itemJson(std::size_t r, const std::map<std::uint32_t, std::size_t> &byId) {
    const ItemRecord &item = items_[r];
    json out = {{"name", item.name}, {"type", itemKindName(item.kind)}};
    bool oldParent = scene_.version < 3;
    if (auto parent = referenced(item.parentRef, item.declaredOn, byId, oldParent))
      out["parent"] = *parent;
    else if (item.kind == ItemKind::Bone)
      out["parent"] = items_[item.owner].name;
    if (auto target = referenced(item.targetRef, item.declaredOn, byId, false))
      out["target"] = *target;
    if (item.pivot)
      out["pivot"] = *item.pivot;
    json channels = json::object();
    for (std::size_t c = 0; c < motionChannelCount; ++c)
      if (item.channels[c])
        channels[motionChannelNames[c]] = envelopeToJson(*item.channels[c]);
    if (!channels.empty())
      out["channels"] = channels;
    if (!item.meshPath.empty()) {
      out["mesh"] = meshPathFromScene(item.meshPath);
      if (item.layer >= 0)
        out["layer"] = item.layer;
    }
    // The state is left null here; readLwsSceneFile later attaches the block's lines to the
    // displaced object.
    if (!item.server.empty())
      out["displacement"] = {{"server", item.server}, {"state", nullptr}};
    return out;
  }

  // Refers to the object by index, because its name may still change in nameItems; finish() turns
  // it into the public form.
  struct PendingBlock {
    std::size_t object;
    std::string server;
    std::size_t pluginLine, endLine;
  };

  // The file found, relative to the scene's folder: both made absolute
  // first, as a file found in an absolute content folder is named
  // absolutely while the scene may be named from the working directory.
  std::string meshPathFromScene(const std::string &found) const {
    fs::path folder = fs::path(scene_.path).parent_path();
    // A scene named without a folder has an empty parent path, which stands for the working
    // directory.
    fs::path base = fs::absolute(folder.empty() ? "." : folder).lexically_normal();
    fs::path file = fs::absolute(found).lexically_normal();
    fs::path relative = file.lexically_relative(base);
    // There is no relative form between different roots, such as two Windows drives, and the
    // absolute path is used then. Otherwise a scene in /a/Scenes and a file in /a/Objects give
    // "../Objects/box.lwo".
    return relative.empty() ? file.string() : relative.string();
  }

  LwsScene &scene_;
  const TextLines &lines_;
  const SceneLines &text_;
  const LwsReadOptions &options_;
  std::vector<ItemRecord> items_;
  // current_ is the item declared last; object_ is the object still open, which stays set while
  // its bones are read. Both are indexes, because items_ may move as it grows.
  std::optional<std::size_t> current_, object_;
  std::map<std::uint32_t, std::uint32_t> ordinals_;
  std::map<std::size_t, std::uint32_t> bonesOf_;
  // Keyed by record index, with line indexes as values; finish() chooses among them for the
  // plug-in slot.
  std::map<std::size_t, std::size_t> slotLine_, pluginEnd_, lastMotionLine_;
  std::vector<PendingBlock> blocks_;
  // These values stand when the scene has no line for them.
  double fps_ = 30;
  int firstFrame_ = 0, lastFrame_ = 60;
};

} // namespace

// Copies the lines strictly between the two markers, so a block whose EndPlugin follows at once
// gives an empty list.
std::vector<std::string> LwsScene::body(const LwsDisplacementBlock &block) const {
  std::vector<std::string> body;
  for (std::size_t i = block.pluginLine + 1; i < block.endLine; ++i)
    body.emplace_back(lines[i]);
  return body;
}

bool isLwsPath(const std::string &path) {
  return hasExtension(path, ".lws");
}

// Runs the passes in the order they depend on each other: the bytes are read, split into the
// scene's lines, and then interpreted. Only the reading is wrapped in the try, so errors from the
// later steps keep their own message with its line number. A failure at any step throws, so the
// caller gets a complete scene or none.
LwsScene readLwsScene(const std::string &path, const LwsReadOptions &options) {
  std::vector<unsigned char> bytes;
  try {
    bytes = readRegularFile(path);
  } catch (const std::runtime_error &error) {
    throw SceneError(path + ": cannot read the scene: " + error.what());
  }
  LwsScene scene;
  scene.path = path;
  scene.contentDir = options.contentDir;
  SceneLines text(path);
  scene.lines = text.split(std::move(bytes));
  LwsReader(scene, text, options).read();
  return scene;
}

} // namespace simhost
