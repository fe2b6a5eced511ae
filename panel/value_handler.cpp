// The shared event handler of the main panel's value controls. Each tab's
// rows write the record; the common tail then has the host re-evaluate.
#include <algorithm>
#include <climits>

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

void showSliderRange(MixerInstance *instance) {
  LWControl **common = instance->commonControls;
  setControlInt(common[kComSliderMin], instance->sliderMin);
  setControlInt(common[kComSliderMax], instance->sliderMax);
  drawControl(common[kComSliderMin], DR_REFRESH);
  drawControl(common[kComSliderMax], DR_REFRESH);
}

// The end not typed moves 100 past the typed one when the range would be
// empty or reversed; at the int's limit it stops there and the typed end
// gives way by one, so the minimum always stays below the maximum.
void setSliderMin(MixerInstance *instance, int value) {
  instance->sliderMin = value;
  if (value < instance->sliderMax)
    return;
  instance->sliderMax =
      int(std::min<long long>(static_cast<long long>(value) + sliderRangeGap, INT_MAX));
  if (instance->sliderMin >= instance->sliderMax)
    instance->sliderMin = instance->sliderMax - 1;
  showSliderRange(instance);
}

void setSliderMax(MixerInstance *instance, int value) {
  instance->sliderMax = value;
  if (value > instance->sliderMin)
    return;
  instance->sliderMin =
      int(std::max<long long>(static_cast<long long>(value) - sliderRangeGap, INT_MIN));
  if (instance->sliderMax <= instance->sliderMin)
    instance->sliderMax = instance->sliderMin + 1;
  showSliderRange(instance);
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
