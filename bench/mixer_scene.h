// A simulated host with kova.p loaded through its module descriptor and
// applied to one object, the instance loaded from a saved block: what
// kova-host sets up before it runs frames.
#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "host.h"
#include "plugin/displacement_server.h"

namespace bench {

class MixerScene {
public:
  // The object "Mixer" (the first object) gets the mesh and the instance.
  // Further items are added with addNull before load() is called.
  explicit MixerScene(std::shared_ptr<simhost::Mesh> mesh);
  ~MixerScene();
  MixerScene(const MixerScene &) = delete;
  MixerScene &operator=(const MixerScene &) = delete;

  // A null object at the position with the X scale (an effector's size);
  // answers its item identifier.
  std::uint32_t addNull(const char *name, simhost::Point position, double scale = 1.0);
  // Keys the item's Position.X channel over time.
  void animatePositionX(std::uint32_t item, const nlohmann::json &envelope);

  // Applies the displacement to "Mixer" and has the instance load the block.
  void load(const nlohmann::json &state);
  // A fresh instance on "Mixer" besides the loaded one, for timing loads.
  simhost::AppliedDisplacement &applyFresh();
  void remove(simhost::AppliedDisplacement &applied);

  // Opens the loaded instance's panel through the interface server.
  void openPanel();

  simhost::Host &host() { return *host_; }
  const simhost::AppliedDisplacement &applied() const { return *applied_; }
  const simhost::Mesh &mesh() const { return *object_->mesh; }

private:
  // The server outlives the host, whose end destroys the instances.
  std::unique_ptr<simhost::DisplacementServer> server_;
  std::unique_ptr<simhost::Host> host_;
  simhost::Item *object_ = nullptr;
  simhost::AppliedDisplacement *applied_ = nullptr;
};

} // namespace bench
