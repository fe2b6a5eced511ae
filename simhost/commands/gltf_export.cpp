// Building the --gltf output: the feature check, the targets and their
// normals, the weights through the plug-in or the baked frames.
#include "commands/gltf_export.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "commands/instance_state.h"
#include "commands/interruption.h"
#include "commands/mix_outline.h"
#include "commands/morph_weights.h"
#include "commands/output_checks.h"
#include "commands/progress_bar.h"
#include "io/atomic_file.h"
#include "io/gltf_writer.h"
#include "io/vertex_normals.h"
#include "scene/mesh_triangles.h"

namespace simhost {

namespace {

// Ignores case, so "FACE.GLB" is binary too. The cast to unsigned char is needed because tolower
// is undefined for negative char values other than EOF.
bool wantsBinary(const std::string &path) {
  std::string lower = path;
  for (char &c : lower)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".glb") == 0;
}

// The outline comes from the instance's saved state, which refers to items by id; the callback
// turns an id into the item's name for messages, or into "item 12" when the scene has no such
// item.
MixOutline outlineOf(Host &host, const AppliedDisplacement &applied) {
  return outlineMix(saveInstanceState(applied), [&](std::uint32_t id) {
    const Item *item = host.scene().find(ItemId(id));
    return item ? item->name : "item " + std::to_string(id);
  });
}

// One point's offset by a map, as the plug-in reads it: a "SPOT" map's
// position less the point's own; no value, no offset.
std::vector<Point> targetOffsets(const Mesh &mesh, const MorphTarget &target) {
  std::vector<Point> offsets(mesh.points.size(), Point{0.0f, 0.0f, 0.0f});
  const VertexMap *map = mesh.findMap(target.type, target.name);
  bool absolute = target.type == mapType("SPOT");
  for (std::uint32_t p : map->points()) {
    const float *value = map->get(p);
    // Skipped entries keep the zero offset set above. The index test also keeps a map entry beyond
    // the mesh's points from writing outside offsets.
    if (!value || map->dim() < 3 || p >= offsets.size())
      continue;
    // With a point at 1.5, a "SPOT" value of 2.0 gives 0.5, while another map's 0.5 is taken as it
    // stands. The difference is taken in double and rounded to float once.
    for (std::size_t axis = 0; axis < 3; ++axis)
      offsets[p][axis] =
          absolute ? float(double(value[axis]) - double(mesh.points[p][axis])) : value[axis];
  }
  return offsets;
}

// A position glTF's bounds cannot carry (JSON has no NaN) and no player
// could show.
void checkFinite(const GltfRequest &request, const Mesh &mesh) {
  for (std::size_t p = 0; p < mesh.points.size(); ++p)
    for (float value : mesh.points[p])
      if (!std::isfinite(value))
        throw std::runtime_error("--gltf " + request.path + ": point " + std::to_string(p) +
                                 " of the object is not at a finite position");
}

void checkRange(const GltfRequest &request, const FrameRange &range) {
  if (range.first < 0)
    throw std::runtime_error("--gltf " + request.path + ": frame " + std::to_string(range.first) +
                             " lies before time 0, where a glTF animation cannot start; give "
                             "--frames from 0 on");
}

std::string refusal(const GltfRequest &request, const std::vector<std::string> &reasons) {
  std::string text = "--gltf " + request.path +
                     ": the mix depends on the point, so no morph weights reproduce it: ";
  for (std::size_t i = 0; i < reasons.size(); ++i)
    text += (i ? "; " : "") + reasons[i];
  return text + ". Give --gltf-bake to write its frames as morph targets instead";
}

// A bake's positions, one set per frame, and its weights, one per frame
// and frame.
std::uintmax_t bakeBytes(const Mesh &mesh, const FrameRange &range) {
  std::uintmax_t frames = std::uintmax_t(range.count());
  // Past this many frames the weights alone pass the limit (and a product
  // could overflow).
  if (frames > (std::uintmax_t(1) << 14))
    return std::numeric_limits<std::uintmax_t>::max();
  // With 12-byte points, 100 frames of 1000 points come to 100 * (12000 + 400) = 1240000 bytes.
  // The weights grow with the square of the frame count.
  return frames * (mesh.points.size() * sizeof(Point) + frames * sizeof(float));
}

// Fills in the base normals and, for each target, their change under that target's offsets. It
// needs the positions of all targets in place, and leaves every normal list empty when the mesh
// has no triangles.
void addNormals(GltfMorphMesh &out) {
  if (out.triangles.empty())
    return;
  VertexNormals normals(out.points, out.triangles);
  out.normals = normals.base();
  for (GltfMorphTarget &target : out.targets)
    target.normals = normals.offsetsFor(target.positions);
}

} // namespace

std::uintmax_t gltfSizeBound(const GltfRequest &request, const Mesh &mesh,
                             const FrameRange &range) {
  std::uintmax_t morphMaps = 0;
  for (const VertexMap &map : mesh.vmaps)
    morphMaps += map.type() == mapType("MORF") || map.type() == mapType("SPOT");
  std::uintmax_t targets = request.bake ? std::uintmax_t(range.count()) : morphMaps;
  // Doubled to cover a normal beside each position; the base mesh is the extra one in targets + 1.
  std::uintmax_t perMesh = mesh.points.size() * sizeof(Point) * 2;
  std::uintmax_t bytes = perMesh * (targets + 1) + 4096;
  // Each key takes one time and one weight per target: a bake of 10 frames counts 10 * 11 * 4 =
  // 440 bytes.
  bytes += std::uintmax_t(range.count()) * (targets + 1) * sizeof(float);
  // A polygon of n corners makes n - 2 triangles of three 4-byte indices, so a quad adds 24 bytes.
  // Those with fewer than three corners add nothing, which also keeps the unsigned subtraction
  // from wrapping.
  for (const auto &polygon : mesh.polygons)
    bytes += polygon.size() >= 3 ? (polygon.size() - 2) * 3 * 4 : 0;
  // Text output is counted a third larger, as base64 turns 3 bytes into 4 characters. The added
  // 4096 also absorbs what the integer division drops.
  return wantsBinary(request.path) ? bytes : bytes / 3 * 4 + 4096;
}

std::vector<std::string> gltfPointDependence(Host &host, const AppliedDisplacement &applied) {
  return outlineOf(host, applied).pointDependence;
}

// Needs neither the plug-in nor a deformed frame, so a request can be refused before any costly
// work.
void checkGltfRequest(const GltfRequest &request, const Mesh &mesh, const FrameRange &range) {
  checkRange(request, range);
  if (request.bake && bakeBytes(mesh, range) > gltfBakeLimit)
    throw std::runtime_error("--gltf-bake " + request.path + ": " + std::to_string(range.count()) +
                             " frames of " + std::to_string(mesh.points.size()) +
                             " points take more than the " + readableSize(gltfBakeLimit) +
                             " a bake may take; give fewer --frames");
}

// Does all the work up front: checks, targets, weights, normals, then the finished file's bytes
// held in memory. A throw at any step therefore leaves the output path untouched, as only commit()
// writes it.
GltfExport::GltfExport(const GltfRequest &request, Host &host, const AppliedDisplacement &applied,
                       const FrameRange &range, FrameLoop &frames)
    : request_(request) {
  const Mesh &mesh = *applied.object->mesh;
  checkGltfRequest(request, mesh, range);
  checkFinite(request, mesh);
  MixOutline outline = outlineOf(host, applied);
  // A bake may go on with a point-dependent mix because it records the deformed positions
  // themselves and needs no weights from the mix.
  if (!outline.pointDependence.empty() && !request.bake)
    throw std::runtime_error(refusal(request, outline.pointDependence));

  GltfMorphMesh out;
  out.name = applied.object->name;
  out.points = mesh.points;
  out.triangles = triangulatePolygons(mesh);
  double fps = host.scene().framesPerSecond;
  // Times are in seconds and keep the range's own start: at 24 frames per second, a range from
  // frame 12 begins at 0.5.
  for (int frame = range.first; frame <= range.last; ++frame)
    out.times.push_back(frame / fps);

  if (request.bake) {
    std::vector<Point> points;
    ProgressBar progress(range.count(), request.progress);
    InterruptGuard interrupt;
    std::size_t frameCount = std::size_t(range.count());
    // A square table, one row per key and one column per target. Each key gives its own frame's
    // target weight 1 and the others 0, so for 5 frames key 2 sets element 2 * 5 + 2 = 12.
    out.weights.assign(frameCount * frameCount, 0.0f);
    for (int frame = range.first; frame <= range.last; ++frame) {
      frames.deform(frame, points);
      GltfMorphTarget target{"frame " + std::to_string(frame), {}, {}};
      target.positions.resize(points.size());
      for (std::size_t p = 0; p < points.size(); ++p)
        for (std::size_t axis = 0; axis < 3; ++axis) {
          target.positions[p][axis] = points[p][axis] - mesh.points[p][axis];
          // Testing the difference rather than the position also catches two finite values whose
          // difference overflows a float.
          if (!std::isfinite(target.positions[p][axis]))
            throw std::runtime_error("--gltf-bake " + request.path + ": at frame " +
                                     std::to_string(frame) + " point " + std::to_string(p) +
                                     " is not at a finite position");
        }
      std::size_t key = std::size_t(frame - range.first);
      out.weights[key * frameCount + key] = 1.0f;
      out.targets.push_back(std::move(target));
      interrupt.check();
      progress.step(int(key + 1));
    }
    // Keys are to be held, not blended: between two frames, interpolated weights would mix their
    // two targets.
    out.stepped = true;
  } else {
    // The order of this list is shared: out.targets and the probe are both built from it, so
    // weights[t] belongs to targets[t].
    std::vector<MorphTarget> targets = morphTargetsOf(mesh, outline.morphNames);
    for (const MorphTarget &target : targets)
      out.targets.push_back({target.name, targetOffsets(mesh, target), {}});
    probe_ = std::make_unique<MorphWeightProbe>(host, applied, targets);
    for (int frame = range.first; frame <= range.last; ++frame) {
      std::vector<float> weights = probe_->weightsAt(frame);
      for (std::size_t t = 0; t < weights.size(); ++t)
        if (!std::isfinite(weights[t]))
          throw std::runtime_error("--gltf " + request.path + ": at frame " +
                                   std::to_string(frame) + " the weight of \"" + targets[t].name +
                                   "\" is not a finite number");
      // Appended key by key, which gives the same row layout as the bake's table.
      out.weights.insert(out.weights.end(), weights.begin(), weights.end());
    }
  }
  addNormals(out);
  bytes_ = gltfFileBytes(out, wantsBinary(request.path));
  std::string held = out.targets.empty()
                         ? std::string("the base mesh alone (the mix reads no morph map)")
                         : std::to_string(out.targets.size()) +
                               (request.bake ? " baked frames" : " morph targets") + ", " +
                               std::to_string(range.count()) + " animation keys";
  summary_ = "wrote " + request.path + ": " + held + ", " + readableSize(bytes_.size()) + "\n";
}

// Defined here, where morph_weights.h is included, because deleting the probe through its
// unique_ptr needs the complete type.
GltfExport::~GltfExport() = default;

// The summary is printed only after the file is committed, so a failed write reports no success.
void GltfExport::commit(std::ostream &out) {
  AtomicFile file(request_.path);
  file.write(bytes_);
  file.commit();
  out << summary_;
}

std::unique_ptr<GltfExport> startGltfExport(const RunOptions &options, Host &host,
                                            const AppliedDisplacement &applied, FrameLoop &frames) {
  if (options.gltfPath.empty())
    return nullptr;
  return std::make_unique<GltfExport>(
      GltfRequest{options.gltfPath, options.gltfBake, options.progress}, host, applied,
      *options.frames, frames);
}

bool writesOnlyGltf(const RunOptions &options) {
  return !options.gltfPath.empty() && options.mddPath.empty() && options.objDirectory.empty() &&
         options.previewPath.empty() && options.savePath.empty();
}

} // namespace simhost
