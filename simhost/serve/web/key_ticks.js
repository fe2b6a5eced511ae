// Ticks on the timeline: the keys of the slot current in the mixer list
// (orange), and over them those of the envelope "show envelope" shows (a
// thin blue line), which is often the same slot's. Both come with every
// answer of the server, so a key set or deleted shows at once.
const ticks = { slot: [], envelope: [], range: null };

// Where a frame's tick goes: under the slider's thumb at that frame, whose
// centre travels from half a thumb inside one end to half a thumb inside the other.
const thumbHalf = 7;
export function frameOnTrack(frame, first, last, width) {
  const span = Math.max(1, last - first);
  return thumbHalf + ((frame - first) / span) * Math.max(0, width - 2 * thumbHalf);
}
const across = (frame, width) => frameOnTrack(frame, ticks.range.first, ticks.range.last, width);

export function drawKeyTicks(canvas) {
  canvas.width = canvas.clientWidth || 1;
  const marks = canvas.getContext('2d');
  marks.clearRect(0, 0, canvas.width, canvas.height);
  if (!ticks.range) return;
  marks.fillStyle = '#e0a030';
  for (const frame of ticks.slot) marks.fillRect(Math.round(across(frame, canvas.width)) - 1, 0, 3, canvas.height);
  marks.fillStyle = '#9ab0d0';
  for (const frame of ticks.envelope) marks.fillRect(Math.round(across(frame, canvas.width)), 0, 1, canvas.height);
}

// The keys by frame; the range is the scene's, first and last frame. An
// answer without the slot's keys keeps those shown.
export function showKeyTicks(canvas, range, slotFrames, envelopeFrames) {
  ticks.range = range;
  if (Array.isArray(slotFrames)) ticks.slot = slotFrames;
  ticks.envelope = envelopeFrames || [];
  drawKeyTicks(canvas);
}

// The ticks drawn, with the x of each, for tests.
export function shownTicks(canvas) {
  const at = (frame) => Math.round(across(frame, canvas.width));
  return { slot: ticks.slot.map((frame) => ({ frame, x: at(frame) })),
    envelope: ticks.envelope.map((frame) => ({ frame, x: at(frame) })) };
}
