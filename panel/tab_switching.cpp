// Tabs: all controls exist for the panel's whole life; a tab is shown by
// drawing its controls and hidden by erasing them.
#include "host/panels.h"
#include "host/services.h"
#include "model/mixer_instance.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"

namespace {

// Shows one tab of the panel at a time by drawing its controls and erasing those of the others. A
// tab change arrives in onTabChanged, which records the tab and calls showTab; that erases the
// other tabs, draws the chosen one fully enabled, and only then ghosts whatever needs a selected
// key, effector or slot. The two selection passes test opposite conditions, so at most one of them
// draws for a given tab. An unknown tab has a null control array, which both callers test for.
LWControl **tabControls(MixerInstance *instance, Tab tab) {
  switch (tab) {
  case Tab::Sequence:
    return instance->seqControls;
  case Tab::Effectors:
    return instance->effControls;
  case Tab::Mixer:
    return instance->mixerControls;
  case Tab::Common:
    return instance->commonControls;
  default:
    return nullptr;
  }
}

void drawAll(LWControl *const *controls, const int *indices, int count, DrMode mode) {
  for (int i = 0; i < count; ++i)
    drawControl(controls[indices[i]], mode);
}

// The order matters: enableWithSelection draws the first three entries as a block and decides
// kSeqTcb separately, so kSeqTcb must stay last.
const int sequenceBound[] = {kSeqIntensity, kSeqFrame, kSeqReplaceMorph, kSeqTcb};
const int effectorBound[] = {kEffIntensity, kEffEaseIn, kEffEaseOut, kEffFalloff};
// These twelve are the nine of mixerAlwaysWithSlot plus kMixDriver, kMixChannel and kMixBlend,
// which enableMixer decides slot by slot. A control added here needs a place there too, or nothing
// would enable it again after it was ghosted.
const int mixerBound[] = {kMixIntensity, kMixTextureMask, kMixSetKey,  kMixShowEnvelope,
                          kMixDriver,    kMixMode,        kMixChannel, kMixReplaceMorph,
                          kMixBlendKeys, kMixBlend,       kMixAutoKey, kMixMakeGroup};
const int mixerAlwaysWithSlot[] = {kMixIntensity,    kMixTextureMask, kMixSetKey,
                                   kMixShowEnvelope, kMixMode,        kMixReplaceMorph,
                                   kMixBlendKeys,    kMixAutoKey,     kMixMakeGroup};

template <int N> int countOf(const int (&)[N]) {
  return N;
}

// The controls that only some slots use are ghosted for the others, as a
// shown tab draws every control enabled first.
void enableMixer(MixerInstance *in) {
  // Reads currentSlot without a test, so the caller must have made sure that a slot is selected.
  LWControl **c = in->mixerControls;
  drawAll(c, mixerAlwaysWithSlot, countOf(mixerAlwaysWithSlot), DR_RENDER);
  DrMode driven = in->currentSlot->mode() == SlotSource::DrivenKey ? DR_RENDER : DR_GHOST;
  drawControl(c[kMixDriver], driven);
  drawControl(c[kMixChannel], driven);
  drawControl(c[kMixBlend],
              in->currentSlot->blend() != MixerSlot::kBlendOff ? DR_RENDER : DR_GHOST);
}

} // namespace

void setTabVisible(MixerInstance *instance, Tab tab, int visible) {
  if (!instance)
    return;
  LWControl **controls = tabControls(instance, tab);
  // The walk ends at the first null entry, so a tab's controls must fill its array from the front
  // without gaps.
  for (int i = 0; controls && i < MixerInstance::kControlCount && controls[i]; ++i)
    drawControl(controls[i], visible ? DR_RENDER : DR_ERASE);
}

void showTab(MixerInstance *instance, Tab tab) {
  if (!instance || !tabControls(instance, tab))
    return;
  for (Tab other : kTabs)
    if (other != tab)
      setTabVisible(instance, other, 0);
  setTabVisible(instance, tab, 1);
  if (tab != Tab::Mixer)
    closeGroupPanel(instance);
  if (tab != Tab::Common) {
    // Must follow the full draw above, which would otherwise undo the ghosting.
    disableWithoutSelection(tab, instance);
    enableWithSelection(tab, instance);
  }
  if (tab == Tab::Sequence || tab == Tab::Mixer)
    redrawSheet(instance);
}

void onTabChanged(LWControlID control, void *userData) {
  MixerInstance *instance = instanceFromUserData(userData);
  if (!instance)
    return;
  instance->currentTab = Tab(controlInt(static_cast<LWControl *>(control)));
  showTab(instance, instance->currentTab);
}

void disableWithoutSelection(Tab tab, MixerInstance *instance) {
  if (!instance)
    return;
  if (tab == Tab::Sequence && !instance->currentKey)
    drawAll(instance->seqControls, sequenceBound, countOf(sequenceBound), DR_GHOST);
  else if (tab == Tab::Effectors && !instance->currentEffector)
    drawAll(instance->effControls, effectorBound, countOf(effectorBound), DR_GHOST);
  else if (tab == Tab::Mixer && !instance->currentSlot)
    drawAll(instance->mixerControls, mixerBound, countOf(mixerBound), DR_GHOST);
}

void enableWithSelection(Tab tab, MixerInstance *instance) {
  if (!instance)
    return;
  if (tab == Tab::Sequence && instance->currentKey) {
    // Three, not the whole array: the fourth entry, kSeqTcb, is enabled only under Tcb
    // interpolation.
    drawAll(instance->seqControls, sequenceBound, 3, DR_RENDER);
    drawControl(instance->seqControls[kSeqTcb],
                instance->interpolation == Interpolation::Tcb ? DR_RENDER : DR_GHOST);
  } else if (tab == Tab::Effectors && instance->currentEffector) {
    drawAll(instance->effControls, effectorBound, countOf(effectorBound), DR_RENDER);
  } else if (tab == Tab::Mixer && instance->currentSlot) {
    enableMixer(instance);
  }
}

void redrawSheet(MixerInstance *instance) {
  if (instance)
    panels::redraw(instance->sheetPanel);
}
