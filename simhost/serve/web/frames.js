// The timeline: moving to a frame, and playing at the scene's rate.
import { $, enqueue, queue, bytesOf, getJson, showStatus } from '/requests.js';
import { held } from '/drawings.js';
import { showAnswer } from '/actions.js';
import { showPlayingView, showPoints } from '/view.js';
import { placeItems } from '/scene_items.js';

// The scene's frames and rate, as /api/mesh tells them.
export let mesh = null;
export function takeMesh(scene) {
  mesh = scene;
}

// The frame whose mesh the view shows.
let shownFrame = null;
export function setFrame(frame) {
  shownFrame = frame;
  $('frame').value = frame;
  placeItems(frame);
  if (document.activeElement !== $('frameNumber')) $('frameNumber').value = frame;
}

// A frame move answers the frame's points, and the panels when asked for:
// a little-endian uint32 N, N bytes of JSON head, then float32 x, y, z per
// point. One request per frame, and the frame is evaluated once.
async function requestFrame(frame, withPanels) {
  const bytes = await bytesOf('POST', withPanels ? `/api/frame?${held()}` : '/api/frame',
    { frame, panels: withPanels });
  const length = new DataView(bytes).getUint32(0, true);
  const head = JSON.parse(new TextDecoder().decode(new Uint8Array(bytes, 4, length)));
  return { head, points: new Float32Array(bytes, 4 + length) };
}

function showFrameAnswer({ head, points }) {
  if (head.panels) showAnswer(head.panels);
  else setFrame(head.frame);
  showPoints(points);
}

export async function showFrame(frame, withPanels) {
  showFrameAnswer(await requestFrame(frame, withPanels));
}

// Moving the timeline stops playback, as in the host.
let wantedFrame = null;
export function moveToFrame(frame) {
  if (player.running) stopPlaying();
  const first = wantedFrame === null;
  wantedFrame = frame;
  if (!first) return queue;
  // Frames asked for while one is computed collapse into the latest.
  return enqueue(async () => {
    const target = wantedFrame;
    wantedFrame = null;
    if (shownFrame === target) return;
    await showFrame(target, true);
  });
}

// Play holds the scene's rate: it asks for the frame the clock will have
// reached when the answer is shown, skipping those it has no time for, and
// none twice. Two frames are asked for at once, so that the server
// evaluates the next while the page receives and draws the last; they are
// shown in turn. The panels come with a frame a few times a second
// (rebuilding them is what a page frame costs most), and whole when
// playback stops.
export const player = { running: false, run: 0, start: 0, from: 0, panelsAt: 0, shown: [],
  latency: 0, pending: Promise.resolve() };
const panelsWhilePlaying = 250; // milliseconds between the panels' updates
const framesInFlight = 2;

export function togglePlay() {
  if (player.running) {
    stopPlaying();
    return;
  }
  player.running = true;
  player.run += 1;
  $('play').textContent = 'Stop';
  // The first Play of a big object makes its lighter mesh: the clock starts after.
  showPlayingView(true);
  player.start = performance.now();
  player.from = shownFrame ?? Number($('frame').value);
  player.panelsAt = player.start;
  player.shown.length = 0;
  player.latency = 0;
  play(player.run);
}

// The frames still in flight are shown first, in the playing view, then
// the still view is drawn once, from the frame shown, with the panels of
// that frame. The server may have taken the last two frames in flight in
// either order: then it moves back to the frame shown.
export function stopPlaying() {
  player.running = false;
  $('play').textContent = 'Play';
  enqueue(async () => {
    await player.pending;
    if (!player.running) showPlayingView(false);
    const shown = shownFrame;
    const dump = await getJson(`/api/panels?${held()}`);
    if (shown === null || dump.frame === shown) showAnswer(dump);
    else await showFrame(shown, true);
  });
}

// How many frames the clock has gone since Play, and the frame of such a
// count, wrapping at the scene's end.
const framesPlayed = (now) => Math.floor(((now - player.start) / 1000) * mesh.fps);
const whenPlayed = (count) => player.start + (count * 1000) / mesh.fps;
function frameOfCount(count) {
  const span = mesh.last - mesh.first + 1;
  return mesh.first + ((player.from - mesh.first + count) % span);
}

// The frames go out beside the user's actions, which are not held up.
async function play(run) {
  const playing = () => player.running && player.run === run;
  const inFlight = new Set();
  let lastCount = 0;
  let lastFrame = player.from;
  while (playing()) {
    if (inFlight.size >= framesInFlight) {
      await Promise.race(inFlight);
      continue;
    }
    const now = performance.now();
    const count = framesPlayed(now + player.latency);
    if (count <= lastCount || frameOfCount(count) === lastFrame) {
      const wait = Math.max(1, whenPlayed(lastCount + 1) - player.latency - now);
      await Promise.race([new Promise((resolve) => setTimeout(resolve, wait)), ...inFlight]);
      continue;
    }
    [lastCount, lastFrame] = [count, frameOfCount(count)];
    const withPanels = now - player.panelsAt >= panelsWhilePlaying;
    if (withPanels) player.panelsAt = now;
    const shown = showPlayedFrame(playing, requestFrame(lastFrame, withPanels), now).then(() =>
      inFlight.delete(shown));
    inFlight.add(shown);
  }
  await player.pending;
}

// Shows a played frame once those asked for before it are shown; a frame
// that fails stops playback.
function showPlayedFrame(playing, answer, asked) {
  player.pending = player.pending.then(async () => {
    try {
      showFrameAnswer(await answer);
      player.latency = 0.8 * player.latency + 0.2 * (performance.now() - asked);
      countShown();
    } catch (error) {
      showStatus(String(error.message || error));
      if (playing()) stopPlaying();
    }
  });
  return player.pending;
}

// The frames per second shown: those of the last second.
function countShown() {
  const now = performance.now();
  player.shown.push(now);
  while (player.shown.length && player.shown[0] < now - 1000) player.shown.shift();
  $('fps').textContent = `${player.shown.length} fps`;
}
