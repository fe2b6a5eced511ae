// The shared event handler of the main panel's value controls. Each tab's
// rows write the record; the common tail then has the host re-evaluate.
#include "host/services.h"
#include "mixer_ui/mixer_block.h"
#include "mixer_ui/sheet.h"
#include "model/mixer_instance.h"
#include "panel/effectors_tab.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/sequence_tab.h"

namespace {

const int nameBufferSize = 255;
const int sliderRangeGap = 100;

void readName(MixerInstance *instance, LWControl *control) {
  char buffer[nameBufferSize];
  readControlText(control, buffer, nameBufferSize);
  instance->name = buffer;
}

// A new minimum above the maximum pushes the maximum up, and the other way
// round, so the range is never empty.
void setSliderMin(MixerInstance *instance, int value) {
  instance->sliderMin = value;
  if (instance->sliderMin > instance->sliderMax) {
    instance->sliderMax = instance->sliderMin + sliderRangeGap;
    setControlInt(instance->commonControls[kComSliderMax], instance->sliderMax);
    drawControl(instance->commonControls[kComSliderMax], DR_REFRESH);
  }
}

void setSliderMax(MixerInstance *instance, int value) {
  instance->sliderMax = value;
  if (instance->sliderMax < instance->sliderMin) {
    instance->sliderMin = instance->sliderMax - sliderRangeGap;
    setControlInt(instance->commonControls[kComSliderMin], instance->sliderMin);
    drawControl(instance->commonControls[kComSliderMin], DR_REFRESH);
  }
}

bool applyCommonRow(MixerInstance *instance, LWControl *control) {
  LWControl **common = instance->commonControls;
  if (control == common[kComName])
    readName(instance, control);
  else if (control == common[kComSliderMin])
    setSliderMin(instance, controlInt(control));
  else if (control == common[kComSliderMax])
    setSliderMax(instance, controlInt(control));
  else
    return false;
  return true;
}

void commonTail(MixerInstance *instance) {
  drawControl(instance->seqControls[kSeqMorphList], DR_REFRESH);
  drawControl(instance->effControls[kEffList], DR_REFRESH);
  requestInstanceUpdate(instance);
  redrawSheet(instance);
}

} // namespace

void onValueChanged(LWControlID id, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  LWControl *control = static_cast<LWControl *>(id);
  if (!instance || !control || applySheetRow(instance, control))
    return;
  if (!applySequenceRow(instance, control) && !applyEffectorsRow(instance, control) &&
      !applyCommonRow(instance, control))
    applyMixerValueRow(instance, control);
  commonTail(instance);
  if (control == instance->topControls[kBeforeBones])
    instance->beforeBones = controlInt(control) ? 1 : 0;
}
