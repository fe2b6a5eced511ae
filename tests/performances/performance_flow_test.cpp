// The whole flow through kova.p: kova-host lipsync and capture save a
// scene, kova-host run deforms it, and every frame's points are checked
// against base + Σ amount × offset worked out here from the input files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "../cli/host_runner.h"
#include "io/gltf_document.h"
#include "io/gltf_reader.h"
#include "io/gltf_weight_animation.h"
#include "io/mdd_reader.h"
#include "test_folder.h"
#include "test_paths.h"

namespace {

using nlohmann::json;
using simhost::Point;

// The test's own model of the object, from which both the scene file and the expected points are
// made. Every vector in offsets must have one entry per base point, because faceScene() and
// blended() index it by point.
struct Face {
  std::vector<std::string> morphs;
  std::vector<Point> base;
  std::map<std::string, std::vector<Point>> offsets;
};

// Four points and one morph per name, each moving every point differently.
Face makeFace(const std::vector<std::string> &morphs) {
  Face face{morphs, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {}};
  // For morph 1 and point 2 the offset is x 0.2, y 0.06 and z -0.01. The x and z patterns repeat
  // after 7 and 5 morphs, but y grows with the morph's index, so no two morphs move the points
  // alike and a mix-up of names shows.
  for (std::size_t m = 0; m < morphs.size(); ++m)
    for (std::size_t p = 0; p < face.base.size(); ++p)
      face.offsets[morphs[m]].push_back({float(0.1 * double(m % 7 + 1)),
                                         float(0.01 * double((m + 1) * (p + 1))),
                                         float(-0.02 * double(m % 5) + 0.005 * double(p))});
  return face;
}

// One point per morph, which moves only that point: each channel's
// weight can be read back from its own point.
Face makeSeparateFace(const std::vector<std::string> &morphs) {
  Face face{morphs, {}, {}};
  for (std::size_t m = 0; m < morphs.size(); ++m)
    face.base.push_back({float(m), 0, 0});
  // An offset is written for the points that stay still as well, as zeros, so the list has the
  // full length the other helpers index.
  for (std::size_t m = 0; m < morphs.size(); ++m)
    for (std::size_t p = 0; p < morphs.size(); ++p)
      face.offsets[morphs[m]].push_back(p == m ? Point{1.0f, 0.5f, 0} : Point{0, 0, 0});
  return face;
}

// Writes the face as a scene document with no saved state, so each import starts from nothing. The
// one polygon uses points 0 to 3, so a face needs at least four points, which for
// makeSeparateFace() means at least four morphs.
json faceScene(const Face &face, double fps, int lastFrame) {
  json vmaps = json::array();
  for (const std::string &name : face.morphs) {
    json values = json::array();
    for (std::size_t p = 0; p < face.base.size(); ++p) {
      const Point &o = face.offsets.at(name)[p];
      // A map entry is the point's index followed by its three offsets.
      values.push_back({p, o[0], o[1], o[2]});
    }
    vmaps.push_back({{"type", "MORF"}, {"name", name}, {"dim", 3}, {"values", values}});
  }
  json points = json::array();
  for (const Point &p : face.base)
    points.push_back({p[0], p[1], p[2]});
  return {{"fps", fps},
          {"frames", {0, lastFrame}},
          {"items",
           {{{"name", "face"},
             {"mesh", {{"points", points}, {"polygons", {{0, 1, 3, 2}}}, {"vmaps", vmaps}}},
             {"displacement", {{"server", "Kova"}, {"state", nullptr}}}}}}};
}

// The points expected for a blend of morphs: base + Σ weight × offset.
std::vector<Point> blended(const Face &face, const std::map<std::string, double> &weights) {
  // Starts from a copy of the base, so an empty set of weights gives the rest shape. A morph name
  // the face lacks throws from at() rather than being counted as zero.
  std::vector<Point> points = face.base;
  for (const auto &[morph, weight] : weights)
    for (std::size_t p = 0; p < points.size(); ++p) {
      const Point &o = face.offsets.at(morph)[p];
      points[p][0] += float(weight * o[0]);
      points[p][1] += float(weight * o[1]);
      points[p][2] += float(weight * o[2]);
    }
  return points;
}

// The slack is absolute and applies to each coordinate. A differing point count returns from this
// helper before the loop could index past the shorter list, but the calling test goes on.
void expectPoints(const std::vector<Point> &got, const std::vector<Point> &want, double slack,
                  const std::string &where) {
  ASSERT_EQ(got.size(), want.size()) << where;
  for (std::size_t p = 0; p < got.size(); ++p) {
    EXPECT_NEAR(got[p][0], want[p][0], slack) << where << ", point " << p;
    EXPECT_NEAR(got[p][1], want[p][1], slack) << where << ", point " << p;
    EXPECT_NEAR(got[p][2], want[p][2], slack) << where << ", point " << p;
  }
}

// Reads in binary so that the text is what the file holds, line ends included. A file that cannot
// be opened gives an empty string.
std::string fileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A test here calls scene(), then importAndRun(), then compares the frames of the returned file.
// The names saved.json and out/run.mdd are the same for every call, so a later run replaces the
// results of an earlier one.
class PerformanceFlow : public TestFolder {
protected:
  PerformanceFlow() : TestFolder("kova-performances") {}

  std::string scene(const json &document) { return write("scene.json", document.dump()); }
  // Runs the command, then kova-host run on what it saved; the MDD's path.
  std::string importAndRun(const std::string &command) {
    HostRun imported = kovaHost(command + " --save '" + (dir / "saved.json").string() + "'");
    // EXPECT is used because ASSERT cannot return from a function that has a value; a failed
    // import still goes on to the run.
    EXPECT_EQ(imported.status, 0) << imported.out;
    std::string mdd = (dir / "out" / "run.mdd").string();
    HostRun run =
        kovaHost("run '" + (dir / "saved.json").string() + "' --jobs 1 --mdd '" + mdd + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    return mdd;
  }
};

// Times are in seconds; checkTrack() turns them into frames.
struct TrackCue {
  double start, end;
  std::string shape;
};

// The Rhubarb TSV sample's cues, read here line by line.
std::vector<TrackCue> tsvCues(const std::string &path) {
  std::vector<TrackCue> cues;
  std::istringstream lines(fileText(path));
  for (std::string line; std::getline(lines, line);) {
    // A line gives only a start, so its time also closes the cue before it: 0.00 X followed by
    // 0.15 B makes X last from 0 to 0.15. The -1 stands until the next line is read, and the one
    // cue that keeps it is dropped after the loop.
    std::size_t tab = line.find('\t');
    double time = std::stod(line.substr(0, tab));
    if (!cues.empty())
      cues.back().end = time;
    cues.push_back({time, -1.0, line.substr(tab + 1)});
  }
  cues.pop_back(); // the closing line
  return cues;
}

// The sequence's expected weights at a frame: the cue's shape on its
// plateau, a linear blend over `blend` frames centred on each boundary.
void checkTrack(const std::vector<TrackCue> &cues, const Face &face, double fps, double blend,
                simhost::MddReader &mdd, const std::string &label) {
  double slack = 2e-5;
  std::size_t checkedMiddles = 0, checkedBlends = 0;
  for (std::size_t i = 0; i < cues.size(); ++i) {
    const TrackCue &cue = cues[i];
    double from = cue.start * fps, to = cue.end * fps;
    // The plateau is the cue less half a blend at each end, so this leaves more than two frames of
    // it and rounding the middle cannot leave it. With a blend of 2, a cue from 10 to 16 has its
    // plateau from 11 to 15 and is checked at 13.
    if (to - from > blend + 2) {
      long middle = std::lround((from + to) / 2);
      expectPoints(mdd.frame(std::size_t(middle)), blended(face, {{cue.shape, 1.0}}), slack,
                   label + " middle of cue " + std::to_string(i) + ", frame " +
                       std::to_string(middle));
      ++checkedMiddles;
    }
    // Inside the transition to the next cue, when both sides are long.
    if (i + 1 < cues.size() && to - from > blend &&
        (cues[i + 1].end - cues[i + 1].start) * fps > blend && cue.shape != cues[i + 1].shape) {
      // Both neighbours are longer than the blend, so this transition does not run into the next
      // one. Equal shapes are left out because the map of weights would keep just one of two
      // entries with the same name. Rounding inwards keeps to whole frames within the transition.
      for (long frame = long(std::ceil(to - blend / 2)); frame <= long(std::floor(to + blend / 2));
           ++frame) {
        // With a boundary at 25 and a blend of 2, frames 24, 25 and 26 give 0, 0.5 and 1.
        double u = (double(frame) - (to - blend / 2)) / blend;
        expectPoints(mdd.frame(std::size_t(frame)),
                     blended(face, {{cue.shape, 1.0 - u}, {cues[i + 1].shape, u}}), slack,
                     label + " blend after cue " + std::to_string(i) + ", frame " +
                         std::to_string(frame));
        ++checkedBlends;
      }
    }
  }
  // The conditions above may skip cues, so these counts make sure that the test did compare a fair
  // number of frames and did not pass by skipping.
  EXPECT_GT(checkedMiddles, cues.size() / 4) << label;
  EXPECT_GT(checkedBlends, 10u) << label;
}

// X is a morph of its own in this list, so a closing or silent cue is expected at full weight on
// X, unlike the JSON test, where X is mapped to the rest shape.
const std::vector<std::string> kRhubarbShapes = {"A", "B", "C", "D", "E", "F", "G", "H", "X"};

TEST_F(PerformanceFlow, ARhubarbTrackHoldsEachShapeOnItsCueAndBlendsAtTheBoundariesAtEveryRate) {
  std::string track = testing_paths::testdata("lipsync/rhubarb_A.tsv");
  if (track.empty())
    GTEST_SKIP() << "test data not found";
  Face face = makeFace(kRhubarbShapes);
  std::vector<TrackCue> cues = tsvCues(track);
  // At 29.97 the cue boundaries rarely meet whole frames, which exercises the blend at fractional
  // positions.
  for (double fps : {24.0, 25.0, 29.97, 30.0, 60.0}) {
    SCOPED_TRACE(fps);
    // The length of 17.5 seconds reaches past the track's closing time, so every frame that
    // checkTrack() asks for exists. At 29.97 fps it rounds up from 524.475 to 525.
    std::string path = scene(faceScene(face, fps, int(std::ceil(17.5 * fps))));
    simhost::MddReader mdd(importAndRun("lipsync '" + path + "' '" + track + "'"));
    checkTrack(cues, face, fps, 2.0, mdd, "fps " + std::to_string(fps));
  }
}

TEST_F(PerformanceFlow, TheRhubarbJsonSampleWithAMapAmountsAndTheRestShape) {
  std::string track = testing_paths::testdata("lipsync/rhubarb_en_male_electricity-expected.json");
  if (track.empty())
    GTEST_SKIP() << "test data not found";
  // There are no morphs A or X, so those shapes depend on the map. C does exist as a morph, yet
  // the map sends the lower-case c to Phoneme.AI, so the test also shows that the map goes before
  // an equal name and ignores case.
  Face face = makeFace({"Phoneme.MBP", "Phoneme.AI", "B", "C", "D", "E", "F", "G", "H"});
  // A is the closed mouth of another name at 80 %; X is the rest shape.
  std::string map = write("map.json", R"({"A": {"morph": "Phoneme.MBP", "amount": 0.8},
                                           "X": null, "c": "Phoneme.AI"})");
  std::string path = scene(faceScene(face, 30.0, 40));
  simhost::MddReader mdd(importAndRun("lipsync '" + path + "' '" + track + "' --map '" + map +
                                      "' --blend 1 --gain 0.5"));
  json document = json::parse(fileText(track));
  std::size_t checked = 0;
  for (const json &cue : document["mouthCues"]) {
    // The sample holds its times as strings, so they are converted before being scaled to frames
    // at 30 fps.
    double from = std::stod(cue["start"].get<std::string>()) * 30;
    double to = std::stod(cue["end"].get<std::string>()) * 30;
    // With a blend of 1, a cue longer than three frames keeps more than two at full weight, enough
    // for its rounded middle to lie there.
    if (to - from <= 3.0)
      continue;
    std::string shape = cue["value"];
    // Left empty for X, which makes blended() return the base points.
    std::map<std::string, double> weights;
    if (shape == "A")
      weights["Phoneme.MBP"] = 0.8 * 0.5;
    else if (shape == "C")
      weights["Phoneme.AI"] = 0.5;
    else if (shape != "X")
      weights[shape] = 0.5;
    long middle = std::lround((from + to) / 2);
    expectPoints(mdd.frame(std::size_t(middle)), blended(face, weights), 2e-5,
                 shape + " at frame " + std::to_string(middle));
    ++checked;
  }
  // Guards against a pass in which nearly all cues were too short to compare.
  EXPECT_GE(checked, 3u);
}

// The take's rows, read here: times from the timecodes at 60 fps.
struct TakeRows {
  std::vector<std::string> names;
  std::vector<double> times;
  std::vector<std::vector<double>> values; // per row, per channel
};

TakeRows readTake(const std::string &path) {
  TakeRows take;
  std::istringstream lines(fileText(path));
  std::string line;
  std::getline(lines, line);
  std::istringstream header(line);
  for (std::string name; std::getline(header, name, ',');)
    take.names.push_back(name);
  // The timecode and the count columns go, so that names[c] and values[row][c] refer to the same
  // channel.
  take.names.erase(take.names.begin(), take.names.begin() + 2);
  double first = -1;
  while (std::getline(lines, line)) {
    std::istringstream row(line);
    std::string field;
    std::getline(row, field, ',');
    int h, m, s;
    double f;
    // The fourth part is read as a decimal because it carries a fraction of a frame after the
    // point.
    std::sscanf(field.c_str(), "%d:%d:%d:%lf", &h, &m, &s, &f);
    double seconds = ((h * 60 + m) * 60 + s) - 0.0;
    // A negative value means that no row has been read yet; the first row then sets the zero of
    // the take's time.
    if (first < 0)
      first = seconds + f / 60;
    // Whole seconds and fractions are subtracted apart, which keeps precision when the clock time
    // is large. With a first row at 36000.75 and a later one at second 36001, frame 15, this gives
    // 1 + (0.25 - 0.75) = 0.5.
    take.times.push_back(seconds - std::floor(first) + (f / 60 - (first - std::floor(first))));
    // Reads past the count column; without this it would be stored as the first channel and shift
    // the rest.
    std::getline(row, field, ',');
    std::vector<double> values;
    while (std::getline(row, field, ','))
      values.push_back(std::stod(field));
    take.values.push_back(values);
  }
  return take;
}

// The take's value at any time: linear between rows and held at the first and last row outside
// them. The rows must be in time order and at least one must exist.
double takeAt(const TakeRows &take, std::size_t channel, double time) {
  if (time <= take.times.front())
    return take.values.front()[channel];
  for (std::size_t r = 1; r < take.times.size(); ++r)
    if (time <= take.times[r]) {
      // The earlier row is known to lie before the time, or the search would have stopped sooner,
      // so the divisor is above zero.
      double u = (time - take.times[r - 1]) / (take.times[r] - take.times[r - 1]);
      return take.values[r - 1][channel] +
             u * (take.values[r][channel] - take.values[r - 1][channel]);
    }
  return take.values.back()[channel];
}

TEST_F(PerformanceFlow, ALiveLinkFaceTakeFollowsTheTakeWithinTheToleranceWithFewKeys) {
  std::string takePath = testing_paths::testdata("capture/livelinkface_MySlate_3.csv");
  if (takePath.empty())
    GTEST_SKIP() << "test data not found";
  TakeRows take = readTake(takePath);
  std::vector<std::string> arkit; // as Apple documents them: lowerCamelCase
  // The first 52 columns are compared; JawOpen becomes jawOpen, so the import has to match
  // channels to morphs across that difference in case.
  for (std::size_t c = 0; c < 52; ++c)
    arkit.push_back(char(std::tolower(take.names[c][0])) + take.names[c].substr(1));
  // With a point per channel the errors of several channels cannot add up on one point. The offset
  // is 1 in x, so an error of 0.005 in a weight shows as 0.005 there.
  Face face = makeSeparateFace(arkit);
  // The command is given no --tolerance, so this checks the value it uses by itself.
  double tolerance = 0.005;
  for (double fps : {24.0, 30.0, 60.0}) {
    SCOPED_TRACE(fps);
    double start = 3; // the take's first row at frame 3
    std::string path = scene(faceScene(face, fps, int(std::ceil(start + 5.6 * fps))));
    simhost::MddReader mdd(importAndRun("capture '" + path + "' '" + takePath + "' --start 3"));
    // The small extra covers float rounding in the saved points.
    double slack = tolerance + 1e-5;
    for (std::size_t frame = 0; frame < mdd.frameCount(); ++frame) {
      // Frames before the start have a negative time, -0.125 seconds for frame 0 at 24 fps, and
      // takeAt() answers with the first row.
      double time = (double(frame) - start) / fps;
      std::map<std::string, double> weights;
      for (std::size_t c = 0; c < 52; ++c)
        weights[arkit[c]] = takeAt(take, c, time);
      expectPoints(mdd.frame(frame), blended(face, weights), slack,
                   "frame " + std::to_string(frame));
    }
  }
  // The saved scene is that of the last rate in the loop, 60 fps. Its keys are counted over all
  // slots and must be under a quarter of the take's samples, which keeps a fit that stores every
  // row from passing.
  json saved = readJson("saved.json");
  std::size_t keys = 0;
  for (const json &item : saved["items"][0]["displacement"]["state"])
    if (item.contains("envelope"))
      keys += item["envelope"]["keys"].size();
  EXPECT_LT(keys * 4, take.times.size() * 52);
}

TEST_F(PerformanceFlow, GltfWeightAnimationsComeInAsSlotsThatFollowTheSampler) {
  for (const char *sample : {"AnimatedMorphCube", "AnimatedMorphSphere"}) {
    SCOPED_TRACE(sample);
    std::string file =
        testing_paths::testdata(std::string("gltf/") + sample + "/glTF/" + sample + ".gltf");
    if (file.empty())
      GTEST_SKIP() << "test data not found";
    simhost::LoadedMesh loaded = simhost::loadGltf(file);
    const simhost::Mesh &mesh = *loaded.mesh;
    auto document = simhost::readGltfDocument(file);
    auto curves = simhost::gltfWeightCurves(document.model, 0);
    double fps = 24.0;
    // Two frames past the last keyframe let the test see that the last weight is held.
    int last = int(std::ceil(curves[0].times.back() * fps)) + 2;
    json sceneDocument = {{"fps", fps},
                          {"frames", {0, last}},
                          {"items",
                           {{{"name", "model"},
                             {"mesh", file},
                             {"displacement", {{"server", "Kova"}, {"state", nullptr}}}}}}};
    // The same file serves as the object's mesh and as the source of the animation, so the names
    // of the targets agree.
    simhost::MddReader mdd(importAndRun("capture '" + scene(sceneDocument) + "' '" + file + "'"));
    for (std::size_t frame = 0; frame < mdd.frameCount(); frame += 3) {
      double time = double(frame) / fps;
      std::vector<Point> want = mesh.points;
      for (const auto &curve : curves) {
        // LINEAR samplers: interpolate between the keyframes here.
        const auto &t = curve.times;
        // This value stands when the loop finds no span, which is the case after the last keyframe
        // or with a single one.
        double w = curve.values.back();
        for (std::size_t k = 0; k + 1 < t.size(); ++k)
          if (time <= t[0]) {
            w = curve.values[0];
            break;
          } else if (time <= t[k + 1]) {
            w = curve.values[k] +
                (time - t[k]) / (t[k + 1] - t[k]) * (curve.values[k + 1] - curve.values[k]);
            break;
          }
        const simhost::VertexMap *map = mesh.findMap(simhost::mapType("MORF"), curve.target);
        ASSERT_NE(map, nullptr);
        for (std::size_t p = 0; p < want.size(); ++p) {
          // A null means that the map has no entry for this point, so the morph leaves it where it
          // is.
          const float *offset = map->get(p);
          if (!offset)
            continue;
          want[p][0] += float(w * offset[0]);
          want[p][1] += float(w * offset[1]);
          want[p][2] += float(w * offset[2]);
        }
      }
      expectPoints(mdd.frame(frame), want, 1e-4, "frame " + std::to_string(frame));
    }
  }
}

// A mix exported with run --gltf comes back through the weights import as
// the same motion: the take keyed on a face, exported, then imported onto
// the exported mesh.
TEST_F(PerformanceFlow, AMixExportedAsGltfComesBackAsTheSameMotion) {
  std::string takePath = testing_paths::testdata("capture/livelinkface_MySlate_3.csv");
  if (takePath.empty())
    GTEST_SKIP() << "test data not found";
  // The names are spelled as the take's columns, and four of them give the scene's polygon its
  // four points. The take's other channels find no morph here and are skipped.
  std::vector<std::string> morphs = {"JawOpen", "MouthClose", "EyeBlinkLeft", "MouthSmileLeft"};
  std::string path = scene(faceScene(makeSeparateFace(morphs), 30.0, 90));
  std::string original = importAndRun("capture '" + path + "' '" + takePath + "'");
  // The export must come before the second import, which writes a new saved.json over the one
  // being exported.
  std::string exported = (dir / "mix.gltf").string();
  HostRun exportRun =
      kovaHost("run '" + (dir / "saved.json").string() + "' --jobs 1 --gltf '" + exported + "'");
  ASSERT_EQ(exportRun.status, 0) << exportRun.out;
  // The next importAndRun() writes to the same out/run.mdd, so the first result has to move away
  // or the comparison would be of a file with itself.
  std::filesystem::rename(original, dir / "original.mdd");
  json roundTrip = {{"fps", 30.0},
                    {"frames", {0, 90}},
                    {"items",
                     {{{"name", "face"},
                       {"mesh", "mix.gltf"},
                       {"displacement", {{"server", "Kova"}, {"state", nullptr}}}}}}};
  // The scene names mix.gltf without a folder and is written beside it. A tolerance of 0 keeps
  // every exported sample, so the reduction adds no error of its own and the narrow slack below
  // can hold.
  simhost::MddReader back(
      importAndRun("capture '" + scene(roundTrip) + "' '" + exported + "' --tolerance 0"));
  simhost::MddReader first((dir / "original.mdd").string());
  // Stops the test when the lengths differ, since the loop asks both files for the same frames.
  ASSERT_EQ(back.frameCount(), first.frameCount());
  for (std::size_t frame = 0; frame < first.frameCount(); ++frame)
    expectPoints(back.frame(frame), first.frame(frame), 1e-5, "frame " + std::to_string(frame));
}

} // namespace
