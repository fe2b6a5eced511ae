/*
 * Prints the usual console report and, once the benchmarks are done, sets their figures against
 * each other and against fixed goals. ReportRuns passes runs to keep(), which stores one figure
 * per benchmark name in nanoseconds per iteration. Finalize then hands over to the print methods,
 * which look figures up by name and compute the ratios. The names here must therefore match the
 * registered ones exactly. A comparison whose benchmarks were filtered out is left out, and a goal
 * that is not met changes the printed text but not the outcome of the run.
 */
#include "summary_table.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

namespace bench {

namespace {

// Matches the 16 slots of the mixer plan, and is a double like the point counts it multiplies.
constexpr double mapsPerPoint = 16.0;

// The name completes both "evaluate/" and "limit/" to a benchmark's name. The number is the
// divisor for its time, so it has to agree with the point count in the name.
const std::vector<std::pair<const char *, double>> mixerCases = {
    {"dense/1000", 1e3},  {"dense/100000", 1e5},  {"dense/1000000", 1e6},
    {"sparse/1000", 1e3}, {"sparse/100000", 1e5}, {"sparse/1000000", 1e6},
};

// The values are passed on as doubles, so a pattern may use only floating-point conversions; a
// count is printed with %.0f. Values the pattern does not use are ignored, and a result over 255
// characters is cut.
std::string format(const char *pattern, double a, double b = 0.0, double c = 0.0, double d = 0.0,
                   double e = 0.0) {
  char text[256];
  std::snprintf(text, sizeof text, pattern, a, b, c, d, e);
  return text;
}

// Text already at the width or beyond it is returned whole, so a long name shifts its row rather
// than losing its end.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width)
    text.append(width - text.size(), ' ');
  return text;
}

const char *verdict(bool met) {
  return met ? "met" : "NOT met";
}

} // namespace

void SummaryTable::ReportRuns(const std::vector<Run> &runs) {
  for (const Run &run : runs)
    keep(run);
  ConsoleReporter::ReportRuns(runs);
}

// With repetitions the median stands for the benchmark, else its one run.
void SummaryTable::keep(const Run &run) {
  if (run.error_occurred)
    return;
  // Other aggregates, such as the mean or the deviation, are dropped, or they would overwrite the
  // median under the same name.
  bool median = run.run_type == Run::RT_Aggregate;
  if (median && run.aggregate_name != "median")
    return;
  // The name is put together from its parts to leave out suffixes such as the iteration count and
  // "real_time": the host run is stored as kovaHost/run_200_frames/jobs/1.
  std::string name = run.run_name.function_name;
  if (!run.run_name.args.empty())
    name += "/" + run.run_name.args;
  Figure &figure = figures_[name];
  // Once a median is stored, a single run can no longer replace it. Among single runs the last one
  // stays.
  if (figure.median && !median)
    return;
  // A run of kova-host spends its time in other processes: wall time counts,
  // as for every benchmark timed in real time.
  bool wallTime = name.rfind("kovaHost/", 0) == 0 || !run.run_name.time_type.empty();
  double time = wallTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
  // The adjusted time is per iteration in the run's own unit, and the multiplier is that unit's
  // count per second: 12.5 ms / 1000 = 0.0125 s, stored as 12,500,000 ns. Figures from benchmarks
  // with different units can then be compared directly.
  double seconds = time / benchmark::GetTimeUnitMultiplier(run.time_unit);
  auto same = run.counters.find("same_mdd_as_jobs_1");
  // The whole record is replaced, so no counter of an earlier run lingers. The flag is 1 or 0 per
  // run, and a median of 0.5 from evenly split repetitions counts as not the same.
  figure = {seconds * 1e9, median, same != run.counters.end() && same->second.value > 0.5, {}};
  for (const auto &[counter, value] : run.counters)
    figure.counters[counter] = value.value;
}

// Null means the benchmark did not run or failed, so callers test the result before they use it.
const SummaryTable::Figure *SummaryTable::find(const std::string &name) const {
  auto it = figures_.find(name);
  return it == figures_.end() ? nullptr : &it->second;
}

void SummaryTable::Finalize() {
  ConsoleReporter::Finalize();
  std::ostream &out = GetOutputStream();
  printMixerTable(out);
  printGoals(out);
  printOthers(out);
}

void SummaryTable::printMixerTable(std::ostream &out) const {
  out << "\nOne frame: 16 keyframed slots on MORF maps, 4 TCB keys, 2 effectors\n";
  out << "case             evaluate ms/frame   ns/point   ns/(point*map)   "
         "limit ns/(point*map)   evaluate/limit\n";
  for (auto [name, points] : mixerCases) {
    const Figure *evaluate = find(std::string("evaluate/") + name);
    const Figure *limit = find(std::string("limit/") + name);
    if (!evaluate || !limit)
      continue;
    // With 100,000 points and 16 maps, 1.6 ms is 1,600,000 / 1,600,000 = 1 ns. Sparse cases are
    // divided by the full 16 maps too, although their maps hold a tenth of the points each, so
    // their figure is not a cost per stored entry.
    double perPointMap = evaluate->nsPerIteration / (points * mapsPerPoint);
    double limitPerPointMap = limit->nsPerIteration / (points * mapsPerPoint);
    out << padded(name, 16)
        << format(" %17.3f %10.1f %16.3f %22.3f %16.1f\n", evaluate->nsPerIteration * 1e-6,
                  evaluate->nsPerIteration / points, perPointMap, limitPerPointMap,
                  perPointMap / limitPerPointMap);
  }
}

// Each line is printed when the figures it compares are there, so a filtered run still judges what
// it can.
void SummaryTable::printGoals(std::ostream &out) const {
  const Figure *dense = find("evaluate/dense/100000");
  const Figure *limit = find("limit/dense/100000");
  const Figure *million = find("evaluate/dense/1000000");
  out << "\nGoals\n";
  if (dense && limit) {
    // Both cases have the same points and maps, so the plain ratio of times equals the ratio per
    // point and map.
    double ratio = dense->nsPerIteration / limit->nsPerIteration;
    out << format("  dense 100000: evaluate %.2f x the limit per point and map (goal <= 2.2): ",
                  ratio)
        << verdict(ratio <= 2.2) << "\n";
  }
  // A sparse frame should cost the floor under every frame plus the entries
  // its maps hold, which the limit loop's sparse frame reads.
  const Figure *sparse = find("evaluate/sparse/100000");
  const Figure *empty = find("evaluate/emptyMixer/100000");
  const Figure *held = find("limit/sparse/100000");
  if (sparse && empty && held) {
    // With a floor of 0.5 ms and 0.3 ms for the entries, the bound is 0.8 ms and a sparse frame
    // may take up to 1.6 ms.
    double bound = empty->nsPerIteration + held->nsPerIteration;
    out << format("  sparse 100000: %.3f ms per frame against the floor %.3f ms + the entries "
                  "held %.3f ms, %.2f x (goal <= 2): ",
                  sparse->nsPerIteration * 1e-6, empty->nsPerIteration * 1e-6,
                  held->nsPerIteration * 1e-6, sparse->nsPerIteration / bound)
        << verdict(sparse->nsPerIteration <= 2.0 * bound) << "\n";
  }
  if (dense && million) {
    // Ten times the points should take ten times as long: at 2 ms for 100,000 points, 20 ms gives
    // 1.0 and anything over 24 ms misses the goal.
    double ratio = million->nsPerIteration / (10.0 * dense->nsPerIteration);
    out << format("  linear: 1000000 points %.1f ms per frame against 10 x %.2f ms, %.2f x (goal "
                  "<= 1.2): ",
                  million->nsPerIteration * 1e-6, dense->nsPerIteration * 1e-6, ratio)
        << verdict(ratio <= 1.2) << "\n";
  }
  if (const Figure *floor = find("evaluate/emptyMixer/100000"))
    out << format("  (the same 100000 points with no key and no slot: %.3f ms per frame)\n",
                  floor->nsPerIteration * 1e-6);
  printFloor(out);
  printJobsGoal(out);
  printBakeGoal(out);
  printMemoryGoals(out);
  printGroupsGoal(out);
}

// The floor in ns per point beside the host's loop that only reads and writes
// the points; what the plug-in adds is their difference.
void SummaryTable::printFloor(std::ostream &out) const {
  const Figure *floor = find("floor/oneMorph/100000");
  const Figure *readWrite = find("floor/readWrite/100000");
  if (!floor || !readWrite)
    return;
  // Both cases run on 100,000 points, hence the shared divisor: 300,000 ns per frame is 3 ns per
  // point.
  double perPoint = floor->nsPerIteration / 1e5, hostPerPoint = readWrite->nsPerIteration / 1e5;
  out << format("  floor: one map on 100000 points %.2f ns per point, the host's loop reading and "
                "writing the points %.2f ns, the plug-in's part %.2f ns per point\n",
                perPoint, hostPerPoint, perPoint - hostPerPoint);
}

// The speed-ups over --jobs 1 of the same case. The goal of 8 x at every
// core with 15 cores or more (1.8 x with 2) is judged for the 600-frame bake
// with and without its MDD; with it, the run must also write its file at the
// disk's pace: within 1.5 x of the larger of the disk's own time for the
// same bytes and the frames alone, where 2 x would mean no overlap at all.
void SummaryTable::printBakeGoal(std::ostream &out) const {
  struct Bake {
    const char *size;
    const char *mdd;
    bool judged;
  };
  for (const Bake &bake :
       {Bake{"points:100000/frames:600", "1", true}, Bake{"points:100000/frames:600", "0", true},
        Bake{"points:1000000/frames:120", "1", false},
        Bake{"points:1000000/frames:120", "0", false}}) {
    std::string prefix = std::string("kovaBake/") + bake.size + "/jobs:";
    std::string suffix = std::string("/mdd:") + bake.mdd;
    const Figure *one = find(prefix + "1" + suffix);
    // Without the one-worker run there is nothing to measure a speed-up against, so the case is
    // passed over.
    if (!one)
      continue;
    out << "  bake " << bake.size << (bake.mdd[0] == '1' ? " to an MDD:" : " without output:");
    // "0" is the run at every core. Its real worker count is read from the "jobs" counter, which
    // the bake benchmarks must set, since at() throws when it is absent.
    for (const char *jobs : {"1", "2", "4", "8", "0"})
      if (const Figure *f = find(prefix + jobs + suffix))
        out << format(" %.0f workers %.2f x", f->counters.at("jobs"),
                      one->nsPerIteration / f->nsPerIteration);
    const Figure *all = find(prefix + "0" + suffix);
    double cores = all ? all->counters.at("jobs") : 0;
    // With 3 to 14 cores the speed-ups are printed without a verdict. With 16 cores, 40 s on one
    // worker and 4 s on all of them give 10 x, which meets the goal of 8.
    if (bake.judged && all && (cores >= 15 || cores == 2)) {
      double goal = cores >= 15 ? 8.0 : 1.8, ratio = one->nsPerIteration / all->nsPerIteration;
      out << format(" (goal at every core >= %.1f): ", goal) << verdict(ratio >= goal);
    }
    out << "\n";
    // Called after the line break because it writes a line of its own, and for the larger bake as
    // well, although that one's speed-up is not judged.
    if (bake.mdd[0] == '1' && all)
      printDiskPace(out, bake.size, *all);
  }
}

void SummaryTable::printDiskPace(std::ostream &out, const std::string &size,
                                 const Figure &bake) const {
  const Figure *disk = find("kovaBake/diskAnchor/" + size);
  const Figure *frames = find("kovaBake/" + size + "/jobs:0/mdd:0");
  if (!disk || !frames)
    return;
  // Frames and writing can overlap, so the slower of the two bounds the run. With 900 ms for the
  // disk and 600 ms for the frames, a bake of 1200 ms is 1.33 x and meets the goal; one after the
  // other they would take 1500 ms, or 1.67 x.
  double held = std::max(disk->nsPerIteration, frames->nsPerIteration);
  double ratio = bake.nsPerIteration / held;
  out << format("    at every core %.0f ms, against the disk writing and syncing the same %.0f MB "
                "%.0f ms and the frames alone %.0f ms: %.2f x the larger (goal <= 1.5): ",
                bake.nsPerIteration * 1e-6, disk->counters.at("MB"), disk->nsPerIteration * 1e-6,
                frames->nsPerIteration * 1e-6, ratio)
      << verdict(ratio <= 1.5) << "\n";
}

// Peak memory of a run against the maps it holds; the LWO read against
// reading and byte-swapping its bytes.
void SummaryTable::printMemoryGoals(std::ostream &out) const {
  for (std::string kind : {"lwo/1", "glb/0"}) {
    const Figure *run = find("bigObject/runPeak/" + kind);
    if (!run)
      continue;
    // The ratio is the benchmark's own counter, not worked out from the two sizes printed beside
    // it.
    double ratio = run->counters.at("peak_per_maps");
    out << "  peak memory, run on 1000000 x 16 (" << kind.substr(0, 3) << ")"
        << format(": %.0f MB, %.2f x the maps' %.0f MB (goal <= 2): ", run->counters.at("peak_MB"),
                  ratio, run->counters.at("maps_MB"))
        << verdict(ratio <= 2.0) << "\n";
  }
  const Figure *read = find("bigObject/readLwo");
  const Figure *swap = find("bigObject/readAndSwap");
  if (read && swap) {
    // The read's time is the divisor, so a higher ratio is a faster load: 1000 ms against 800 ms
    // for the plain read and swap is 0.8 and just meets the goal.
    double ratio = swap->nsPerIteration / read->nsPerIteration;
    out << format("  LWO load of 1000000 x 16: %.0f ms against %.0f ms to read and byte-swap "
                  "it, %.2f x its speed (goal >= 0.8): ",
                  read->nsPerIteration * 1e-6, swap->nsPerIteration * 1e-6, ratio)
        << verdict(ratio >= 0.8) << "\n";
  }
}

void SummaryTable::printGroupsGoal(std::ostream &out) const {
  const Figure *grouped = find("groups/members/200/100000");
  const Figure *plain = find("groups/plainSlots/200/100000");
  if (grouped && plain)
    out << format("  groups: 100 groups of 2 on 100000 points %.2f ms per frame against %.2f ms "
                  "for 200 plain slots, %.2f x (goal <= 1.5): ",
                  grouped->nsPerIteration * 1e-6, plain->nsPerIteration * 1e-6,
                  grouped->nsPerIteration / plain->nsPerIteration)
        << verdict(grouped->nsPerIteration <= 1.5 * plain->nsPerIteration) << "\n";
  // These sizes show how the cost per member develops and have no goal. 1,000 members at 1.764 ms
  // a frame come to 1,764,000 / 441,000 = 4 ns per point and member.
  for (int members : {250, 500, 1000, 2000, 4000}) {
    std::string size = std::to_string(members) + "/441";
    const Figure *g = find("groups/members/" + size);
    const Figure *p = find("groups/plainSlots/" + size);
    if (g && p)
      out << format("  %4.0f groups of 2 on 441 points: %.3f ms per frame, %.2f ns per point and "
                    "member; %.2f x %.0f plain slots\n",
                    members / 2.0, g->nsPerIteration * 1e-6, g->nsPerIteration / (441.0 * members),
                    g->nsPerIteration / p->nsPerIteration, members);
  }
}

// The frame count and names are those of the host run benchmark. If one worker takes 10 s, that is
// 20 frames a second, and two must reach 34. The MDD flag is taken from the two-worker run, as the
// other one compares its file with itself.
void SummaryTable::printJobsGoal(std::ostream &out) const {
  const Figure *one = find("kovaHost/run_200_frames/jobs/1");
  const Figure *two = find("kovaHost/run_200_frames/jobs/2");
  if (!one || !two)
    return;
  double fpsOne = 200.0 / (one->nsPerIteration * 1e-9),
         fpsTwo = 200.0 / (two->nsPerIteration * 1e-9);
  out << format("  kova-host run, 200 frames of 100000 points: %.1f frames/s with --jobs 1, %.1f "
                "with --jobs 2, %.2f x (goal >= 1.7): ",
                fpsOne, fpsTwo, fpsTwo / fpsOne)
      << verdict(fpsTwo >= 1.7 * fpsOne) << "; MDD "
      << (two->sameMdd ? "byte-identical" : "DIFFERENT") << "\n";
}

// Unlike the goals, a benchmark missing here keeps its row and is marked as not run.
void SummaryTable::printOthers(std::ostream &out) const {
  out << "\nOther\n";
  for (const char *name : {"newTime/64_keyframed_16_driven", "state/save/200_keys_200_slots",
                           "state/load/200_keys_200_slots", "readLwo/facegen"}) {
    const Figure *figure = find(name);
    out << "  " << padded(name, 34)
        << (figure ? format("%12.1f us\n", figure->nsPerIteration * 1e-3) : "  (not run)\n");
  }
}

} // namespace bench
