// Kova's page: the live panels of kova-host, drawn from its dump, and a 3D
// view of the deformed mesh. Every user action is one line of the UI script
// language, sent to /api/action; the server answers with the panels after it.
import * as THREE from 'three';
import { OrbitControls } from '/OrbitControls.js';

const $ = (id) => document.getElementById(id);
let panels = null;
let mesh = null;
let queue = Promise.resolve();

// Requests run one after another, in the order the user made them.
function enqueue(task) {
  queue = queue.then(task).catch((error) => showStatus(String(error.message || error)));
  return queue;
}

function showStatus(text, isError = true) {
  $('status').textContent = text;
  $('status').classList.toggle('error', isError);
}

function quote(text) {
  return '"' + String(text).replace(/\\/g, '\\\\').replace(/"/g, '\\"') + '"';
}

async function getJson(path) {
  const response = await fetch(path);
  const body = await response.json();
  if (!response.ok) throw new Error(body.error || response.statusText);
  return body;
}

async function getBinary(path, Type) {
  const response = await fetch(path);
  if (!response.ok) throw new Error((await response.json()).error);
  return new Type(await response.arrayBuffer());
}

async function post(path, body) {
  const response = await fetch(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(answer.error || response.statusText);
  return answer;
}

// One action; the panels and the mesh are redrawn from the answer.
async function act(line) {
  showStatus('');
  const answer = await post('/api/action', { action: line });
  drawPanels(answer);
  await refreshPoints();
}

function perform(lines) {
  return enqueue(async () => {
    for (const line of lines) await act(line);
  });
}

// --- Panels -----------------------------------------------------------------

// How the script names a control: by label among the visible controls of
// its panel ("label#2"), or by kind when it has no label.
function reference(panel, control) {
  const byKind = control.label === '';
  let ordinal = 0;
  for (const other of panel.controls) {
    if (other.state === 'hidden') continue;
    if (byKind ? other.kind === control.kind : other.label === control.label) ordinal += 1;
    if (other === control) break;
  }
  return byKind ? `kind:${control.kind}#${ordinal}` : quote(`${control.label}#${ordinal}`);
}

// Actions on a panel other than the focused one first focus it.
function actOn(panel, lines) {
  return perform(panel.focused ? lines : [`panel ${quote(panel.title)}`, ...lines]);
}

function held(event) {
  return (event.ctrlKey || event.metaKey ? ' +ctrl' : '') + (event.shiftKey ? ' +shift' : '');
}

function place(element, control, x, width) {
  element.style.left = `${x}px`;
  element.style.top = `${control.y}px`;
  element.style.width = `${Math.max(0, width)}px`;
  element.style.height = `${control.h}px`;
  return element;
}

function make(tag, className, text) {
  const element = document.createElement(tag);
  if (className) element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
}

const numberKinds = new Set(['NumControl', 'FloatControl', 'DistControl', 'PercentControl',
  'AngleControl', 'MiniSliderControl', 'SliderControl', 'UnboundSlideControl', 'HSliderControl',
  'VSliderControl']);
const textKinds = new Set(['EditControl', 'StringControl']);
const itemKinds = new Set(['LWPickListControl', 'LWListControl', 'ItemControl']);
const listKinds = new Set(['MultiListBoxControl', 'ListBoxControl']);

function numberInput(value, onChange) {
  const input = make('input', 'field');
  input.type = 'number';
  input.step = 'any';
  input.value = value;
  input.addEventListener('change', () => onChange(input.value));
  return input;
}

function choiceRow(panel, control, ref) {
  const row = make('div', 'field choice');
  control.items.forEach((item, index) => {
    const button = make('button', index === control.value ? 'on' : '', item);
    button.type = 'button';
    button.addEventListener('click', () => actOn(panel, [
      control.kind === 'TabChoiceControl' ? `tab ${quote(item)}` : `set ${ref} #${index}`]));
    row.append(button);
  });
  return row;
}

// A pop-down (or a custom pop-up, whose items the plug-in gives by callback)
// is a menu button titled by its label; a pop-up shows its chosen item.
const menuButtons = ['PopDownControl', 'CustomPopupControl'];

function choicePopup(panel, control, ref) {
  const select = make('select', 'field');
  const menu = menuButtons.includes(control.kind);
  if (menu) select.append(new Option(`${control.label} \u25be`, ''));
  control.items.forEach((item, index) => select.append(new Option(item, String(index))));
  if (!menu) select.value = String(control.value);
  select.addEventListener('change', () => {
    if (select.value !== '') actOn(panel, [`set ${ref} #${select.value}`]);
  });
  return select;
}

function listTable(panel, control, ref) {
  const box = make('div', 'control list');
  const table = make('table');
  const heading = make('tr');
  for (const column of control.table.columns) heading.append(make('th', '', column));
  table.append(heading);
  const marked = control.table.selected || [control.value];
  control.table.rows.forEach((cells, index) => {
    const row = make('tr', marked.includes(index) ? 'marked' : '');
    for (const cell of cells) row.append(make('td', '', cell));
    row.addEventListener('click', (event) => actOn(panel, [`row ${ref} ${index}${held(event)}`]));
    table.append(row);
  });
  box.append(table);
  return place(box, control, control.x, control.w);
}

// A drag button reports whole-number distances from where the drag began.
function dragButton(panel, control, ref, button) {
  button.addEventListener('pointerdown', (down) => {
    button.setPointerCapture(down.pointerId);
    const distances = [];
    const move = (event) => {
      const distance = Math.round(event.clientX - down.clientX);
      if (distance !== distances[distances.length - 1]) distances.push(distance);
    };
    button.addEventListener('pointermove', move);
    button.addEventListener('pointerup', () => {
      button.removeEventListener('pointermove', move);
      if (distances.length) actOn(panel, [`drag ${ref} ${distances.slice(-32).join(' ')}`]);
    }, { once: true });
  });
}

// The plug-in's drawing area: the mouse in panel coordinates.
function canvasArea(panel, control) {
  const area = place(make('div', 'control canvas'), control, control.x, control.w);
  let pressed = false;
  const at = (event) => `${Math.round(control.x + event.offsetX)} ${Math.round(control.y + event.offsetY)}`;
  const button = (event) => (event.button === 2 ? ' right' : ' left');
  area.addEventListener('contextmenu', (event) => event.preventDefault());
  area.addEventListener('pointerdown', (event) => {
    pressed = true;
    area.setPointerCapture(event.pointerId);
    actOn(panel, [`mouse press ${at(event)}${button(event)}`]);
  });
  area.addEventListener('pointermove', (event) => {
    if (pressed && event.buttons) actOn(panel, [`mouse move ${at(event)}`]);
  });
  area.addEventListener('pointerup', (event) => {
    pressed = false;
    actOn(panel, [`mouse release ${at(event)}${button(event)}`]);
  });
  return area;
}

function field(panel, control, ref) {
  const kind = control.kind;
  if (numberKinds.has(kind))
    return numberInput(control.value, (value) => actOn(panel, [`set ${ref} ${value}`]));
  if (textKinds.has(kind) || itemKinds.has(kind)) {
    const input = make('input', 'field');
    input.value = control.value ?? '';
    input.addEventListener('change', () => actOn(panel, [`set ${ref} ${quote(input.value)}`]));
    return input;
  }
  if (kind === 'FVecControl' || kind === 'DVecControl' || kind === 'IVecControl') {
    const row = make('div', 'field choice');
    const inputs = control.value.map((value) => numberInput(value, () =>
      actOn(panel, [`set ${ref} ${inputs.map((i) => i.value).join(' ')}`])));
    inputs.forEach((input) => { input.style.width = '33%'; input.style.position = 'static'; });
    row.append(...inputs);
    return row;
  }
  if (kind === 'TabChoiceControl' || kind === 'ChoiceControl' || kind === 'HChoiceControl' ||
      kind === 'VChoiceControl')
    return choiceRow(panel, control, ref);
  if (kind === 'PopupControl' || menuButtons.includes(kind)) return choicePopup(panel, control, ref);
  return make('div', 'field', control.value === null ? '' : JSON.stringify(control.value));
}

function controlElement(panel, control) {
  const ref = reference(panel, control);
  const kind = control.kind;
  if (kind === 'ButtonControl' || kind === 'BoolButtonControl' || kind === 'DragButtonControl') {
    const button = place(make('button', 'control' + (kind === 'BoolButtonControl' && control.value ? ' on' : ''),
      control.label), control, control.x, control.w);
    button.type = 'button';
    if (kind === 'DragButtonControl') dragButton(panel, control, ref, button);
    else button.addEventListener('click', () => actOn(panel, [`press ${ref}`]));
    return button;
  }
  if (kind === 'BoolControl') {
    const box = place(make('label', 'control'), control, control.x, control.w);
    const check = make('input');
    check.type = 'checkbox';
    check.checked = Boolean(control.value);
    check.addEventListener('change', () => actOn(panel, [`set ${ref} ${check.checked ? 1 : 0}`]));
    box.append(check, control.label);
    return box;
  }
  if (listKinds.has(kind)) return listTable(panel, control, ref);
  if (kind === 'CanvasControl') return canvasArea(panel, control);
  if (kind === 'BorderControl') return place(make('div', 'control border'), control, control.x, control.w);
  if (kind === 'TextControl')
    return place(make('div', 'control', (control.lines || []).join('\n')), control, control.x, control.w);
  const box = place(make('div', 'control'), control, control.x, control.w);
  if (control.labelWidth > 0) {
    const label = make('span', 'label', control.label);
    label.style.width = `${control.labelWidth}px`;
    box.append(label);
  }
  const input = field(panel, control, ref);
  input.style.left = `${control.labelWidth}px`;
  input.style.width = `${Math.max(0, control.w - control.labelWidth)}px`;
  box.append(input);
  return box;
}

function drawing(panel) {
  const canvas = make('canvas', 'drawing');
  canvas.width = panel.width;
  canvas.height = panel.height;
  const context = canvas.getContext('2d');
  const image = context.createImageData(panel.width, panel.height);
  const p = panel.pixels || [];
  for (let i = 0; i + 4 < p.length; i += 5) {
    const [x, y] = [p[i], p[i + 1]];
    if (x < 0 || y < 0 || x >= panel.width || y >= panel.height) continue;
    const at = (y * panel.width + x) * 4;
    image.data.set([p[i + 2], p[i + 3], p[i + 4], 255], at);
  }
  context.putImageData(image, 0, 0);
  return canvas;
}

function panelElement(panel) {
  const box = make('div', 'panel' + (panel.focused ? ' focused' : ''));
  box.tabIndex = 0;
  box.dataset.title = panel.title;
  const area = make('div', 'area');
  area.style.width = `${panel.width}px`;
  area.style.height = `${panel.height}px`;
  for (const control of panel.controls) {
    if (control.state === 'hidden') continue;
    const element = controlElement(panel, control);
    element.dataset.label = control.label;
    element.dataset.kind = control.kind;
    if (control.state === 'ghosted') element.classList.add('ghosted');
    area.append(element);
  }
  area.append(drawing(panel));
  box.append(make('div', 'title', panel.title), area);
  box.addEventListener('keydown', (event) => keyOnPanel(panel, event));
  return box;
}

const keyNames = { Delete: 'delete', Enter: 'return', ArrowLeft: 'left', ArrowRight: 'right',
  ArrowUp: 'up', ArrowDown: 'down', Home: 'home', End: 'end', ' ': 'space' };

// Keys pressed on a panel (outside its text fields) go to the plug-in.
function keyOnPanel(panel, event) {
  if (event.target.closest('input, select')) return;
  const key = keyNames[event.key] || (event.key.length === 1 ? quote(event.key.toLowerCase()) : null);
  if (!key) return;
  event.preventDefault();
  actOn(panel, [`key ${key}${held(event)}`]);
}

function drawPanels(dump) {
  panels = dump;
  const focusedTitle = document.activeElement?.closest?.('.panel')?.dataset.title;
  $('panels').replaceChildren(...dump.panels.map(panelElement));
  if (focusedTitle)
    [...document.querySelectorAll('.panel')].find((p) => p.dataset.title === focusedTitle)?.focus();
  $('log').replaceChildren(...dump.messages.map((text) => make('li', '', text)));
  setFrame(dump.frame);
}

// --- 3D view ----------------------------------------------------------------

const view = {};

function setUpView(triangles, points) {
  const container = $('view');
  view.renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
  view.renderer.setSize(container.clientWidth, container.clientHeight);
  container.append(view.renderer.domElement);
  view.scene = new THREE.Scene();
  view.scene.background = new THREE.Color(0x1c1c1c);
  view.camera = new THREE.PerspectiveCamera(40, container.clientWidth / container.clientHeight, 0.001, 1e6);
  view.geometry = new THREE.BufferGeometry();
  view.position = new THREE.BufferAttribute(points, 3);
  view.geometry.setAttribute('position', view.position);
  view.geometry.setIndex(new THREE.BufferAttribute(triangles, 1));
  view.geometry.computeVertexNormals();
  const material = new THREE.MeshStandardMaterial({ color: 0x9ab0d0, side: THREE.DoubleSide,
    flatShading: true });
  view.scene.add(new THREE.Mesh(view.geometry, material));
  // The wireframe shares the geometry, so a frame updates one position buffer.
  view.scene.add(new THREE.Mesh(view.geometry, new THREE.MeshBasicMaterial({ color: 0x203040,
    wireframe: true, transparent: true, opacity: 0.35 })));
  view.scene.add(new THREE.HemisphereLight(0xffffff, 0x404050, 2.0));
  const light = new THREE.DirectionalLight(0xffffff, 1.5);
  light.position.set(1, 2, 3);
  view.scene.add(light);
  view.geometry.computeBoundingSphere();
  const { center, radius } = view.geometry.boundingSphere;
  view.camera.position.set(center.x + radius * 1.2, center.y + radius * 1.4, center.z + radius * 2.2);
  view.controls = new OrbitControls(view.camera, view.renderer.domElement);
  view.controls.target.copy(center);
  view.controls.update();
  view.controls.addEventListener('change', render);
  render();
}

function render() {
  view.renderer?.render(view.scene, view.camera);
}

async function refreshPoints() {
  const points = await getBinary('/api/points', Float32Array);
  if (!view.position) return points;
  view.position.array.set(points);
  view.position.needsUpdate = true;
  view.geometry.computeVertexNormals();
  render();
  return points;
}

// --- Frames -------------------------------------------------------------------

function setFrame(frame) {
  $('frame').value = frame;
  $('frameNumber').textContent = frame;
}

let wantedFrame = null;
function moveToFrame(frame) {
  const first = wantedFrame === null;
  wantedFrame = frame;
  if (!first) return queue;
  // Frames asked for while one is computed collapse into the latest.
  return enqueue(async () => {
    const target = wantedFrame;
    wantedFrame = null;
    await act(`frame ${target}`);
  });
}

let player = null;
function togglePlay() {
  if (player) {
    clearInterval(player);
    player = null;
    $('play').textContent = 'Play';
    return;
  }
  $('play').textContent = 'Stop';
  player = setInterval(() => {
    if (wantedFrame !== null) return;
    const next = Number($('frame').value) + 1;
    moveToFrame(next > mesh.last ? mesh.first : next);
  }, 1000 / mesh.fps);
}

async function start() {
  mesh = await getJson('/api/mesh');
  const [triangles, points, dump] = await Promise.all([getBinary('/api/triangles', Uint32Array),
    getBinary('/api/points', Float32Array), getJson('/api/panels')]);
  $('frame').min = mesh.first;
  $('frame').max = mesh.last;
  $('save').disabled = !mesh.canSave;
  $('save').title = mesh.canSave ? 'Write the scene to the --save file' : 'Start kova-host serve with --save to save';
  drawPanels(dump);
  try {
    setUpView(triangles, points);
  } catch (error) {
    showStatus(`No 3D view: ${error.message}`);
  }
  $('frame').addEventListener('input', () => moveToFrame(Number($('frame').value)));
  $('play').addEventListener('click', togglePlay);
  $('save').addEventListener('click', () => enqueue(async () => {
    const answer = await post('/api/save', {});
    showStatus(`Saved ${answer.saved}`, false);
  }));
}

// For tests and the curious: the view's state.
window.kovaView = {
  positions: () => Array.from(view.position ? view.position.array : []),
  frame: () => Number($('frame').value),
  panels: () => panels,
  idle: () => queue,
  act: (line) => perform([line]),
  status: () => $('status').textContent,
};

window.kovaReady = start().then(() => true, (error) => {
  showStatus(String(error.message || error));
  return false;
});
