// The record behind one applied displacement: its lists made, and everything it owns destroyed.
#include "model/mixer_instance.h"

#include "model/deformation_state.h"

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
  delete deformation;
}
