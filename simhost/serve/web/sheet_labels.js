// The page's labels around the plug-in's sheet, whose drawing stays as the
// plug-in draws it: the frame at its grid lines above it, and the name of
// each row's slot (or sequence key) to its left. The geometry is the
// plug-in's: rows from 4 pixels down, 15 pixels a slot and 10 a sequence
// key; frames from 4 pixels in, `zoom` pixels each, a grid line every 10
// frames from the range's start; the range its two fields hold (an empty
// or reversed one shows 100 frames, a longer one than 4,000 is cut), doubled
// in zoom until it is 200 pixels wide.
import { make } from '/panels.js';
import { textWidth } from '/text_width.js';

const origin = 4;
const rowHeights = { 'Morph Mixer List': 15, 'Morph List': 10 };
const gridFrames = 10;
const reversedSpan = 100;
const longestSpan = 4000;
const narrowest = 200;
const frameRowHeight = 14;
const labelGap = 36;

export const isSheet = (panel) => panel.title.startsWith('kovaSheet');

// The sheet's two range fields, start first.
export const rangeFields = (panel) => panel.controls.filter((c) => c.kind === 'NumControl').slice(0, 2);

export function shownRange(start, end) {
  if (start >= end) end = start + reversedSpan;
  if (end - start > longestSpan) end = start + longestSpan;
  let zoom = 1;
  for (let span = end - start; span > 0 && span < narrowest; span *= 2) zoom *= 2;
  return { start, end, zoom };
}

// The rows the sheet draws: the visible list of the main panel's tab.
function rowNames(main) {
  for (const [label, height] of Object.entries(rowHeights)) {
    const list = main?.controls.find((c) => c.label === label && c.state !== 'hidden' && c.table);
    if (list) return { height, names: list.table.rows.map((cells) => cells[0]) };
  }
  return { height: 0, names: [] };
}

function frameNumbers(range, scale, width) {
  const row = make('div', 'sheetFrames');
  row.style.height = `${frameRowHeight}px`;
  const every = Math.max(1, Math.ceil(labelGap / (gridFrames * range.zoom * scale)));
  for (let frame = range.start; frame < range.end; frame += gridFrames * every) {
    const x = (origin + (frame - range.start) * range.zoom) * scale;
    if (x > width) break;
    const number = make('span', 'sheetFrame', String(frame));
    number.style.left = `${x}px`;
    row.append(number);
  }
  return row;
}

const namesWidth = (rows) => Math.max(0, ...rows.names.map((name) => textWidth(name))) + 16;

function nameColumn(rows, scale) {
  const column = make('div', 'sheetNames');
  column.style.width = `${namesWidth(rows)}px`;
  column.style.marginTop = `${frameRowHeight}px`;
  rows.names.forEach((name, i) => {
    const label = make('div', 'sheetName', name);
    label.title = name;
    label.style.top = `${(origin + i * rows.height) * scale}px`;
    label.style.height = `${rows.height * scale}px`;
    label.style.lineHeight = `${rows.height * scale}px`;
    label.style.fontSize = `${Math.min(11, rows.height * scale - 1)}px`;
    column.append(label);
  });
  return column;
}

// The room the labels take beside and above the drawing, at any scale.
export function labelRoom(main) {
  return { width: namesWidth(rowNames(main)), height: frameRowHeight };
}

// A sheet that has never been given a range (both fields 0) starts at the
// scene's: the two fields set, as the artist would type them.
export function sceneRangeActions(panel, scene) {
  const fields = rangeFields(panel);
  if (!scene || fields.length < 2 || fields.some((field) => Number(field.value) !== 0)) return [];
  if (scene.last <= scene.first) return [];
  return [{ do: 'set', control: fields[0].ref, value: scene.first },
    { do: 'set', control: fields[1].ref, value: scene.last }];
}

// Puts the labels around the sheet's area, in its window, at its scale.
export function labelSheet(box, area, panel, main) {
  const scale = Number(box.dataset.scale) || 1;
  const [start, end] = rangeFields(panel).map((field) => Number(field.value) || 0);
  const range = shownRange(start ?? 0, end ?? 0);
  const rows = rowNames(main);
  const around = make('div', 'sheetLabelled');
  const right = make('div', 'sheetColumn');
  area.replaceWith(around);
  right.append(frameNumbers(range, scale, (range.end - range.start) * range.zoom * scale), area);
  around.append(nameColumn(rows, scale), right);
}
