// Creates every control of the main panel in its creation order and gives
// each its initial value from the instance record.
#include "host/services.h"
#include "mixer_ui/make_group.h"
#include "mixer_ui/mixer_block.h"
#include "mixer_ui/morph_choice.h"
#include "mixer_ui/sheet.h"
#include "model/mixer_instance.h"
#include "panel/control_descriptors.h"
#include "panel/effectors_tab.h"
#include "panel/main_panel.h"
#include "panel/panel_controls.h"
#include "panel/sequence_tab.h"
#include "panel/whole_number.h"

// A tab's controls are shown and hidden up to the first empty entry of its array, so every tab
// leaves at least one entry empty.
static_assert(kSeqControlCount < MixerInstance::kControlCount, "the sequence tab has room");
static_assert(kEffControlCount < MixerInstance::kControlCount, "the effectors tab has room");
static_assert(kMixControlCount < MixerInstance::kControlCount, "the mixer tab has room");
static_assert(kComControlCount < MixerInstance::kControlCount, "the common tab has room");

namespace {

// The entry order is tied to the Tab codes: kovaOptions sets the tab row from the number of
// currentTab. The null ends the list.
const char *tabNames[] = {"sequence", "effectors", "mixer", "common", nullptr};
// Positions in this list are pop-up entries, not stored codes: catmull-rom is entry 2 but code 3.
// Reordering the names means changing interpolationCode and interpolationEntry with them.
const char *interpolationNames[] = {"none", "linear", "catmull-rom", "b-spline", "TCB", nullptr};
// Kept at file scope because the text descriptor is given a pointer to this array. The closing
// null marks its end.
const char *helpLines[] = {"keyboard shortcuts:",
                           "c - copy selection",
                           "v - paste after selected",
                           "del - delete",
                           "",
                           "sliders:",
                           "ctrl+click - 0%",
                           "shift+click - 100%",
                           "",
                           "kovaSheet:",
                           "left click - select",
                           "right click & drag - change intensity",
                           "",
                           "other:",
                           "double click - open group",
                           nullptr};

// Ties one panel and one instance together, so that each control added through it carries the same
// user data. It owns neither pointer.
class Builder {
public:
  Builder(LWPanelID panel, MixerInstance *instance) : panel_(panel), instance_(instance) {}
  // Takes the descriptor by value, so callers can pass the result of a descriptor function
  // directly; addKovaControl wants a reference it can bind to a named object. Answers null when
  // the control could not be added, which the setters in panel_controls.cpp accept.
  LWControl *add(const char *kind, LWPanControlDesc desc, const char *label,
                 LWCtlEventHook event = nullptr) {
    return addKovaControl(panel_, kind, desc, label, instance_, event);
  }

private:
  LWPanelID panel_;
  MixerInstance *instance_;
};

// Fills the controls that stand above the tabs. The tab row gets no value here: kovaOptions sets
// it from currentTab once the layout is done.
void buildTopRow(Builder &b, MixerInstance *in) {
  LWControl **top = in->topControls;
  top[kSheetButton] = b.add("ButtonControl", areaDesc(100, 0), "kovaSheet", openSheet);
  top[kTabRow] = b.add("TabChoiceControl", choiceDesc(tabNames, MX_HCHOICE), "", onTabChanged);
  top[kBeforeBones] = b.add("BoolControl", typeDesc(LWT_BOOLEAN), "before bones", onValueChanged);
  setControlPosition(top[kBeforeBones], 150, 2);
  setControlInt(top[kBeforeBones], in->beforeBones);
}

// Controls are stored by their SequenceControl index, not by the order of creation: the
// interpolation pop-up is created second but sits at index 7. A control can therefore be created
// earlier or later without disturbing code that looks it up by index. The values follow in a
// second step, when all the tab's controls exist.
void buildSequenceTab(Builder &b, MixerInstance *in) {
  LWControl **seq = in->seqControls;
  MorphKey *key = in->currentKey;
  seq[kSeqAddMorph] =
      b.add("CustomPopupControl", morphNamesDesc(), "Add Morph", onSequenceAddMorph);
  seq[kSeqInterpolation] = b.add("PopupControl", choiceDesc(interpolationNames, MX_HCHOICE),
                                 "interpolation", onInterpolationChanged);
  seq[kSeqMorphList] =
      b.add("MultiListBoxControl", listDesc(morphListCount, morphListCell, morphListColumnWidth),
            "Morph List", onMorphListEvent);
  seq[kSeqFrame] = b.add("MiniSliderControl", rangeDesc(50, 0, 900), "frame", onValueChanged);
  // Takes its limits from the instance at the moment of building, unlike the frame slider, whose
  // range is fixed at 0 to 900.
  seq[kSeqIntensity] = b.add("UnboundSlideControl", rangeDesc(130, in->sliderMin, in->sliderMax),
                             "intensity", onValueChanged);
  seq[kSeqTcb] = b.add("FVecControl", typeDesc(LWT_VFLOAT), "TCB", onValueChanged);
  seq[kSeqReplaceMorph] =
      b.add("CustomPopupControl", morphNamesDesc(), "Replace morph", onSequenceReplaceMorph);
  seq[kSeqDivider] = b.add("BorderControl", areaDesc(230, 0), "");
  seq[kSeqShiftFrames] = b.add("DragButtonControl", areaDesc(-1, 0), "shift frames", onShiftFrames);
  seq[kSeqLoop] = b.add("BoolControl", typeDesc(LWT_BOOLEAN), "Loop sequence", onValueChanged);
  // Hands over the instance's own name array, not a copy made here.
  seq[kSeqTimeWeight] = b.add("PopupControl", choiceDesc(in->weightMapNames.get(), MX_HCHOICE),
                              "time weight", onValueChanged);
  seq[kSeqTimeOffset] =
      b.add("MiniSliderControl", rangeDesc(50, 0, 900), "time offset", onValueChanged);
  seq[kSeqInverseMap] = b.add("BoolControl", typeDesc(LWT_BOOLEAN), "inverse map", onValueChanged);

  // The stored code has to be turned into an entry first, because the codes skip 2: code 5, TCB,
  // is entry 4.
  setControlInt(seq[kSeqInterpolation], interpolationEntry(in->interpolation));
  // Without a current key rowOfKey answers -1, so the list marks no row. The second key of the
  // list would give 1.
  setControlInt(seq[kSeqMorphList], rowOfKey(in, key));
  // With no key selected the field shows the instance's current frame, which is also the frame a
  // newly added morph key gets.
  setControlInt(seq[kSeqFrame], truncateToInt(key ? key->frame() : in->currentFrame));
  setControlInt(seq[kSeqIntensity], key ? percentOf(key->value()) : 100);
  if (key)
    setControlVector(seq[kSeqTcb], key->tcb().x, key->tcb().y, key->tcb().z);
  setControlInt(seq[kSeqLoop], in->loopSequence);
  setControlInt(seq[kSeqTimeWeight], in->timeWeightMap);
  setControlInt(seq[kSeqTimeOffset], in->timeOffset);
  setControlInt(seq[kSeqInverseMap], in->inverseMap);
}

// Builds the "common" tab, whose fields belong to the instance as a whole and so need no
// selection. Two descriptors are filled in by hand: each is zeroed first, then given the type tag
// of the member in use, so no field reaches the host unset.
void buildCommonTab(Builder &b, MixerInstance *in) {
  LWControl **common = in->commonControls;
  LWPanControlDesc edit{};
  edit.string.type = LWT_STRING;
  edit.string.width = 15;
  common[kComName] = b.add("EditControl", edit, "name", onValueChanged);
  common[kComSliderMin] = b.add("NumControl", typeDesc(LWT_INTEGER), "sliders min", onValueChanged);
  common[kComSliderMax] = b.add("NumControl", typeDesc(LWT_INTEGER), "sliders max", onValueChanged);
  LWPanControlDesc help{};
  help.text.type = LWT_TEXT;
  help.text.text = helpLines;
  // Plain text without an event hook; the descriptor points at helpLines.
  common[kComHelp] = b.add("TextControl", help, "");

  // Shows the stored name as it is. The "KV" that stands for an empty name in the panel title is
  // not written into this field.
  setControlText(common[kComName], in->name.c_str());
  setControlInt(common[kComSliderMin], in->sliderMin);
  setControlInt(common[kComSliderMax], in->sliderMax);
}

// Builds the "effectors" tab from two sources: ease in, ease out, falloff and intensity come from
// the current effector, while clipping and the two "affect" switches come from the instance and
// are filled even when no effector is selected.
void buildEffectorsTab(Builder &b, MixerInstance *in) {
  LWControl **eff = in->effControls;
  Effector *effector = in->currentEffector;
  eff[kEffAdd] =
      b.add("LWPickListControl", itemDesc(LWI_OBJECT, 100), "Add Effector", onAddEffector);
  eff[kEffList] = b.add("MultiListBoxControl",
                        listDesc(effectorListCount, effectorListCell, effectorListColumnWidth),
                        "Effectors List", onEffectorListEvent);
  eff[kEffClipping] =
      b.add("UnboundSlideControl", rangeDesc(130, 0, 200), "clipping", onValueChanged);
  eff[kEffDivider] = b.add("BorderControl", areaDesc(230, 0), "");
  eff[kEffCanvas] = b.add("CanvasControl", areaDesc(100, 100), "");
  // The canvas has no value to set and no event; what it shows comes from this hook, called
  // whenever the host draws it.
  setControlDrawHook(eff[kEffCanvas], drawFalloffCanvas);
  eff[kEffEaseIn] = b.add("SliderControl", rangeDesc(130, -100, 100), "ease in", onValueChanged);
  eff[kEffEaseOut] = b.add("SliderControl", rangeDesc(130, -100, 100), "ease out", onValueChanged);
  eff[kEffFalloff] = b.add("SliderControl", rangeDesc(130, 0, 100), "falloff", onValueChanged);
  eff[kEffIntensity] =
      b.add("UnboundSlideControl", rangeDesc(130, 0, 200), "intensity", onValueChanged);
  eff[kEffAffectSequence] =
      b.add("BoolControl", typeDesc(LWT_BOOLEAN), "affect sequence", onValueChanged);
  eff[kEffAffectMixer] =
      b.add("BoolControl", typeDesc(LWT_BOOLEAN), "affect mixer", onValueChanged);

  setControlInt(eff[kEffList], rowOfEffector(in, effector));
  setControlInt(eff[kEffClipping], percentOf(in->clipping));
  // The four effector fields fall back to 100 when no effector is current, so the effector pointer
  // is tested before each read.
  setControlInt(eff[kEffEaseIn], effector ? percentOf(effector->easeIn()) : 100);
  setControlInt(eff[kEffEaseOut], effector ? percentOf(effector->easeOut()) : 100);
  setControlInt(eff[kEffFalloff], effector ? percentOf(effector->falloff()) : 100);
  setControlInt(eff[kEffIntensity], effector ? percentOf(effector->intensity()) : 100);
  setControlInt(eff[kEffAffectSequence], in->affectSequence);
  setControlInt(eff[kEffAffectMixer], in->affectMixer);
}

// Takes the panel instead of a Builder because buildMixerBlock creates the controls and fills the
// array itself. The braces give it this tab's own handlers, list functions and group button label.
// The values below must come after that call, as they are set through the array entries.
void buildMixerTab(LWPanelID panel, MixerInstance *in) {
  LWControl **mix = in->mixerControls;
  MixerSlot *slot = in->currentSlot;
  buildMixerBlock(panel, in, mix,
                  {onAddMorph, "make group", onMakeGroup, slotListCount, slotListText});
  setControlInt(mix[kMixIntensity], slot ? percentOf(slot->value()) : 100);
  // kBlendOff is a marker in the blend value, not an amount, so it must be caught before
  // percentOf.
  bool blending = slot && slot->blend() != MixerSlot::kBlendOff;
  setControlInt(mix[kMixBlendKeys], blending ? 1 : 0);
  // Three cases: no slot shows 100, a slot that blends shows its own percentage, and a slot with
  // blending off shows 0 beside an unticked box.
  setControlInt(mix[kMixBlend], !slot ? 100 : blending ? percentOf(slot->blend()) : 0);
  setControlInt(mix[kMixAutoKey], in->autoKey);
}

} // namespace

// Expects the current key, effector and slot to be settled beforehand, since the initial values
// are read from them during building. The tabs are created in a different order from the one
// tabNames shows; each keeps its controls in its own array, so showing and hiding does not depend
// on it. A null panel or instance leaves the arrays untouched.
void buildMainPanelControls(LWPanelID panel, MixerInstance *instance) {
  if (!panel || !instance)
    return;
  Builder builder(panel, instance);
  buildTopRow(builder, instance);
  buildSequenceTab(builder, instance);
  buildCommonTab(builder, instance);
  buildEffectorsTab(builder, instance);
  buildMixerTab(panel, instance);
}
