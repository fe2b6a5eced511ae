// The record behind one applied displacement: its lists made, and everything it owns destroyed.
#include "model/mixer_instance.h"

#include "model/deformation_state.h"

MixerInstance::MixerInstance()
    : descLine("kova"), keySelection(new SelectionNode), slotSelection(new SelectionNode) {}

MixerInstance::~MixerInstance() {
  delete keys;
  delete slots;
  delete effectors;
  delete keySelection;
  delete slotSelection;
  delete keyClipboard;
  delete slotClipboard;
  delete groups;
  delete deformation;
}
