// kova-host capture's work: a take's channels become keyed mixer slots.
#include <algorithm>
#include <cmath>
#include <map>

#include "io/capture_take.h"
#include "performance/kova_block.h"
#include "performance/linear_spline_fit.h"
#include "performance/performance_import.h"
#include "performance/performance_map.h"

namespace simhost {

namespace {

using json = nlohmann::json;

// Brings a recorded take into the mixer of the session's object. The take's channels are matched
// to the object's morphs through the map, and each matched channel is shaped, thinned to keys and
// put into a slot of a block parsed from the session's saved state. That block is a working copy:
// it goes back to the session in one step after the last channel, so an error on the way leaves no
// half-imported take. Skipped channels and a take longer than the scene become notices in the
// summary, not errors.
constexpr MapType kMorphMap = mapType("MORF");
constexpr MapType kSpotMap = mapType("SPOT");

void checkOptions(const CaptureImportOptions &options) {
  // Written as a negated range so that NaN is refused as well, since each comparison with NaN is
  // false. The frame test below does the same.
  if (!(options.tolerance >= 0.0 && options.tolerance <= 1.0))
    throw PerformanceError("--tolerance must lie within 0 and 1 (1.0 = 100 %)");
  if (options.startFrame && !(std::fabs(*options.startFrame) <= 1e7))
    throw PerformanceError("--start must be a frame within -10000000 and 10000000");
}

// The channel's curve after the map's gain, offset and limits, reduced to
// the keys of a keyframe envelope starting at `startTime` seconds.
json channelEnvelope(const CaptureChannel &channel, const ChannelTarget &target, double startTime,
                     double tolerance) {
  std::vector<double> values(channel.values.size());
  // The map is applied before the fit, so the tolerance is measured on the values the morph will
  // get, not on the raw samples.
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = target.apply(channel.values[i]);
  // Holds indexes of samples, not values. A stepped channel keeps each sample, because straight
  // lines between fewer keys would not reproduce its jumps.
  std::vector<std::size_t> kept =
      channel.stepped ? std::vector<std::size_t>{}
                      : fitLinearSpline(channel.times, values, tolerance, channel.keep);
  if (channel.stepped)
    for (std::size_t i = 0; i < values.size(); ++i)
      kept.push_back(i);
  json keys = json::array();
  // Sample times count from the take's start: with startTime 2.0, a sample at 0.5 is keyed at 2.5
  // seconds.
  for (std::size_t i : kept)
    keys.push_back({{"time", startTime + channel.times[i]},
                    {"value", values[i]},
                    {"shape", channel.stepped ? "stepped" : "linear"}});
  return {{"keys", keys}, {"pre", "constant"}, {"post", "constant"}};
}

// The slot's record with `envelope` as its keyframe envelope, in keyframes
// mode and with blending off; its driven key and texture stay.
void replaceKeyEnvelope(BlockSlot &slot, const json &envelope) {
  json &items = slot.items;
  // Built as a new array because the length may change: a record without an envelope grows by one
  // entry. Entries 0 to 6 keep their places, and two of them are then overwritten.
  json out = json::array();
  for (std::size_t i = 0; i < 7; ++i)
    out.push_back(items[i]);
  out[3] = {{"i", 0}};
  out[6] = {{"f", -1.0}};
  out.push_back({{"i", 1}});
  out.push_back({{"envelope", envelope}});
  // Entry 7 tells whether an envelope follows it. If so, the old envelope at 8 is dropped and
  // copying resumes at 9; if not, entry 8 already belongs to what must stay.
  std::size_t rest = items[7]["i"] != 0 ? 9 : 8;
  for (std::size_t i = rest; i < items.size(); ++i)
    out.push_back(items[i]);
  items = out;
}

std::string joined(const std::vector<std::string> &names) {
  std::string out;
  for (const std::string &name : names)
    out += (out.empty() ? "" : ", ") + name;
  return out;
}

} // namespace

std::vector<std::string> objectMorphNames(const AppliedDisplacement &applied) {
  std::vector<std::string> names;
  // With no object or mesh the list is empty. Otherwise the MORF maps come before the SPOT maps,
  // and maps without points are left out.
  if (!applied.object || !applied.object->mesh)
    return names;
  for (MapType type : {kMorphMap, kSpotMap})
    for (const VertexMap &map : applied.object->mesh->vmaps)
      if (map.type() == type && !map.points().empty())
        names.push_back(map.name());
  return names;
}

ImportSummary importCapture(PanelSession &session, const CaptureImportOptions &options) {
  checkOptions(options);
  CaptureTake take = readCaptureTake(options.takePath, options.takeFps);
  json map = readPerformanceMap(options.mapPath);
  ObjectMorphs morphs(objectMorphNames(session.applied()));
  std::vector<std::string> channelNames;
  for (const CaptureChannel &channel : take.channels)
    channelNames.push_back(channel.name);
  // Runs parallel to take.channels: targets[c] belongs to channel c and is empty when that channel
  // has no morph.
  std::vector<std::optional<ChannelTarget>> targets =
      mapChannels(channelNames, map, options.mapPath, morphs);

  const Scene &scene = session.host().scene();
  // Envelope keys are in seconds, so the frame is divided by the scene's rate: frame 48 at 24
  // frames per second starts the keys at 2.0.
  double startTime = options.startFrame.value_or(scene.firstFrame) / scene.framesPerSecond;
  KovaBlock block = KovaBlock::parse(session.savedState(), session.applied().object->name);
  ImportSummary summary;
  std::vector<std::string> skipped;
  std::map<std::string, std::string> channelOfMorph;
  std::size_t slotsMade = 0;
  for (std::size_t c = 0; c < take.channels.size(); ++c) {
    const CaptureChannel &channel = take.channels[c];
    if (!targets[c]) {
      skipped.push_back(channel.name);
      continue;
    }
    // Counted before thinning, and the keys after it, so the summary shows how far the take was
    // reduced. Skipped channels count in neither.
    summary.samples += channel.values.size();
    const std::string &morph = targets[c]->morph;
    // emplace() leaves an earlier entry alone and returns it, which gives the error the name of
    // the first channel that claimed the morph.
    if (auto [at, fresh] = channelOfMorph.emplace(morph, channel.name); !fresh)
      throw PerformanceError(options.takePath + ": the channels " + at->second + " and " +
                             channel.name + " both drive the morph \"" + morph + "\"");
    json envelope = channelEnvelope(channel, *targets[c], startTime, options.tolerance);
    summary.keys += envelope["keys"].size();
    // Two channels cannot share a morph past the check above, so a slot found here was in the
    // mixer before the import and not made by it.
    auto existing = std::find_if(block.slots.begin(), block.slots.end(),
                                 [&](const BlockSlot &slot) { return slot.morph == morph; });
    if (existing == block.slots.end()) {
      block.slots.push_back(KovaBlock::keyedSlot(morph, envelope));
      ++slotsMade;
    } else if (options.replace)
      replaceKeyEnvelope(*existing, envelope);
    else
      throw PerformanceError(options.takePath + ": the mixer already has a slot for \"" + morph +
                             "\" (channel " + channel.name + "); --replace replaces its keyframes");
  }
  // Tested before the state is restored, so a take that matches nothing changes nothing.
  if (channelOfMorph.empty())
    throw PerformanceError(options.takePath +
                           ": no channel matches a morph of the object (map "
                           "them with --map); the object's morphs: " +
                           morphs.listing());
  if (!skipped.empty())
    summary.notices.push_back(options.takePath + ": " + std::to_string(skipped.size()) +
                              (skipped.size() == 1 ? " channel has" : " channels have") +
                              " no morph and " + (skipped.size() == 1 ? "is" : "are") +
                              " skipped: " + joined(skipped));
  double endFrame = (startTime + take.duration) * scene.framesPerSecond;
  // The small margin keeps rounding in the seconds-to-frames sum from raising the notice when the
  // take ends right on the last frame. The frame shown is rounded up: 60.4 is reported as 61.
  if (endFrame > scene.lastFrame + 1e-6)
    summary.notices.push_back(options.takePath + ": the take runs to frame " +
                              std::to_string(int(std::ceil(endFrame))) +
                              ", past the scene's last frame " + std::to_string(scene.lastFrame) +
                              "; all of it is keyed (lengthen the scene to see the rest)");
  session.restoreState(block.items());
  summary.done = options.takePath + " (" + take.format +
                 "): " + std::to_string(channelOfMorph.size()) + " channels keyed (" +
                 std::to_string(slotsMade) + " new slots) with " + std::to_string(summary.keys) +
                 " keys from " + std::to_string(summary.samples) + " samples on \"" +
                 session.applied().object->name + "\"";
  return summary;
}

} // namespace simhost
