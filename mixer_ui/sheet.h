// The sheet ("kovaSheet"): a non-blocking window over a range of frames. On
// the mixer tab it shows one row per slot with a bar per frame for the
// slot's value and red marks at its keys, on the sequence tab one bar per
// key from its frame to the next key's. A left click picks the row's slot or
// key, a right-button drag changes its value.
#pragma once

#include "host/host_services.h"
#include "model/text_string.h"

class MixerInstance;

// The widest range the canvas shows, in frames: a range loaded from a scene
// or typed by the user may be any size, but the canvas and the work of one
// redraw must stay bounded.
const int kSheetMaxFrames = 4000;
// The range's ends are kept within +- this, so that moving one end by the
// widest range never overflows.
const int kSheetFrameLimit = 100000000;
// A full bar (value 1.0) is this high; bars are cut 3 pixels above it and 2
// below the baseline, so that no value reaches into a neighbouring row.
const int kSheetFullBar = 10;
const int kSheetBarOverhang = 3;
const int kSheetBarUnderhang = 2;

// "kovaSheet", or "kovaSheet-<name>" for a named instance.
TextString sheetTitle(const MixerInstance *instance);

// The main panel's "kovaSheet" button: opens the sheet unless it is open.
void openSheet(LWControlID control, void *userData);

// The frames the canvas shows: the stored range put in order (a reversed
// or empty range runs 100 frames from its start, a wider one is cut to
// kSheetMaxFrames, both ends are kept within +- kSheetFrameLimit). The
// stored range stays as loaded or typed: only the range fields change it.
struct SheetRange {
  int start;
  int end;
};
SheetRange shownSheetRange(const MixerInstance *instance);

// Canvas size in pixels. The width is that of the shown range; it sets
// sheetZoom, the pixels per frame.
int sheetCanvasWidth(MixerInstance *instance);
int sheetCanvasHeight(const MixerInstance *instance);
// The frame kept within +- kSheetFrameLimit.
int clampSheetFrame(int frame);
// Stores the shown range, after the user typed one end.
void boundSheetRange(MixerInstance *instance);

// Height of a value's bar in pixels: 10 for 1.0, negative below the
// baseline, cut kSheetBarOverhang beyond a full bar and kSheetBarUnderhang
// below the line.
int sheetBarHeight(double value);

// The sheet panel's callbacks.
void drawSheet(LWPanelID panel, void *userData, DrMode mode);
void onSheetMouseButton(LWPanelID panel, void *userData, int qualifiers, int x, int y);
void onSheetMouseMove(LWPanelID panel, void *userData, int qualifiers, int x, int y);
void onSheetClose(LWPanelID panel, void *userData);

// The range fields' rows of onValueChanged; false when the control is not
// one of them.
bool applySheetRow(MixerInstance *instance, LWControl *control);
