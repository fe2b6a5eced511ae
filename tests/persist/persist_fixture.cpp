/*
 * Builds a simulated scene and the mixer instances that persistence tests save, load and compare.
 * The scene is filled and the plugin activated before instances are made, as the helpers go
 * through the plugin's callbacks and g_host's function tables. create records its instances in a
 * shared list, from which destroy takes one early and TearDown destroys the rest. save turns an
 * instance into JSON items, and load feeds such items to a fresh instance.
 */
#include "persist_fixture.h"

#include <algorithm>
#include <cstring>

#include "model/slot_envelopes.h"
#include "host/activation.h"
#include "host/callbacks.h"
#include "host/services.h"
#include "io/state_store.h"
#include "services/handles.h"
#include "static_plugin.h"

// The three pointers are kept while more items are added, so this relies on the scene not moving
// its items. A failed activation is a fatal failure here, which keeps googletest from running the
// test body.
void PersistTest::SetUp() {
  host.messages().echo = false;
  face = &addFace("face", {"wA", "wB"});
  driver = &host.scene().addItem(simhost::ItemKind::Object, "driver");
  lamp = &host.scene().addItem(simhost::ItemKind::Light, "lamp");
  ASSERT_TRUE(activateStaticPlugin());
}

// Runs before the host member is destroyed, so the instances are released while their scene still
// exists.
void PersistTest::TearDown() {
  for (MixerInstance *instance : instances)
    kovaDestroy(instance);
}

simhost::Item &PersistTest::addFace(const std::string &name,
                                    const std::vector<std::string> &weightMaps) {
  simhost::Item &object = host.scene().addItem(simhost::ItemKind::Object, name);
  object.mesh = std::make_shared<simhost::Mesh>();
  object.mesh->points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const float offset[3] = {0.0f, 0.5f, 0.0f};
  const float weight[1] = {1.0f};
  // Both morphs displace point 1 alone, by 0.5 along Y, and the weight maps below give point 2
  // alone a weight, of 1.
  for (const char *morph : {"smile", "jaw"})
    object.mesh->addMap(simhost::mapType("MORF"), morph, 3).set(1, offset);
  for (const std::string &map : weightMaps)
    object.mesh->addMap(simhost::mapType("WGHT"), map, 1).set(2, weight);
  return object;
}

LWItemID PersistTest::idOf(const simhost::Item &item) {
  return simhost::toItemId(host.scene().idOf(item));
}

LWChannelID PersistTest::channelOf(const simhost::Item &item, int channel) {
  return simhost::toHandle(item.channels[std::size_t(channel)]);
}

// A null object stands for face. A null result goes back to the caller but stays out of the list,
// so TearDown has no null to destroy.
MixerInstance *PersistTest::create(simhost::Item *object) {
  auto *instance =
      static_cast<MixerInstance *>(kovaCreate(nullptr, idOf(object ? *object : *face), nullptr));
  if (instance)
    instances.push_back(instance);
  return instance;
}

void PersistTest::destroy(MixerInstance *instance) {
  // Unlisted first, or TearDown would destroy the same instance again.
  instances.erase(std::remove(instances.begin(), instances.end(), instance), instances.end());
  kovaDestroy(instance);
}

nlohmann::json PersistTest::save(MixerInstance *instance) {
  simhost::StateWriter writer;
  // The callback returns null for success. The check isn't fatal, so the items written are
  // returned even after an error.
  EXPECT_EQ(kovaSave(instance, writer.saveState()), nullptr);
  return writer.items();
}

MixerInstance *PersistTest::load(const json &block, simhost::Item *object) {
  MixerInstance *instance = create(object);
  simhost::StateReader reader(block);
  EXPECT_EQ(kovaLoad(instance, reader.loadState()), nullptr);
  return instance;
}

// x is a time in seconds for Keyframes and the driving channel's value for DrivenKey. Linear keys
// let tests work out values by hand: (0, 0) and (2, 1) give 0.5 at x = 1.
LWEnvelopeID PersistTest::envelopeWith(MixerInstance *instance, SlotSource kind,
                                       const char *morphName,
                                       std::initializer_list<std::pair<double, double>> keys) {
  LWEnvelopeID envelope = makeEnvelope(instance, kind, morphName);
  for (const auto &[x, value] : keys) {
    LWEnvKeyframeID key = g_host.envelopeFuncs->createKey(envelope, x, value);
    int linear = LWKS_LINEAR;
    g_host.envelopeFuncs->keySet(envelope, key, LWKEY_SHAPE, &linear);
  }
  return envelope;
}

LWTextureID PersistTest::textureWith(MixerInstance *instance, const json &layers) {
  LWTextureID texture = g_host.textureFuncs->create(TRT_COLOR, "kova texture", nullptr, instance);
  // The layers are wrapped as a block of one item for the texture's load call, which must leave
  // the reader at its end.
  simhost::StateReader reader(json::array({{{"texture", {{"layers", layers}}}}}));
  g_host.textureFuncs->load(texture, reader.loadState());
  EXPECT_TRUE(reader.atEnd());
  return texture;
}

std::array<double, 3> PersistTest::colourAt(LWTextureID texture, double x, double y, double z) {
  LWMicropol where{};
  where.oPos[0] = x;
  where.oPos[1] = y;
  where.oPos[2] = z;
  // Starts below the range of the colours tested, so a component that evaluate leaves unwritten
  // shows up as -1.
  double colour[4] = {-1, -1, -1, -1};
  g_host.textureFuncs->evaluate(texture, &where, colour);
  return {colour[0], colour[1], colour[2]};
}

double PersistTest::evaluate(LWEnvelopeID envelope, double x) {
  return g_host.envelopeFuncs->evaluate(envelope, x);
}

// Walks a list that ends in a null pointer. A missing list gives -1 just as an unknown name does,
// and the first of equal names wins.
int PersistTest::weightMapIndexOf(const MixerInstance *instance, const char *name) {
  for (int index = 0; instance->weightMapNames && instance->weightMapNames[index]; ++index)
    if (std::strcmp(instance->weightMapNames[index], name) == 0)
      return index;
  return -1;
}

namespace {

void addKey(MorphKey *keys, double frame, int interpolation, const char *morph, double value,
            Vec3 tcb) {
  MorphKey *key = keys->append();
  key->setFrame(frame);
  key->setInterpolation(Interpolation(interpolation));
  key->setMorphName(morph);
  key->setValue(value);
  key->setTcb(tcb.x, tcb.y, tcb.z);
}

void addEffector(Effector *effectors, LWItemID item, double easeIn, double easeOut, double falloff,
                 double intensity) {
  Effector *effector = effectors->append();
  effector->setItem(item);
  effector->setEaseIn(easeIn);
  effector->setEaseOut(easeOut);
  effector->setFalloff(falloff);
  effector->setIntensity(intensity);
}

MixerSlot *addSlot(MixerSlot *slots, const char *morph, double value, int mode, double blend) {
  MixerSlot *slot = slots->append();
  slot->setMorphName(morph);
  slot->setValue(value);
  slot->setMode(SlotSource(mode));
  slot->setBlend(blend);
  return slot;
}

} // namespace

MixerInstance *PersistTest::populated() {
  MixerInstance *instance = create();
  instance->name = "legs";
  instance->sheetStartFrame = 5;
  instance->sheetEndFrame = 120;
  instance->sliderMin = -50;
  instance->sliderMax = 150;
  instance->beforeBones = 1;
  instance->interpolation = Interpolation::Tcb;
  instance->loopSequence = 1;
  instance->timeWeightMap = weightMapIndexOf(instance, "wB");
  instance->timeOffset = 12;
  instance->inverseMap = 1;
  // The keys go in out of frame order, 10.5 before 0, so a load that sorted them would be noticed.
  addKey(instance->keys, 10.5, 1, "smile", 0.3, {0.5, -0.25, 1});
  addKey(instance->keys, 0, 3, "jaw", 1, {});
  addKey(instance->keys, 30, 5, "G:legs", -0.7, {0.1, 0.2, 0.3});
  instance->clipping = 1.5;
  instance->affectSequence = 0;
  instance->affectMixer = 1;
  addEffector(instance->effectors, idOf(*driver), 0.2, -0.4, 1.5, 0.8);
  addEffector(instance->effectors, idOf(*lamp), -1, 1, 0, 2.5);

  MixerSlot *smile = addSlot(instance->slots, "smile", 0.3, 0, MixerSlot::kBlendOff);
  smile->setEnvelope(envelopeWith(instance, SlotSource::Keyframes, "smile", {{0, 0}, {1, 1}}),
                     SlotSource::Keyframes);
  MixerSlot *jaw = addSlot(instance->slots, "jaw", 0.6, 1, 0.25);
  jaw->setEnvelope(envelopeWith(instance, SlotSource::DrivenKey, "jaw", {{0, 0}, {2, 1}}),
                   SlotSource::DrivenKey);
  jaw->setChannelGroupName("driver");
  jaw->setChannelName("Position.X");
  jaw->setDriver(channelOf(*driver, 0), idOf(*driver));
  jaw->setMaskTexture(textureWith(
      instance, json::parse(R"([{"type": "checker", "size": 0.5, "colors": [[0, 0, 0], [1, 1, 1]]},
          {"type": "constant", "color": [1, 0, 0], "opacity": 0.25}])")));
  // Holds both kinds of envelope with different keys, so a mix-up of the two would show. Its group
  // is added further down, under the same name.
  MixerSlot *legs = addSlot(instance->slots, "G:legs", 1.0, 0, MixerSlot::kBlendOff);
  legs->setEnvelope(envelopeWith(instance, SlotSource::Keyframes, "G:legs", {{0, 1}, {3, 0.5}}),
                    SlotSource::Keyframes);
  legs->setEnvelope(envelopeWith(instance, SlotSource::DrivenKey, "G:legs", {{-1, 0}, {1, 1}}),
                    SlotSource::DrivenKey);
  // Repeats the morph of the second slot and has channel names but no driver, a state that must
  // survive as it is.
  MixerSlot *named = addSlot(instance->slots, "jaw", 0.1, 0, MixerSlot::kBlendOff);
  named->setChannelGroupName("driver");
  named->setChannelName("Rotation.H");

  MorphGroup *group = instance->groups->append();
  group->setName("G:legs");
  // append needs a slot to hang on, so a throwaway head carries the members. addSlotsFrom gets the
  // first slot after it, and must run before the head is deleted.
  MixerSlot *members = new MixerSlot();
  addSlot(members, "smile", 0.5, 0, MixerSlot::kBlendOff)
      ->setEnvelope(envelopeWith(instance, SlotSource::Keyframes, "smile", {{0, 0.2}, {1, 0.4}}),
                    SlotSource::Keyframes);
  addSlot(members, "jaw", 0.75, 1, 0.5)->setDriver(channelOf(*lamp, 3), idOf(*lamp));
  group->addSlotsFrom(members->nextSlot());
  delete members;
  instance->groups->append()->setName("G:empty");
  return instance;
}
