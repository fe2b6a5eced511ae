// "show envelope": the curve the host's editor would show. A keyframed
// curve is drawn against the timeline, each frame right under the
// timeline's thumb at that frame; a driven key's curve is drawn against its
// driver's value, on an axis of its own, and has no frames to tick.
import { $ } from '/requests.js';
import { frameOnTrack } from '/key_ticks.js';

const shown = { envelope: null, driven: false, range: null };

// Whether the envelope shown is driven is read from the slot current when it
// opened: the host's curve editor does not say what drives a curve.
export function showEnvelope(envelope, range, currentSlotDriven) {
  if (!envelope || envelope.name !== shown.envelope?.name) shown.driven = currentSlotDriven;
  shown.envelope = envelope;
  shown.range = range;
  drawEnvelope();
}

// The frames to tick on the timeline: none for a driven curve.
export const envelopeKeyFrames = () =>
  (shown.envelope && !shown.driven ? shown.envelope.keys.map((key) => key.frame) : []);

const round = (value) => Math.round(value * 1000) / 1000;

export function drawEnvelope() {
  const { envelope, driven, range } = shown;
  $('envelopeBox').hidden = !envelope;
  if (!envelope || !range) return;
  const canvas = $('envelope');
  canvas.width = canvas.clientWidth || 800;
  const graph = canvas.getContext('2d');
  graph.clearRect(0, 0, canvas.width, canvas.height);
  if (driven) drawDriven(graph, canvas, envelope);
  else drawKeyframed(graph, canvas, envelope, range);
}

function valueAxis(canvas, values) {
  const low = Math.min(0, ...values);
  const high = Math.max(1, ...values);
  return (value) => canvas.height - 4 - ((value - low) / (high - low || 1)) * (canvas.height - 8);
}

function strokeCurve(graph, points) {
  graph.strokeStyle = '#9ab0d0';
  graph.beginPath();
  points.forEach(([x, y], i) => graph[i ? 'lineTo' : 'moveTo'](x, y));
  graph.stroke();
}

function markKeys(graph, points) {
  graph.fillStyle = '#e0a030';
  for (const [x, y] of points) graph.fillRect(x - 2, y - 2, 5, 5);
}

// Frame f lies where the timeline's thumb is at f, measured from the box.
function drawKeyframed(graph, canvas, envelope, range) {
  const track = $('track').getBoundingClientRect();
  const box = canvas.getBoundingClientRect();
  const scale = box.width > 0 ? canvas.width / box.width : 1;
  const x = (frame) => (track.left - box.left + frameOnTrack(frame, range.first, range.last, track.width)) * scale;
  const keyFrames = envelope.keys.map((key) => round(key.frame));
  $('envelopeName').textContent = `Envelope "${envelope.name}": keys at frames ${keyFrames.join(', ') || 'none'}`;
  const y = valueAxis(canvas, envelope.values);
  const step = envelope.step || 1;
  strokeCurve(graph, envelope.values.map((value, i) => [x(range.first + i * step), y(value)]));
  markKeys(graph, envelope.keys.map((key) => [x(key.frame), y(key.value)]));
}

// The driver's values from the first key to the last, with a margin, across the box.
const margin = 40;
function drawDriven(graph, canvas, envelope) {
  const keys = envelope.keys.map((key) => round(key.time));
  $('envelopeName').textContent =
    `Envelope "${envelope.name}" (driven): keys at driver values ${keys.join(', ') || 'none'}`;
  const curve = envelope.curve;
  if (!curve) return;
  const span = curve.to - curve.from || 1;
  const x = (input) => margin + ((input - curve.from) / span) * (canvas.width - 2 * margin);
  const y = valueAxis(canvas, curve.values);
  const last = curve.values.length - 1;
  strokeCurve(graph, curve.values.map((value, i) =>
    [x(curve.from + ((curve.to - curve.from) * i) / Math.max(1, last)), y(value)]));
  markKeys(graph, envelope.keys.map((key) => [x(key.time), y(key.value)]));
  graph.fillStyle = '#a0c0e0';
  graph.font = '10px sans-serif';
  graph.textAlign = 'center';
  graph.fillText(String(round(curve.from)), x(curve.from), canvas.height - 2);
  graph.fillText(String(round(curve.to)), x(curve.to), canvas.height - 2);
  graph.textAlign = 'left';
  graph.fillText('driver value \u2192', margin + 4, 10);
}
