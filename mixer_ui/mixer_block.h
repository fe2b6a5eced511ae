// The mixer block: "Add Morph", the "Morph Mixer List" and the controls that
// edit the selected slot. The mixer tab carries one over the instance's
// slots, the group panel one over a group's members. One set of handlers
// serves both: a handler tells the blocks apart by the control that fired
// and works on that block's target slot (currentSlot on the mixer tab,
// groupPanelSlot in the group panel).
#pragma once

#include "host/host_services.h"

class MixerInstance;
class MixerSlot;

// What differs between the two blocks when they are built.
struct MixerBlockEvents {
  LWCtlEventHook addMorph;
  const char *groupButtonLabel;
  LWCtlEventHook groupButton;
  int (*listCount)(void *);
  char *(*listText)(void *, int, int);
};

// Creates the sixteen controls into controls (indexed by MixerControl).
void buildMixerBlock(LWPanelID panel, MixerInstance *instance, LWControl **controls,
                     const MixerBlockEvents &events);

// The block the control belongs to (mixerControls or groupControls), or null.
LWControl **blockOf(MixerInstance *instance, LWControl *control);
// currentSlot for a main-block control, groupPanelSlot for a group-block one.
MixerSlot *targetSlot(MixerInstance *instance, LWControl *control);
// The head of the list the block shows: slots, or the group's members.
MixerSlot *blockHead(MixerInstance *instance, LWControl *control);

// The list table, shared by both lists: row -1 gives the column titles.
int slotListCount(void *userData);
char *slotListText(void *userData, int row, int column);
int slotListColumnWidth(void *userData, int column);
int groupListCount(void *userData);
char *groupListText(void *userData, int row, int column);
char *slotTableText(MixerSlot *head, int row, int column);
// The slot of a row (row 0 and row -1: the first), or null.
MixerSlot *slotAtRow(MixerSlot *head, int row);

// Applies the action to every selected slot of the main list when two or
// more are selected, otherwise to the control's target slot.
void forChosenSlots(MixerInstance *instance, LWControl *control,
                    void (*action)(LWControl *, MixerInstance *, MixerSlot *));

// Event handlers of the block's controls.
void onSlotListEvent(LWControlID control, void *userData);
void onAddMorph(LWControlID control, void *userData);
void onReplaceMorph(LWControlID control, void *userData);
void onSetKey(LWControlID control, void *userData);
void onShowEnvelope(LWControlID control, void *userData);
void onTextureMask(LWControlID control, void *userData);
void onDriverChanged(LWControlID control, void *userData);
void onMoveSlot(LWControlID control, void *userData);
// The rows of onValueChanged for the block's value controls; false when the
// control is not one of them.
bool applyMixerValueRow(MixerInstance *instance, LWControl *control);

// Loads a slot into the block's controls; nothing for a null slot.
void showSlot(LWControl *list, MixerInstance *instance, MixerSlot *slot, LWControl **block);
// Keys the slot (or, when null, the control's target slot) at the present
// time or driver value. Answers false when it showed why it could not.
bool setKey(LWControl *control, MixerInstance *instance, MixerSlot *slot);
void applyDriver(LWControl *control, MixerInstance *instance, MixerSlot *slot);
// Sets the "driver" control to the slot's driver item.
void showDriverItem(LWControl *control, const MixerSlot *slot);

// Whole seconds of the clock that tells a double click on the list; a test
// may set its own clock (null restores the wall clock).
using ListClock = int (*)();
void setListClock(ListClock clock);
int listClockSeconds();

// Opens the group panel for the current slot (a group reference).
void openGroupPanel(MixerInstance *instance);
