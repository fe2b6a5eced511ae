// Positions of the tab controls. Every tab starts below the tab row.
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

// The sequence tab, the mixer block and the stacked tabs all start from this y on the main panel.
const int tabTop = 55;
// The list sits one row under the top: at y 80 on the main panel.
const int listOffset = 25;
const int leftX = 4;
const int rightX = 140;
// A pop-up's descriptor carries no width, so the mode pop-up gets its
// width here, where the block is laid out.
const int modePopupWidth = 100;

// The y just under a list placed at listY.
int belowList(LWControl *list, int listY) {
  // Uses the height the host reports, so the rows below follow the list's real size. A list at y
  // 80 with height 150 gives 228.
  return listY - 2 + controlAttribute(list, CTL_H);
}

} // namespace

// Places the controls one under another in array order. The skip arguments are indices of controls
// that keep their own x; -1 matches no index and so fills an unused place. With setX at 0 each
// control keeps its x.
void stackControls(LWControl **controls, int setX, int skip0, int skip1, int skip2, int skip3) {
  if (!controls)
    return;
  int y = tabTop;
  // A null entry marks the end of the array, so controls stored behind a gap would not be placed.
  for (int i = 0; i < MixerInstance::kControlCount && controls[i]; ++i) {
    bool skipped = i == skip0 || i == skip1 || i == skip2 || i == skip3;
    if (setX && !skipped)
      placeLabelAligned(controls[i], y);
    else
      setControlPosition(controls[i], controlAttribute(controls[i], CTL_X), y);
    y += controlAttribute(controls[i], CTL_H);
  }
}

void layoutSequenceTab(LWControl **c) {
  if (!c)
    return;
  setControlPosition(c[kSeqAddMorph], leftX, tabTop);
  setControlPosition(c[kSeqReplaceMorph], rightX, tabTop);
  setControlPosition(c[kSeqMorphList], leftX, tabTop + listOffset);
  // The list has to be placed and measured first, as the rows below are fixed distances from this
  // y. Changing the height of one row means moving the offsets after it by hand.
  int y = belowList(c[kSeqMorphList], tabTop + listOffset);
  placeLabelAligned(c[kSeqIntensity], y);
  placeLabelAligned(c[kSeqFrame], y + 25);
  setControlPosition(c[kSeqTcb], leftX, y + 50);
  setControlPosition(c[kSeqDivider], leftX, y + 100);
  placeLabelAligned(c[kSeqInterpolation], y + 108);
  placeLabelAligned(c[kSeqShiftFrames], y + 133);
  placeLabelAligned(c[kSeqLoop], y + 158);
  placeLabelAligned(c[kSeqTimeWeight], y + 208);
  placeLabelAligned(c[kSeqTimeOffset], y + 233);
  placeLabelAligned(c[kSeqInverseMap], y + 258);
}

// The block's top is a parameter, and each y below derives from it, so the same arrangement can be
// used at another height. With top 55 the list lands at y 80.
void layoutMixerTab(LWControl **c, int top) {
  if (!c)
    return;
  setControlPosition(c[kMixAddMorph], leftX, top);
  setControlPosition(c[kMixReplaceMorph], rightX, top);
  setControlPosition(c[kMixUp], 94, top);
  setControlPosition(c[kMixDown], 114, top);
  setControlPosition(c[kMixList], leftX, top + listOffset);
  int y = belowList(c[kMixList], top + listOffset);
  setControlPosition(c[kMixIntensity], leftX, y);
  setControlPosition(c[kMixMode], leftX, y + 25);
  setControlWidth(c[kMixMode], modePopupWidth);
  setControlPosition(c[kMixMakeGroup], rightX, y + 25);
  setControlPosition(c[kMixSetKey], leftX, y + 50);
  setControlPosition(c[kMixAutoKey], 104, y + 50);
  setControlPosition(c[kMixTextureMask], rightX, y + 50);
  setControlPosition(c[kMixShowEnvelope], leftX, y + 75);
  setControlPosition(c[kMixBlendKeys], leftX, y + 100);
  placeLabelAligned(c[kMixBlend], y + 125);
  placeLabelAligned(c[kMixDriver], y + 150);
  placeLabelAligned(c[kMixChannel], y + 175);
}

// Sequence and mixer have hand-set positions because some of their controls share a row, while
// effectors and common are simple stacks. The skipped controls, such as the lists, the divider and
// the help text, keep their own x instead of being aligned by label.
void layoutMainPanel(MixerInstance *instance) {
  if (!instance)
    return;
  layoutSequenceTab(instance->seqControls);
  stackControls(instance->effControls, 1, kEffAdd, kEffList, kEffDivider, -1);
  layoutMixerTab(instance->mixerControls, tabTop);
  stackControls(instance->commonControls, 1, kComHelp, -1, -1, -1);
}
