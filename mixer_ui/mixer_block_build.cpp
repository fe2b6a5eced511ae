// Creating the mixer block's sixteen controls, in the order both panels use.
#include "host/services.h"
#include "mixer_ui/mixer_block.h"
#include "mixer_ui/morph_choice.h"
#include "model/mixer_instance.h"
#include "panel/control_descriptors.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

// The position is the mode number setMode receives: 0 keyframes, 1 driven key. The null ends the
// list.
const char *modeNames[] = {"keyframes", "driven key", nullptr};
// setMode sets this control from channelIndex, so the order here has to agree with that numbering.
const char *channelNames[] = {"X", "Y", "Z", "H", "P", "B", nullptr};

} // namespace

// Does nothing when the panel, the instance or the array is null. The array needs an entry for
// each MixerControl index used below.
void buildMixerBlock(LWPanelID panel, MixerInstance *in, LWControl **c,
                     const MixerBlockEvents &events) {
  if (!panel || !in || !c)
    return;
  // Every control carries the instance as its user data, from which the handlers get it back.
  auto add = [&](const char *kind, LWPanControlDesc desc, const char *label, LWCtlEventHook event) {
    return addKovaControl(panel, kind, desc, label, in, event);
  };
  // This handler, the list's two functions and the group button come from events; the rest is
  // alike in both blocks.
  c[kMixAddMorph] = add("CustomPopupControl", morphNamesDesc(), "Add Morph", events.addMorph);
  c[kMixList] =
      add("MultiListBoxControl", listDesc(events.listCount, events.listText, slotListColumnWidth),
          "Morph Mixer List", onSlotListEvent);
  // The range is read from the instance once, when the block is built. The value is in percent:
  // 100 stands for a slot value of 1.0.
  c[kMixIntensity] = add("UnboundSlideControl", rangeDesc(130, in->sliderMin, in->sliderMax),
                         "intensity", onValueChanged);
  c[kMixSetKey] = add("ButtonControl", areaDesc(100, 0), "set key", onSetKey);
  c[kMixShowEnvelope] = add("ButtonControl", areaDesc(100, 0), "show envelope", onShowEnvelope);
  c[kMixMode] = add("PopupControl", choiceDesc(modeNames, MX_HCHOICE), "", onValueChanged);
  c[kMixTextureMask] = add("BoolButtonControl", areaDesc(100, 0), "texture mask", onTextureMask);
  c[kMixReplaceMorph] =
      add("CustomPopupControl", morphNamesDesc(), "Replace morph", onReplaceMorph);
  c[kMixBlendKeys] = add("BoolControl", typeDesc(LWT_BOOLEAN), "blend keys", onValueChanged);
  // applyMixerValueRow divides by 100, so the slot's blend runs from 0.0 to 1.0.
  c[kMixBlend] = add("SliderControl", rangeDesc(130, 0, 100), "blend", onValueChanged);
  // This switch sets a flag of the instance, not of a slot, so both blocks change the same one.
  c[kMixAutoKey] = add("BoolControl", typeDesc(LWT_BOOLEAN), "", onValueChanged);
  c[kMixMakeGroup] =
      add("ButtonControl", areaDesc(100, 0), events.groupButtonLabel, events.groupButton);
  c[kMixUp] = add("ButtonControl", areaDesc(20, 0), "u", onMoveSlot);
  c[kMixDown] = add("ButtonControl", areaDesc(20, 0), "d", onMoveSlot);
  c[kMixDriver] = add("LWListControl", itemDesc(LWI_ANY, 118), "driver", onDriverChanged);
  c[kMixChannel] =
      add("ChoiceControl", choiceDesc(channelNames, MX_HCHOICE), "channel", onDriverChanged);
}
