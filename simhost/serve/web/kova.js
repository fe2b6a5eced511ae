// Kova's page: the live panels of kova-host, drawn from its dump, and a 3D
// view of the deformed mesh. Every user action is a typed action, the JSON
// form of a UI script line, sent to /api/action; the server answers with the
// panels after it.
// A modal dialog the plug-in opens while an action runs is fetched from
// /api/dialog and answered there; the action's answer comes after it.
import * as THREE from 'three';
import { OrbitControls } from '/OrbitControls.js';
import { takeItemTracks, addItemsTo, markEffectors, placeItems, expandByItems, shownItems } from '/scene_items.js';
import { showKeyTicks, drawKeyTicks, shownTicks } from '/key_ticks.js';
import { setUpImport } from '/performance_import.js';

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
  $('status').classList.toggle('error', isError && text !== '');
}

// What the server says went wrong, in words for the artist.
async function failure(response) {
  let text = response.statusText;
  try {
    text = (await response.json()).error || text;
  } catch {
    // an answer that is not JSON keeps the status text
  }
  if (response.status === 409) return new Error(`Not possible now: ${text}`);
  return new Error(text);
}

async function getJson(path) {
  const response = await fetch(path);
  if (!response.ok) throw await failure(response);
  return response.json();
}

async function getBinary(path, Type) {
  const response = await fetch(path);
  if (!response.ok) throw await failure(response);
  return new Type(await response.arrayBuffer());
}

async function post(path, body) {
  const response = await fetch(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  if (!response.ok) throw await failure(response);
  return response.json();
}

// --- Drawings -----------------------------------------------------------------

// The plug-in's drawings by version, as runs of four int32 (x, y, length,
// 0xRRGGBB); the server sends a drawing only when the page lacks its version.
const drawings = new Map();

function held() {
  return `have=${[...drawings.keys()].join(',')}`;
}

function keepDrawings(dump) {
  const used = new Set();
  for (const panel of dump.panels) {
    const drawing = panel.drawing;
    if (!drawing) continue;
    used.add(drawing.version);
    if (drawing.runs !== undefined && !drawings.has(drawing.version)) {
      const bytes = Uint8Array.from(atob(drawing.runs), (c) => c.charCodeAt(0));
      drawings.set(drawing.version, new Int32Array(bytes.buffer));
    }
  }
  for (const version of [...drawings.keys()]) if (!used.has(version)) drawings.delete(version);
}

// --- Actions ------------------------------------------------------------------

// One action; the panels and the mesh are redrawn from the answer. While it
// runs the plug-in may wait on a modal dialog: it is shown and answered.
async function act(action) {
  showStatus('');
  const answer = await whileWaiting(post(`/api/action?${held()}`, { action }));
  showAnswer(answer);
  await refreshPoints();
  return answer;
}

function perform(actions) {
  return enqueue(async () => {
    for (const action of actions) await act(action);
  });
}

async function showAnswer(answer) {
  const before = panels ? panels.notes.length : answer.notes.length;
  drawPanels(answer);
  const fresh = answer.notes.slice(0, Math.max(0, answer.notes.length - before));
  const errors = fresh.filter((note) => note.kind === 'error');
  if (errors.length) await showErrorBox(errors.map((note) => note.text).join('\n'));
}

// --- Modal dialogs ------------------------------------------------------------

// Looks for a dialog while the request is out; each look also tells the
// server the page is still there (a page gone cancels the dialog).
async function whileWaiting(request) {
  let done = false;
  let answering = false;
  const look = async () => {
    while (!done) {
      await new Promise((resolve) => setTimeout(resolve, 150));
      if (done || answering) continue;
      const { dialog } = await getJson('/api/dialog').catch(() => ({ dialog: null }));
      if (!dialog || done) continue;
      answering = true;
      const answer = await askDialog(dialog);
      await post('/api/dialog', answer).catch((error) => showStatus(error.message));
      answering = false;
    }
  };
  look();
  try {
    return await request;
  } finally {
    done = true;
  }
}

function askDialog(dialog) {
  const box = $('dialog');
  $('dialogTitle').textContent = dialog.title;
  const inputs = [];
  $('dialogFields').replaceChildren();
  for (const field of dialog.fields) {
    if (field.kind === 'TextControl' || field.kind === 'BorderControl') continue;
    const input = make('input');
    input.value = field.value ?? '';
    input.dataset.label = field.label;
    input.name = field.label;
    inputs.push(input);
    $('dialogFields').append(make('label', '', field.label), input);
  }
  return new Promise((resolve) => {
    const finish = (ok) => {
      box.removeEventListener('close', onClose);
      $('dialogCancel').onclick = null;
      if (box.open) box.close();
      const fields = {};
      for (const input of inputs) fields[input.dataset.label] = input.value;
      resolve({ ok, fields });
    };
    const onClose = () => finish(box.returnValue === 'ok');
    box.returnValue = '';
    box.addEventListener('close', onClose);
    $('dialogCancel').onclick = () => finish(false);
    box.showModal();
    inputs[0]?.focus();
  });
}

// The plug-in's error box: its text and OK.
function showErrorBox(text) {
  const box = $('errorBox');
  $('errorText').textContent = text;
  if (box.open) return Promise.resolve();
  return new Promise((resolve) => {
    box.addEventListener('close', () => resolve(), { once: true });
    box.showModal();
    $('errorOk').focus();
  });
}

// --- Panels -----------------------------------------------------------------

function focusOn(panel) {
  return { do: 'panel', panel: panel.title };
}

// Actions on a panel other than the focused one first focus it.
function actOn(panel, actions) {
  return perform(panel.focused ? actions : [focusOn(panel), ...actions]);
}

// The qualifier keys held during the event, added to the action.
function holding(event, action) {
  const keys = [];
  if (event.ctrlKey || event.metaKey) keys.push('ctrl');
  if (event.shiftKey) keys.push('shift');
  if (keys.length) action.held = keys;
  return action;
}

// A click carries its moment on the page's clock, in milliseconds.
function clicked(event, action) {
  action.time = Math.round(performance.timeOrigin + event.timeStamp);
  return holding(event, action);
}

// A number typed in a field; nothing is sent for a field left empty.
function setNumber(panel, ref, text) {
  const value = Number(text);
  if (String(text).trim() === '' || !Number.isFinite(value))
    return showStatus(`"${text}" is not a number`);
  return actOn(panel, [{ do: 'set', control: ref, value }]);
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
  'AngleControl']);
const sliderKinds = new Set(['MiniSliderControl', 'SliderControl', 'UnboundSlideControl',
  'HSliderControl', 'VSliderControl']);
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

// Values sent while a control is dragged: one at a time, the newest wins,
// as a host sends value events during a drag.
const dragValues = new Map();
function sendWhileDragging(panel, key, action) {
  const waiting = dragValues.has(key);
  dragValues.set(key, action);
  if (waiting) return queue;
  return enqueue(async () => {
    const latest = dragValues.get(key);
    dragValues.delete(key);
    const actions = panel.focused ? [latest] : [focusOn(panel), latest];
    for (const action of actions) await act(action);
  });
}

// A slider drags through its range and sends each value on the way; a
// value beyond the range (an unbounded slider) is typed in the number.
function slider(panel, control, ref) {
  const row = make('div', 'field slider');
  const range = make('input');
  range.type = 'range';
  range.min = control.min ?? 0;
  range.max = control.max ?? 100;
  range.step = 1;
  range.value = control.value;
  range.title = `${control.label}: ${control.value}`;
  let down = {};
  range.addEventListener('pointerdown', (event) => { down = event; });
  range.addEventListener('input', () => sendWhileDragging(panel, ref,
    holding(down, { do: 'set', control: ref, value: Number(range.value) })));
  row.append(range);
  if (control.kind === 'UnboundSlideControl' || control.w - control.labelWidth > 90) {
    const typed = numberInput(control.value, (value) => setNumber(panel, ref, value));
    typed.className = '';
    row.append(typed);
  }
  return row;
}

function choiceRow(panel, control, ref) {
  const row = make('div', 'field choice');
  control.items.forEach((item, index) => {
    const button = make('button', index === control.value ? 'on' : '', item);
    button.type = 'button';
    button.title = item;
    button.addEventListener('click', () => actOn(panel, [control.kind === 'TabChoiceControl'
      ? { do: 'tab', tab: item } : { do: 'set', control: ref, value: { index } }]));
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
  select.title = menu ? control.label : control.items[control.value] ?? '';
  select.addEventListener('change', () => {
    if (select.value !== '')
      actOn(panel, [{ do: 'set', control: ref, value: { index: Number(select.value) } }]);
  });
  return select;
}

// An item control picks one of the scene's items; a pick list (such as
// "Add Effector") is a menu titled by its label.
function itemPicker(panel, control, ref) {
  const select = make('select', 'field');
  const menu = control.kind === 'LWPickListControl';
  select.append(new Option(menu ? `${control.label} \u25be` : '(none)', ''));
  for (const name of control.choices || []) select.append(new Option(name, name));
  if (!menu) select.value = control.value ?? '';
  select.title = menu ? control.label : control.value ?? '(none)';
  select.addEventListener('change', () => {
    if (select.value !== '') actOn(panel, [{ do: 'set', control: ref, value: select.value }]);
  });
  return select;
}

function listTable(panel, control, ref) {
  const box = make('div', 'control list');
  const table = make('table');
  const widths = control.table.widths || [];
  const columns = make('colgroup');
  let total = 0;
  control.table.columns.forEach((_, i) => {
    const column = make('col');
    if (widths[i] > 0) {
      column.style.width = `${widths[i]}px`;
      total += widths[i];
    }
    columns.append(column);
  });
  table.append(columns);
  table.style.width = total > 0 ? `${total}px` : '100%';
  const heading = make('tr');
  for (const column of control.table.columns) {
    const cell = make('th', '', column);
    cell.title = column;
    heading.append(cell);
  }
  table.append(heading);
  const marked = control.table.selected || [control.value];
  control.table.rows.forEach((cells, index) => {
    const row = make('tr', marked.includes(index) ? 'marked' : '');
    for (const text of cells) {
      const cell = make('td', '', text);
      cell.title = text;
      row.append(cell);
    }
    // A list takes the click as the button goes down, as the host's lists
    // do: a double click's second press may land on the list drawn anew.
    row.addEventListener('pointerdown', (event) => {
      if (event.button === 0)
        actOn(panel, [clicked(event, { do: 'row', control: ref, row: index })]);
    });
    table.append(row);
  });
  box.append(table);
  return place(box, control, control.x, control.w);
}

// A drag button reports whole-number distances from where the drag began,
// one value event per step, as the host sends them.
function dragButton(panel, control, ref, button) {
  button.addEventListener('pointerdown', (down) => {
    button.setPointerCapture(down.pointerId);
    let last = 0;
    const move = (event) => {
      const distance = Math.round(event.clientX - down.clientX);
      if (distance === last) return;
      last = distance;
      sendWhileDragging(panel, ref, { do: 'drag', control: ref, distances: [distance] });
    };
    button.addEventListener('pointermove', move);
    button.addEventListener('pointerup', () => button.removeEventListener('pointermove', move),
      { once: true });
  });
}

// The mouse on a drawing area, in panel coordinates: press, drag, release
// with either button, as the panel's mouse callbacks receive it.
function takeMouse(panel, element, offsetX, offsetY) {
  let pressed = false;
  const mouse = (what, event) => ({ do: 'mouse', mouse: what,
    x: Math.round(offsetX + event.offsetX), y: Math.round(offsetY + event.offsetY) });
  const withButton = (action, event) => ({ ...action, button: event.button === 2 ? 'right' : 'left' });
  element.addEventListener('contextmenu', (event) => event.preventDefault());
  element.addEventListener('pointerdown', (event) => {
    pressed = true;
    element.setPointerCapture(event.pointerId);
    actOn(panel, [clicked(event, withButton(mouse('press', event), event))]);
  });
  element.addEventListener('pointermove', (event) => {
    if (pressed && event.buttons) sendWhileDragging(panel, `mouse ${panel.title}`, mouse('move', event));
  });
  element.addEventListener('pointerup', (event) => {
    if (!pressed) return;
    pressed = false;
    actOn(panel, [withButton(mouse('release', event), event)]);
  });
}

function canvasArea(panel, control) {
  const area = place(make('div', 'control canvas'), control, control.x, control.w);
  takeMouse(panel, area, control.x, control.y);
  return area;
}

function textField(panel, control, ref) {
  const input = make('input', 'field');
  input.value = control.value ?? '';
  input.title = input.value;
  input.addEventListener('change', () =>
    actOn(panel, [{ do: 'set', control: ref, value: input.value }]));
  return input;
}

function field(panel, control, ref) {
  const kind = control.kind;
  if (sliderKinds.has(kind)) return slider(panel, control, ref);
  if (numberKinds.has(kind))
    return numberInput(control.value, (value) => setNumber(panel, ref, value));
  if (itemKinds.has(kind)) return itemPicker(panel, control, ref);
  if (textKinds.has(kind)) return textField(panel, control, ref);
  if (kind === 'FVecControl' || kind === 'DVecControl' || kind === 'IVecControl') {
    const row = make('div', 'field choice');
    const inputs = control.value.map((value) => numberInput(value, () => {
      const xyz = inputs.map((input) => Number(input.value));
      if (inputs.some((input) => input.value.trim() === '') || !xyz.every(Number.isFinite))
        return showStatus('x, y and z are numbers');
      return actOn(panel, [{ do: 'set', control: ref, value: xyz }]);
    }));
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
  const ref = control.ref;
  const kind = control.kind;
  if (kind === 'ButtonControl' || kind === 'BoolButtonControl' || kind === 'DragButtonControl') {
    const button = place(make('button', 'control' + (kind === 'BoolButtonControl' && control.value ? ' on' : ''),
      control.label), control, control.x, control.w);
    button.type = 'button';
    button.title = control.label;
    if (kind === 'DragButtonControl') dragButton(panel, control, ref, button);
    // A press carries its time too: a row clicked before and after it is no double click.
    else button.addEventListener('click', (event) => actOn(panel, [clicked(event, { do: 'press', control: ref })]));
    return button;
  }
  if (kind === 'BoolControl') {
    const box = place(make('label', 'control'), control, control.x, control.w);
    const check = make('input');
    check.type = 'checkbox';
    check.checked = Boolean(control.value);
    check.addEventListener('change', () =>
      actOn(panel, [{ do: 'set', control: ref, value: check.checked ? 1 : 0 }]));
    box.append(check, control.label);
    box.title = control.label;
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
    label.title = control.label;
    box.append(label);
  }
  const input = field(panel, control, ref);
  input.style.left = `${control.labelWidth}px`;
  input.style.width = `${Math.max(0, control.w - control.labelWidth)}px`;
  box.append(input);
  return box;
}

// The plug-in's pixels, painted run by run in the order it plotted them.
function drawing(panel) {
  const canvas = make('canvas', 'drawing' + (panel.mouse ? ' mouse' : ''));
  const width = Math.max(1, panel.width);
  const height = Math.max(1, panel.height);
  canvas.width = width;
  canvas.height = height;
  const runs = drawings.get(panel.drawing?.version);
  if (!runs || runs.length === 0) return canvas;
  const context = canvas.getContext('2d');
  const image = context.createImageData(width, height);
  const words = new Uint32Array(image.data.buffer);
  for (let i = 0; i + 3 < runs.length; i += 4) {
    const [x0, y, length, rgb] = [runs[i], runs[i + 1], runs[i + 2], runs[i + 3]];
    if (y < 0 || y >= height) continue;
    // ImageData is RGBA in memory: as a little-endian word, 0xAABBGGRR.
    const word = (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff)) >>> 0;
    const start = Math.max(0, x0);
    const end = Math.min(width, x0 + length);
    if (end > start) words.fill(word, y * width + start, y * width + end);
  }
  context.putImageData(image, 0, 0);
  return canvas;
}

// Closes the panel as the host's close box does.
function closeBox(panel) {
  const button = make('button', 'close', '\u00d7');
  button.type = 'button';
  button.title = `Close ${panel.title}`;
  button.setAttribute('aria-label', `Close ${panel.title}`);
  button.addEventListener('click', () => perform([focusOn(panel), { do: 'close' }]));
  return button;
}

function panelElement(panel) {
  const box = make('div', 'panel' + (panel.focused ? ' focused' : ''));
  box.tabIndex = 0;
  box.dataset.title = panel.title;
  const title = make('div', 'title', panel.title);
  title.title = panel.title;
  const area = make('div', 'area');
  area.style.width = `${Math.max(1, panel.width)}px`;
  area.style.height = `${Math.max(1, panel.height)}px`;
  // The drawing lies under the controls: a panel that takes the mouse gets
  // it wherever no control is.
  const drawn = drawing(panel);
  if (panel.mouse) takeMouse(panel, drawn, 0, 0);
  area.append(drawn);
  for (const control of panel.controls) {
    if (control.state === 'hidden') continue;
    const element = controlElement(panel, control);
    element.dataset.label = control.label;
    element.dataset.kind = control.kind;
    if (control.state === 'ghosted') element.classList.add('ghosted');
    area.append(element);
  }
  box.append(title, closeBox(panel), area);
  box.addEventListener('keydown', (event) => keyOnPanel(panel, event));
  return box;
}

// A panel that cannot be drawn says so in its place; the others are drawn.
function brokenPanel(panel, error) {
  const box = make('div', 'panel');
  box.dataset.title = panel.title;
  box.append(make('div', 'title', panel.title), closeBox(panel),
    make('div', 'broken', `This panel could not be drawn: ${error.message || error}`));
  return box;
}

const keyNames = { Delete: 'delete', Backspace: 'delete', Enter: 'return', ArrowLeft: 'left',
  ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down', Home: 'home', End: 'end', ' ': 'space' };

// Keys pressed on a panel (outside its fields) go to the plug-in, as the
// host gives a panel the keys while it has the focus.
function keyOnPanel(panel, event) {
  if (event.target.closest('input, select, textarea') || isUndoKey(event)) return;
  const key = keyNames[event.key] || (event.key.length === 1 ? event.key.toLowerCase() : null);
  if (!key) return;
  event.preventDefault();
  event.stopPropagation();
  actOn(panel, [holding(event, { do: 'key', key })]);
}

// While a button is held on the panels (a slider, a drag, the sheet) the
// panels are not rebuilt under the pointer: the newest answer is drawn when
// it is let go.
let pointerHeld = false;
let heldDump = null;
function holdPanels(held) {
  pointerHeld = held;
  if (held || !heldDump) return;
  const dump = heldDump;
  heldDump = null;
  drawPanels(dump);
}

function drawPanels(dump) {
  keepDrawings(dump);
  if (pointerHeld) {
    heldDump = dump;
    panels = dump;
    return;
  }
  panels = dump;
  const focusedTitle = document.activeElement?.closest?.('.panel')?.dataset.title;
  const elements = dump.panels.map((panel) => {
    try {
      return panelElement(panel);
    } catch (error) {
      showStatus(`The panel "${panel.title}" could not be drawn: ${error.message}`);
      return brokenPanel(panel, error);
    }
  });
  $('openPanel').hidden = dump.panels.length > 0;
  $('panels').replaceChildren($('openPanel'), ...elements);
  if (focusedTitle)
    [...document.querySelectorAll('.panel')].find((p) => p.dataset.title === focusedTitle)?.focus();
  $('log').replaceChildren(...dump.notes.map((note) => make('li', note.kind, note.text)));
  $('undo').disabled = dump.undo === 0;
  $('redo').disabled = dump.redo === 0;
  $('unsaved').hidden = !dump.unsaved;
  document.title = `${dump.unsaved ? '\u25cf ' : ''}Kova`;
  setFrame(dump.frame);
  showEnvelope(dump.envelope);
  markEffectors(dump.effectors);
  showKeyTicks($('ticks'), mesh, dump.slotKeys, dump.envelope?.keys.map((key) => key.frame));
}

// "show envelope": the curve the host's editor would show, its keys ticked
// on the timeline (key_ticks.js).
function showEnvelope(envelope) {
  $('envelopeBox').hidden = !envelope;
  if (!envelope || !mesh) return;
  const span = Math.max(1, mesh.last - mesh.first);
  const across = (frame, width) => ((frame - mesh.first) / span) * (width - 1);
  const keyFrames = envelope.keys.map((key) => Math.round(key.frame * 100) / 100);
  $('envelopeName').textContent = `Envelope "${envelope.name}": keys at frames ${keyFrames.join(', ') || 'none'}`;
  const canvas = $('envelope');
  canvas.width = canvas.clientWidth || 800;
  const graph = canvas.getContext('2d');
  const values = envelope.values;
  const low = Math.min(0, ...values);
  const high = Math.max(1, ...values);
  const y = (value) => canvas.height - 4 - ((value - low) / (high - low || 1)) * (canvas.height - 8);
  graph.clearRect(0, 0, canvas.width, canvas.height);
  graph.strokeStyle = '#9ab0d0';
  graph.beginPath();
  const step = envelope.step || 1;
  values.forEach((value, i) => graph[i ? 'lineTo' : 'moveTo'](across(mesh.first + i * step, canvas.width), y(value)));
  graph.stroke();
  graph.fillStyle = '#e0a030';
  for (const key of envelope.keys) graph.fillRect(across(key.frame, canvas.width) - 2, y(key.value) - 2, 5, 5);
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
  // Flat shading takes each face's normal from the positions on the GPU, so
  // a frame needs no normals worked out in JavaScript.
  const material = new THREE.MeshStandardMaterial({ color: 0x9ab0d0, side: THREE.DoubleSide,
    flatShading: true });
  // Lambert's lighting costs software rendering a fraction of the standard
  // material's per pixel, and looks alike on a flat-shaded mesh in motion.
  view.playingMaterial = new THREE.MeshLambertMaterial({ color: 0x9ab0d0, side: THREE.DoubleSide,
    flatShading: true });
  view.mesh = new THREE.Mesh(view.geometry, material);
  view.stillMaterial = material;
  view.scene.add(view.mesh);
  // The wireframe shares the geometry, so a frame updates one position
  // buffer; it is hidden while playing, where it would cost most of a frame.
  view.wireframe = new THREE.Mesh(view.geometry, new THREE.MeshBasicMaterial({ color: 0x203040,
    wireframe: true, transparent: true, opacity: 0.35 }));
  view.scene.add(view.wireframe);
  view.scene.add(new THREE.HemisphereLight(0xffffff, 0x404050, 2.0));
  const light = new THREE.DirectionalLight(0xffffff, 1.5);
  light.position.set(1, 2, 3);
  view.scene.add(light);
  view.controls = new OrbitControls(view.camera, view.renderer.domElement);
  view.controls.addEventListener('change', render);
  view.geometry.computeBoundingSphere();
  addItemsTo(view.scene, (view.geometry.boundingSphere.radius || 1) * 0.06);
  placeItems(Number($('frame').value));
  lookFrom(new THREE.Vector3(0.45, 0.5, 0.85));
  new ResizeObserver(resize).observe(container);
}

// Frames the mesh and the scene's items as they are now, seen from that direction.
function lookFrom(direction) {
  if (!view.geometry) return;
  view.geometry.computeBoundingBox();
  const { center, radius } = expandByItems(view.geometry.boundingBox.clone()).getBoundingSphere(new THREE.Sphere());
  const distance = (radius || 1) / Math.sin(THREE.MathUtils.degToRad(view.camera.fov / 2)) * 1.1;
  view.camera.position.copy(center).addScaledVector(direction.clone().normalize(), distance);
  view.controls.target.copy(center);
  view.controls.update();
  render();
}

function resize() {
  const container = $('view');
  if (!view.renderer || container.clientWidth === 0 || container.clientHeight === 0) return;
  view.renderer.setSize(container.clientWidth, container.clientHeight);
  view.playing?.setSize(container.clientWidth, container.clientHeight);
  view.camera.aspect = container.clientWidth / container.clientHeight;
  view.camera.updateProjectionMatrix();
  render();
}

function render() {
  const renderer = player.running && view.playing ? view.playing : view.renderer;
  renderer?.render(view.scene, view.camera);
}

// While playing, a second renderer draws over the still view without
// antialiasing, with a cheaper material and at half the pixels (stretched to the view): software
// rendering of a large mesh spends most of a frame on those. The still view
// keeps both, and the wireframe, and is drawn again when playback stops.
const playingPixelRatio = 0.5;
function showPlayingView(playing) {
  if (!view.renderer) return;
  const container = $('view');
  if (playing && !view.playing) {
    view.playing = new THREE.WebGLRenderer({ antialias: false });
    view.playing.setPixelRatio(window.devicePixelRatio * playingPixelRatio);
    view.playing.domElement.classList.add('playing');
    view.playing.setSize(container.clientWidth, container.clientHeight);
    container.append(view.playing.domElement);
  }
  // three.js gives its canvas an inline display, which `hidden` would not override.
  if (view.playing) view.playing.domElement.style.display = playing ? 'block' : 'none';
  view.wireframe.visible = !playing;
  view.mesh.material = playing ? view.playingMaterial : view.stillMaterial;
  render();
}

async function refreshPoints() {
  const points = await getBinary('/api/points', Float32Array);
  showPoints(points);
  return points;
}

// The points go into the view's one position buffer, reused frame to frame.
function showPoints(points) {
  if (!view.position) return;
  view.position.array.set(points);
  view.position.needsUpdate = true;
  render();
}

// --- Frames -------------------------------------------------------------------

// The frame whose mesh the view shows.
let shownFrame = null;
function setFrame(frame) {
  shownFrame = frame;
  $('frame').value = frame;
  placeItems(frame);
  if (document.activeElement !== $('frameNumber')) $('frameNumber').value = frame;
}

// A frame move answers the frame's points, and the panels when asked for:
// a little-endian uint32 N, N bytes of JSON head, then float32 x, y, z per
// point. One request per frame, and the frame is evaluated once.
async function requestFrame(frame, withPanels) {
  const response = await fetch(withPanels ? `/api/frame?${held()}` : '/api/frame', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ frame, panels: withPanels }),
  });
  if (!response.ok) throw await failure(response);
  const bytes = await response.arrayBuffer();
  const length = new DataView(bytes).getUint32(0, true);
  const head = JSON.parse(new TextDecoder().decode(new Uint8Array(bytes, 4, length)));
  return { head, points: new Float32Array(bytes, 4 + length) };
}

function showFrameAnswer({ head, points }) {
  if (head.panels) showAnswer(head.panels);
  else setFrame(head.frame);
  showPoints(points);
}

async function showFrame(frame, withPanels) {
  showFrameAnswer(await requestFrame(frame, withPanels));
}

// Moving the timeline stops playback, as in the host.
let wantedFrame = null;
function moveToFrame(frame) {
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
const player = { running: false, run: 0, start: 0, from: 0, panelsAt: 0, shown: [],
  latency: 0, pending: Promise.resolve() };
const panelsWhilePlaying = 250; // milliseconds between the panels' updates
const framesInFlight = 2;

function togglePlay() {
  if (player.running) {
    stopPlaying();
    return;
  }
  player.running = true;
  player.run += 1;
  player.start = performance.now();
  player.from = shownFrame ?? Number($('frame').value);
  player.panelsAt = player.start;
  player.shown.length = 0;
  player.latency = 0;
  $('play').textContent = 'Stop';
  showPlayingView(true);
  play(player.run);
}

// The frames still in flight are shown first, then the panels of the frame
// the view shows. The server may have taken the last two frames in flight
// in either order: then it moves back to the frame shown.
function stopPlaying() {
  player.running = false;
  $('play').textContent = 'Play';
  showPlayingView(false);
  enqueue(async () => {
    await player.pending;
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

function undo(forward) {
  return enqueue(async () => {
    showAnswer(await post(`/api/${forward ? 'redo' : 'undo'}?${held()}`, {}));
    await refreshPoints();
  });
}

function isUndoKey(event) {
  return (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'z';
}

// Space plays while the 3D view or the timeline has the focus; Ctrl+Z and
// Ctrl+Shift+Z undo and redo anywhere outside a text field.
function onKey(event) {
  const inField = event.target.closest?.('input:not([type=range]), select, textarea, dialog');
  if (isUndoKey(event) && !inField) {
    event.preventDefault();
    undo(event.shiftKey);
    return;
  }
  if (event.key === ' ' && event.target.closest?.('#view, #timeline')) {
    event.preventDefault();
    togglePlay();
  }
}

function save(name) {
  return enqueue(async () => {
    const answer = await post('/api/save', name ? { name } : {});
    mesh.canSave = true;
    showStatus(`Saved ${answer.saved}`, false);
    drawPanels(await getJson(`/api/panels?${held()}`));
  });
}

function saveAs() {
  const name = window.prompt('Save the scene as (a .json file in the scene\'s folder):', 'scene.json');
  if (name) save(name);
}

async function start() {
  mesh = await getJson('/api/mesh');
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
  $('save').addEventListener('click', () => (mesh.canSave ? save() : saveAs()));
  $('saveAs').addEventListener('click', saveAs);
  setUpImport({ after: $('saveAs'), listFiles: () => getJson('/api/performances'),
    showError: (text) => showErrorBox(text),
    run: (body) => enqueue(async () => {
      showAnswer(await post(`/api/import?${held()}`, body));
      await refreshPoints();
    }) });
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
  $('panels').addEventListener('pointerdown', () => holdPanels(true));
  for (const type of ['pointerup', 'pointercancel'])
    window.addEventListener(type, () => setTimeout(() => holdPanels(false)));
  drawPanels(await getJson('/api/panels'));
  new ResizeObserver(() => drawKeyTicks($('ticks'))).observe($('track'));
  const [triangles, points, tracks] = await Promise.all([getBinary('/api/triangles', Uint32Array),
    getBinary('/api/points', Float32Array), getJson('/api/items').catch((error) => {
      showStatus(`The scene's items are not shown: ${error.message}`);
      return null;
    })]);
  takeItemTracks(tracks);
  try {
    setUpView(triangles, points);
  } catch (error) {
    showStatus(`No 3D view: ${error.message}`);
  }
}

// For tests and the curious: the view's state.
window.kovaView = {
  positions: () => Array.from(view.position ? view.position.array : []),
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
  playing: () => player.running,
  items: () => shownItems(),
  ticks: () => shownTicks($('ticks')),
};

window.kovaReady = start().then(() => true, (error) => {
  showStatus(String(error.message || error));
  return false;
});
