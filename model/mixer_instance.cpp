#include "model/mixer_instance.h"

#include "deform/evaluation_plan.h"
#include "deform/map_cache.h"

MixerInstance::MixerInstance()
    : keySelection(new SelectionNode), slotSelection(new SelectionNode), descLine("kova") {}

MixerInstance::~MixerInstance() {
  delete keys;
  delete slots;
  delete effectors;
  delete[] morphMapNames;
  delete[] weightMapNames;
  delete keySelection;
  delete slotSelection;
  delete keyClipboard;
  delete slotClipboard;
  delete groups;
  delete evaluationPlan;
  delete mapCache;
}
