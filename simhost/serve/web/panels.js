// The plug-in's panels, drawn from the dump: its controls as page controls,
// its drawings as canvases, and the mouse and keys given back to it.
import { $, enqueue, queue, showStatus } from '/requests.js';
import { drawings, keepDrawings } from '/drawings.js';
import { act, perform } from '/actions.js';
import { mesh, setFrame } from '/frames.js';
import { markEffectors } from '/scene_items.js';
import { showKeyTicks } from '/key_ticks.js';
import { showEnvelope, envelopeKeyFrames } from '/envelope_box.js';
import { pluginKey, chosenPanelTitle } from '/panel_keys.js';
import { newGesture } from '/gestures.js';
import { textWidth, columnWidth } from '/text_width.js';
import { placeWindow, scaleToRoom } from '/panel_windows.js';
import { isSheet, labelRoom, labelSheet, sceneRangeActions } from '/sheet_labels.js';
import { menuPicker, longMenu } from '/menu_picker.js';
import { rowSlider, rowSliderWidth, mixerIntensity } from '/row_slider.js';
import { columnHint, controlHint } from '/hints.js';

// The dump drawn last.
export let panels = null;

function focusOn(panel) {
  return { do: 'panel', panel: panel.title };
}

// Actions on a panel other than the focused one first focus it.
function actOn(panel, actions, gesture) {
  return perform(panel.focused ? actions : [focusOn(panel), ...actions], gesture);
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
  return actOn(panel, [{ do: 'set', control: ref, value }], newGesture());
}

function place(element, control, x, width) {
  element.style.left = `${x}px`;
  element.style.top = `${control.y}px`;
  element.style.width = `${Math.max(0, width)}px`;
  element.style.height = `${control.h}px`;
  return element;
}

export function make(tag, className, text) {
  const element = document.createElement(tag);
  if (className) element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
}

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
function sendWhileDragging(panel, key, action, gesture) {
  const waiting = dragValues.has(key);
  dragValues.set(key, { action, gesture });
  if (waiting) return queue;
  return enqueue(async () => {
    const latest = dragValues.get(key);
    dragValues.delete(key);
    const actions = panel.focused ? [latest.action] : [focusOn(panel), latest.action];
    for (const each of actions) await act(each, latest.gesture);
  });
}

// A slider drags through its range and sends each value on the way; a
// value beyond the range (an unbounded slider) is typed in the number. A
// mini slider is a number field with a small slider beside it.
function slider(panel, control, ref) {
  const mini = control.kind === 'MiniSliderControl';
  const row = make('div', mini ? 'field slider mini' : 'field slider');
  const range = make('input');
  range.type = 'range';
  range.min = control.min ?? 0;
  range.max = control.max ?? 100;
  range.step = 1;
  range.value = control.value;
  range.title = `${control.label}: ${control.value}`;
  let down = {};
  let gesture = newGesture();
  range.addEventListener('pointerdown', (event) => {
    down = event;
    gesture = newGesture();
  });
  range.addEventListener('input', () => sendWhileDragging(panel, ref,
    holding(down, { do: 'set', control: ref, value: Number(range.value) }), gesture));
  row.append(range);
  if (mini || control.kind === 'UnboundSlideControl' || control.w - control.labelWidth > 90) {
    const typed = numberInput(control.value, (value) => setNumber(panel, ref, value));
    typed.className = '';
    typed.setAttribute('aria-label', control.label);
    if (mini) row.prepend(typed);
    else row.append(typed);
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
  const menu = menuButtons.includes(control.kind);
  if (menu && control.items.length > longMenu)
    return menuPicker(control.label, control.items, (indices) =>
      actOn(panel, indices.map((index) => ({ do: 'set', control: ref, value: { index } }))));
  const select = make('select', 'field');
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

const listScrollbar = 16;

// The mixer list's filter: rows whose name lacks a word typed are hidden
// (they keep their places for the plug-in). The words stay through redraws.
const listFilters = new Map();
function listFilter(ref, table, span) {
  const row = make('tr', 'filter');
  const cell = make('td');
  cell.colSpan = span;
  const input = make('input');
  input.type = 'search';
  input.placeholder = 'Filter';
  input.setAttribute('aria-label', 'Filter the list');
  input.value = listFilters.get(ref) ?? '';
  cell.append(input);
  row.append(cell);
  table.append(row);
  const apply = () => {
    listFilters.set(ref, input.value);
    const words = input.value.trim().toLowerCase().split(/\s+/).filter(Boolean);
    for (const each of table.querySelectorAll('tr.row'))
      each.hidden = !words.every((word) => each.cells[0].textContent.toLowerCase().includes(word));
  };
  input.addEventListener('input', apply);
  return apply;
}

function listTable(panel, control, ref) {
  const box = make('div', 'control list');
  const table = make('table');
  const asked = control.table.widths || [];
  const columns = make('colgroup');
  let total = 0;
  control.table.columns.forEach((heading, i) => {
    const column = make('col');
    const width = columnWidth(asked[i], heading, control.table.rows.map((cells) => cells[i]));
    column.style.width = `${width}px`;
    total += width;
    columns.append(column);
  });
  table.append(columns);
  table.style.width = total > 0 ? `${total}px` : '100%';
  const heading = make('tr');
  for (const column of control.table.columns) {
    const cell = make('th', '', column);
    cell.title = columnHint(column);
    heading.append(cell);
  }
  table.append(heading);
  const mixer = control.label.endsWith('Mixer List');
  const intensity = mixer ? mixerIntensity(panel) : null;
  const percent = control.table.columns.indexOf('%');
  const sliders = intensity && percent >= 0;
  if (sliders) {
    const column = make('col');
    column.style.width = `${rowSliderWidth}px`;
    columns.append(column);
    total += rowSliderWidth;
    table.style.width = `${total}px`;
    heading.append(make('th', '', ''));
  }
  const filter = mixer ? listFilter(ref, table, control.table.columns.length + (sliders ? 1 : 0)) : null;
  const marked = control.table.selected || [control.value];
  control.table.rows.forEach((cells, index) => {
    const row = make('tr', marked.includes(index) ? 'row marked' : 'row');
    for (const text of cells) {
      const cell = make('td', '', text);
      cell.title = text;
      row.append(cell);
    }
    if (sliders) {
      const cell = make('td', 'slider');
      let gesture = null;
      cell.append(rowSlider(intensity, Number(cells[percent]), (event) => {
        gesture = newGesture();
        actOn(panel, [clicked(event, { do: 'row', control: ref, row: index })], gesture);
      }, (value) => sendWhileDragging(panel, intensity.ref, { do: 'set', control: intensity.ref, value }, gesture)));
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
  filter?.();
  // A list wider than the plug-in made it (its columns' values, the row
  // sliders) widens its box; the panel grows to hold it.
  return place(box, control, control.x, Math.max(control.w, total + listScrollbar));
}

// A drag button reports whole-number distances from where the drag began,
// one value event per step, as the host sends them.
function dragButton(panel, control, ref, button) {
  button.addEventListener('pointerdown', (down) => {
    button.setPointerCapture(down.pointerId);
    let last = 0;
    const gesture = newGesture();
    const move = (event) => {
      const distance = Math.round(event.clientX - down.clientX);
      if (distance === last) return;
      last = distance;
      sendWhileDragging(panel, ref, { do: 'drag', control: ref, distances: [distance] }, gesture);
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
  let gesture = null;
  const mouse = (what, event) => ({ do: 'mouse', mouse: what,
    x: Math.round(offsetX + event.offsetX), y: Math.round(offsetY + event.offsetY) });
  const withButton = (action, event) => ({ ...action, button: event.button === 2 ? 'right' : 'left' });
  element.addEventListener('contextmenu', (event) => event.preventDefault());
  element.addEventListener('pointerdown', (event) => {
    pressed = true;
    element.setPointerCapture(event.pointerId);
    gesture = newGesture();
    actOn(panel, [clicked(event, withButton(mouse('press', event), event))], gesture);
  });
  element.addEventListener('pointermove', (event) => {
    if (pressed && event.buttons) sendWhileDragging(panel, `mouse ${panel.title}`, mouse('move', event), gesture);
  });
  element.addEventListener('pointerup', (event) => {
    if (!pressed) return;
    pressed = false;
    actOn(panel, [withButton(mouse('release', event), event)], gesture);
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
    actOn(panel, [{ do: 'set', control: ref, value: input.value }], newGesture()));
  return input;
}

function field(panel, control, ref) {
  const kind = control.kind;
  const category = control.category;
  if (category === 'slider') return slider(panel, control, ref);
  if (category === 'number')
    return numberInput(control.value, (value) => setNumber(panel, ref, value));
  if (category === 'item') return itemPicker(panel, control, ref);
  if (category === 'text') return textField(panel, control, ref);
  if (kind === 'FVecControl' || kind === 'DVecControl' || kind === 'IVecControl') {
    const row = make('div', 'field choice');
    const inputs = control.value.map((value) => numberInput(value, () => {
      const xyz = inputs.map((input) => Number(input.value));
      if (inputs.some((input) => input.value.trim() === '') || !xyz.every(Number.isFinite))
        return showStatus('x, y and z are numbers');
      return actOn(panel, [{ do: 'set', control: ref, value: xyz }], newGesture());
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
  if (control.category === 'list') return listTable(panel, control, ref);
  if (kind === 'CanvasControl') return canvasArea(panel, control);
  if (kind === 'BorderControl') return place(make('div', 'control border'), control, control.x, control.w);
  if (kind === 'TextControl')
    return place(make('div', 'control text', (control.lines || []).join('\n')), control, control.x, control.w);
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

// The host clears a canvas control to a dark ground, on which the plug-in
// draws (as `ui --png` shows it).
const canvasGround = 'rgb(64, 64, 64)';
function clearCanvasControls(panel, context) {
  context.fillStyle = canvasGround;
  for (const control of panel.controls)
    if (control.kind === 'CanvasControl' && control.state !== 'hidden')
      context.fillRect(control.x, control.y, control.w, control.h);
}

// The plug-in's pixels, painted run by run in the order it plotted them.
function drawing(panel) {
  const canvas = make('canvas', 'drawing' + (panel.mouse ? ' mouse' : ''));
  const width = Math.max(1, panel.width);
  const height = Math.max(1, panel.height);
  canvas.width = width;
  canvas.height = height;
  const runs = drawings.get(panel.drawing?.version);
  const context = canvas.getContext('2d');
  clearCanvasControls(panel, context);
  if (!runs || runs.length === 0) return canvas;
  const image = context.getImageData(0, 0, width, height);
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

// The mixer's intensity field is coloured as keyed at this frame (yellow)
// or keyed elsewhere (green), from the current slot's keys.
const keying = { keys: [], frame: null };
export const currentSlotKeys = () => keying.keys;
function markKeyed(panel, control, element) {
  if (control !== mixerIntensity(panel) || !keying.keys.length) return;
  const here = keying.keys.some((frame) => Math.abs(frame - keying.frame) < 1e-6);
  element.classList.add(here ? 'keyedHere' : 'animated');
  element.dataset.keyed = here ? 'here' : 'elsewhere';
}

// How far the widest label reaches left of the panel's edge: the area is
// moved right by that much, so that no label is cut.
function labelsOverhang(panel) {
  let overhang = 0;
  for (const control of panel.controls)
    if (control.state !== 'hidden' && control.labelWidth > 0)
      overhang = Math.max(overhang, textWidth(control.label) + 4 - (control.x + control.labelWidth));
  return overhang;
}

function panelElement(panel, index) {
  const box = make('div', 'panel' + (panel.focused ? ' focused' : ''));
  box.tabIndex = 0;
  box.dataset.title = panel.title;
  const title = make('div', 'title', panel.title);
  title.title = panel.title;
  const area = make('div', 'area');
  area.style.width = `${Math.max(1, panel.width)}px`;
  area.style.height = `${Math.max(1, panel.height)}px`;
  area.style.marginLeft = `${labelsOverhang(panel)}px`;
  // The drawing lies under the controls: a panel that takes the mouse gets
  // it wherever no control is.
  const drawn = drawing(panel);
  if (panel.mouse) takeMouse(panel, drawn, 0, 0);
  area.append(drawn);
  for (const control of panel.controls) {
    if (control.state === 'hidden') continue;
    const element = controlElement(panel, control);
    const hint = controlHint(control);
    if (hint) element.title = hint;
    markKeyed(panel, control, element);
    element.dataset.label = control.label;
    element.dataset.kind = control.kind;
    if (control.state === 'ghosted') element.classList.add('ghosted');
    area.append(element);
  }
  const reach = Math.max(...[...area.children].map((child) => (parseFloat(child.style.left) || 0) +
    (parseFloat(child.style.width) || 0)));
  if (reach + 4 > panel.width) area.style.width = `${reach + 4}px`;
  box.append(title, closeBox(panel), area);
  box.addEventListener('keydown', (event) => keyOnPanel(panel, event));
  placeWindow(box, title, index);
  const sheet = isSheet(panel) && index > 0;
  const room = sheet ? labelRoom(panels.panels[0]) : undefined;
  if (panel.mouse && index > 0) scaleToRoom(box, area, parseFloat(area.style.width), panel.height, room);
  if (sheet) labelSheet(box, area, panel, panels.panels[0]);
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

// Keys pressed on the panel the artist chose go to the plug-in, as the host
// gives a panel the keys while it has the focus (panel_keys.js).
function keyOnPanel(panel, event) {
  const key = pluginKey(panel, event);
  if (!key) return;
  event.preventDefault();
  event.stopPropagation();
  actOn(panel, [holding(event, { do: 'key', key })]);
}

// The mixer's keyframes / driven key pop-up names how the current slot is animated.
function currentSlotDriven(dump) {
  for (const panel of dump.panels)
    for (const control of panel.controls)
      if (control.kind === 'PopupControl' && control.state === 'shown' && control.items?.includes('driven key'))
        return control.items[control.value] === 'driven key';
  return false;
}

// While a button is held on the panels (a slider, a drag, the sheet) the
// panels are not rebuilt under the pointer: the newest answer is drawn when
// it is let go.
let pointerHeld = false;
let heldDump = null;
export function holdPanels(held) {
  pointerHeld = held;
  if (held || !heldDump) return;
  const dump = heldDump;
  heldDump = null;
  drawPanels(dump);
}

// A sheet newly opened on a range never set starts at the scene's.
let sheetsOpen = new Set();
function startSheetsAtSceneRange(dump) {
  const sheets = dump.panels.filter(isSheet);
  for (const sheet of sheets) {
    if (sheetsOpen.has(sheet.title)) continue;
    const actions = sceneRangeActions(sheet, mesh);
    if (actions.length) setTimeout(() => actOn(sheet, actions, newGesture()));
  }
  sheetsOpen = new Set(sheets.map((sheet) => sheet.title));
}

export function drawPanels(dump) {
  keepDrawings(dump);
  if (pointerHeld) {
    heldDump = dump;
    panels = dump;
    return;
  }
  panels = dump;
  // The panel the artist chose keeps the focus it had through the redraw.
  if (Array.isArray(dump.slotKeys)) keying.keys = dump.slotKeys;
  keying.frame = dump.frame;
  const focusedTitle = document.activeElement?.closest?.('.panel')?.dataset.title;
  const refocus = focusedTitle !== undefined && focusedTitle === chosenPanelTitle();
  const elements = dump.panels.map((panel, index) => {
    try {
      return panelElement(panel, index);
    } catch (error) {
      showStatus(`The panel "${panel.title}" could not be drawn: ${error.message}`);
      return brokenPanel(panel, error);
    }
  });
  startSheetsAtSceneRange(dump);
  $('openPanel').hidden = dump.panels.length > 0;
  $('panels').replaceChildren($('openPanel'), ...elements);
  if (refocus)
    [...document.querySelectorAll('.panel')].find((p) => p.dataset.title === focusedTitle)?.focus();
  $('log').replaceChildren(...dump.notes.map((note) => make('li', note.kind, note.text)));
  $('undo').disabled = dump.undo === 0;
  $('redo').disabled = dump.redo === 0;
  $('unsaved').hidden = !dump.unsaved;
  document.title = `${dump.unsaved ? '\u25cf ' : ''}Kova`;
  setFrame(dump.frame);
  showEnvelope(dump.envelope, mesh, currentSlotDriven(dump));
  markEffectors(dump.effectors);
  showKeyTicks($('ticks'), mesh, dump.slotKeys, envelopeKeyFrames());
}
