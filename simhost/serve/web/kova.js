// Kova's page: the live panels of kova-host, drawn from its dump, and a 3D
// view of the deformed mesh. Every user action is a typed action, the JSON
// form of a UI script line, sent to /api/action; the server answers with the
// panels after it.
// A modal dialog the plug-in opens while an action runs is fetched from
// /api/dialog and answered there; the action's answer comes after it.
import * as THREE from 'three';
import { $, enqueue, queue, getJson, getBinary, post, showStatus } from '/requests.js';
import { held } from '/drawings.js';
import { perform, showAnswer } from '/actions.js';
import { panels, drawPanels, holdPanels, currentSlotKeys } from '/panels.js';
import { view, setUpView, lookFrom, refreshPoints, render } from '/view.js';
import { mesh, takeMesh, player, moveToFrame, togglePlay } from '/frames.js';
import { takeItemTracks, shownItems, showNames, namesAreShown } from '/scene_items.js';
import { fetchItemMeshes } from '/item_meshes.js';
import { drawKeyTicks, shownTicks } from '/key_ticks.js';
import { isTextField, choosePanel } from '/panel_keys.js';
import { drawEnvelope } from '/envelope_box.js';
import { recordUndo, downloadScript, scriptText, scriptCovers } from '/script_log.js';
import { showErrorBox } from '/dialogs.js';
import { setUpImport } from '/performance_import.js';
import { setUpExport } from '/gltf_export.js';
import { setUpObjectPicker } from '/object_picker.js';

function undo(forward) {
  return enqueue(async () => {
    const answer = await post(`/api/${forward ? 'redo' : 'undo'}?${held()}`, {});
    recordUndo(forward);
    showAnswer(answer);
    await refreshPoints();
  });
}

export function isUndoKey(event) {
  return (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'z';
}

// Space plays and stops wherever the focus is, unless a text is being typed;
// Ctrl+Z and Ctrl+Shift+Z undo and redo anywhere outside a text field.
function onKey(event) {
  const inField = event.target.closest?.('input:not([type=range]), select, textarea, dialog');
  if (isUndoKey(event) && !inField) {
    event.preventDefault();
    undo(event.shiftKey);
    return;
  }
  if (event.key === ' ' && !isTextField(event.target)) {
    event.preventDefault();
    if (!event.repeat) togglePlay();
    return;
  }
  frameKey(event);
}

// The timeline's keys outside the fields and the panel the artist chose:
// ←/→ a frame, Home/End the first and last frame, ↑/↓ the current slot's
// next and previous key (as Blender steps them).
function frameKey(event) {
  if (event.ctrlKey || event.metaKey || event.altKey || !mesh) return false;
  if (event.target.closest?.('input, select, textarea, dialog')) return false;
  const frame = shownFrameNow();
  const steps = {
    ArrowLeft: () => frame - 1,
    ArrowRight: () => frame + 1,
    Home: () => mesh.first,
    End: () => mesh.last,
    ArrowUp: () => keyAfter(frame),
    ArrowDown: () => keyBefore(frame),
  };
  const step = steps[event.key];
  if (!step) return false;
  event.preventDefault();
  const target = step();
  if (target !== null) moveToFrame(Math.min(mesh.last, Math.max(mesh.first, Math.round(target))));
  return true;
}

const shownFrameNow = () => Number($('frame').value);
const keyAfter = (frame) => currentSlotKeys().filter((key) => key > frame + 1e-6).sort((a, b) => a - b)[0] ?? null;
const keyBefore = (frame) => currentSlotKeys().filter((key) => key < frame - 1e-6).sort((a, b) => b - a)[0] ?? null;

// A button or a check box would take Space as it comes up, as a click.
function onKeyUp(event) {
  if (event.key === ' ' && !isTextField(event.target)) event.preventDefault();
}

function save(name) {
  return enqueue(async () => {
    const answer = await post('/api/save', name ? { name } : {});
    mesh.canSave = true;
    showStatus(`Saved ${answer.saved}`, false);
    drawPanels(await getJson(`/api/panels?${held()}`));
  });
}

// A scene read from an .lws is offered as an .lws: a .json keeps its items,
// their motion and Kova's states, but not the scene's other lines.
const dropsSceneLines = 'A .json scene keeps the items, their motion and Kova\'s states, but not the ' +
  'scene\'s other lines (lights\' and cameras\' settings, render settings, other plug-ins). ' +
  'Save as .lws to keep them. Save as .json anyway?';
function saveAs() {
  const fromLws = mesh.sceneFormat === 'lws';
  const name = window.prompt('Save the scene as (a .json or .lws file in the scene\'s folder):',
    fromLws ? 'scene.lws' : 'scene.json');
  if (!name) return;
  if (fromLws && /\.json$/i.test(name) && !window.confirm(dropsSceneLines)) return;
  save(name);
}

async function start() {
  takeMesh(await getJson('/api/mesh'));
  scriptCovers(mesh.object);
  $('frame').min = mesh.first;
  $('frame').max = mesh.last;
  $('frameNumber').min = mesh.first;
  $('frameNumber').max = mesh.last;
  $('firstFrame').textContent = mesh.first;
  $('lastFrame').textContent = mesh.last;
  $('save').title = mesh.canSave ? `Write the scene to ${mesh.savePath}` : 'Save as a file first';
  $('saveAs').hidden = !mesh.canSaveAs;
  $('frame').addEventListener('input', () => moveToFrame(Number($('frame').value)));
  $('frameNumber').addEventListener('change', () => {
    const frame = Math.min(mesh.last, Math.max(mesh.first, Math.round(Number($('frameNumber').value))));
    moveToFrame(frame);
  });
  $('play').addEventListener('click', togglePlay);
  $('previousKey').addEventListener('click', () => {
    const frame = keyBefore(shownFrameNow());
    if (frame !== null) moveToFrame(Math.round(frame));
  });
  $('nextKey').addEventListener('click', () => {
    const frame = keyAfter(shownFrameNow());
    if (frame !== null) moveToFrame(Math.round(frame));
  });
  $('save').addEventListener('click', () => (mesh.canSave ? save() : saveAs()));
  $('saveAs').addEventListener('click', saveAs);
  setUpImport({ after: $('saveAs'), listFiles: () => getJson('/api/performances'),
    showError: (text) => showErrorBox(text),
    run: (body) => enqueue(async () => {
      showAnswer(await post(`/api/import?${held()}`, body));
      await refreshPoints();
    }) });
  setUpExport({ after: $('import'), objectName: () => mesh.object, showError: (text) => showErrorBox(text),
    refresh: async () => drawPanels(await getJson(`/api/panels?${held()}`)) });
  $('downloadScript').addEventListener('click', downloadScript);
  await setUpObjectPicker({ after: $('viewAll'), listObjects: () => getJson('/api/objects'),
    choose: (name, apply) => new Promise((resolve, reject) => {
      enqueue(() => post('/api/object', { name, apply }).then(resolve, reject));
    }),
    showError: (text) => showErrorBox(text) });
  $('names').addEventListener('click', () => {
    showNames(!namesAreShown());
    $('names').classList.toggle('on', namesAreShown());
    render();
  });
  $('undo').addEventListener('click', () => undo(false));
  $('redo').addEventListener('click', () => undo(true));
  $('openPanel').addEventListener('click', () => enqueue(async () => {
    showAnswer(await post(`/api/open?${held()}`, {}));
  }));
  $('viewFront').addEventListener('click', () => lookFrom(new THREE.Vector3(0, 0, 1)));
  $('viewSide').addEventListener('click', () => lookFrom(new THREE.Vector3(1, 0, 0)));
  $('viewAll').addEventListener('click', () =>
    lookFrom(view.camera ? view.camera.position.clone().sub(view.controls.target) : new THREE.Vector3(0, 0, 1)));
  document.addEventListener('keydown', onKey);
  document.addEventListener('keyup', onKeyUp);
  document.addEventListener('pointerdown', choosePanel, true);
  $('panels').addEventListener('pointerdown', () => holdPanels(true));
  for (const type of ['pointerup', 'pointercancel'])
    window.addEventListener(type, () => setTimeout(() => holdPanels(false)));
  drawPanels(await getJson('/api/panels'));
  new ResizeObserver(() => {
    drawKeyTicks($('ticks'));
    drawEnvelope();
  }).observe($('track'));
  const [triangles, points, tracks] = await Promise.all([getBinary('/api/triangles', Uint32Array),
    getBinary('/api/points', Float32Array), getJson('/api/items').catch((error) => {
      showStatus(`The scene's items are not shown: ${error.message}`);
      return null;
    })]);
  takeItemTracks(tracks);
  await fetchItemMeshes(tracks);
  try {
    setUpView(triangles, points);
    $('names').classList.toggle('on', namesAreShown());
  } catch (error) {
    showStatus(`No 3D view: ${error.message}`);
  }
}

// For tests and the curious: the view's state.
window.kovaView = {
  positions: () => Array.from(view.position ? view.position.array : []),
  triangles: () => (view.geometry?.index ? view.geometry.index.count / 3 : 0),
  // The triangles the view draws now: fewer while playing a big object.
  drawnTriangles: () => (view.mesh ? view.mesh.geometry.index.count / 3 : 0),
  frame: () => Number($('frame').value),
  panels: () => panels,
  // Every request made, and a panel drawing held under the pointer drawn.
  idle: async () => {
    let last;
    do {
      last = queue;
      await last;
      await new Promise((resolve) => setTimeout(resolve));
    } while (last !== queue);
  },
  // A typed action, or a script line.
  act: (action) => perform([action]),
  status: () => $('status').textContent,
  script: () => scriptText(),
  playing: () => player.running,
  items: () => shownItems(),
  // Where an item's marker is on the page, in CSS pixels.
  itemOnPage: (name) => {
    const marker = view.scene?.getObjectByName(name);
    if (!marker) return null;
    const at = marker.getWorldPosition(new THREE.Vector3()).project(view.camera);
    const box = view.renderer.domElement.getBoundingClientRect();
    return { x: box.left + ((at.x + 1) / 2) * box.width, y: box.top + ((1 - at.y) / 2) * box.height };
  },
  ticks: () => shownTicks($('ticks')),
};

window.kovaReady = start().then(() => true, (error) => {
  showStatus(String(error.message || error));
  return false;
});
