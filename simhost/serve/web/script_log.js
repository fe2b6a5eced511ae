// What was done on the page, as a UI script that `kova-host ui` replays to
// the same state: each action the server took, as its script line, after the
// frame it ran at and the answers of the dialogs it opened. An undo takes the
// lines of its step out, a redo puts them back at the end; playing, looking
// and filters change nothing in the scene and are not written.
const items = [];
const undone = [];
let lastFrame = null;

const quoted = (text) => `"${String(text).replace(/\\/g, '\\\\').replace(/"/g, '\\"')}"`;

function valueText(value) {
  if (typeof value === 'number') return String(value);
  if (typeof value === 'string') return quoted(value);
  if (Array.isArray(value)) return value.join(' ');
  if (value && Number.isInteger(value.index)) return `#${value.index}`;
  return quoted(JSON.stringify(value));
}

const lines = {
  panel: (a) => `panel ${quoted(a.panel)}`,
  tab: (a) => `tab ${quoted(a.tab)}`,
  set: (a) => `set ${a.control} ${valueText(a.value)}`,
  press: (a) => `press ${a.control}`,
  row: (a) => `row ${a.control} ${a.row}`,
  drag: (a) => `drag ${a.control} ${a.distances.join(' ')}`,
  key: (a) => `key ${/^([a-z]{2,}|[a-z0-9])$/.test(a.key) ? a.key : `0x${a.key.charCodeAt(0).toString(16).padStart(2, '0')}`}`,
  mouse: (a) => `mouse ${a.mouse} ${a.x} ${a.y}${a.button ? ` ${a.button}` : ''}`,
  close: () => 'close',
};

export function scriptLine(action) {
  const line = lines[action.do];
  if (!line) return null;
  let text = line(action);
  if (Number.isFinite(action.time)) text += ` @${action.time}`;
  for (const key of action.held || []) text += ` +${key}`;
  return text;
}

function answerLine(answer) {
  if (!answer.ok) return 'answer cancel';
  const fields = Object.entries(answer.fields || {}).map(([label, value]) => quoted(`${label}=${value}`));
  return ['answer ok', ...fields].join(' ');
}

// One action the server took: `before` and `after` are the dumps around it
// (their frame and undo count), `answers` the dialogs answered on the way.
export function recordAction(action, gesture, before, after, answers) {
  const text = scriptLine(action);
  if (text === null) return;
  const recorded = [];
  if (before && before.frame !== lastFrame) {
    recorded.push(`frame ${before.frame}`);
    lastFrame = before.frame;
  }
  recorded.push(...answers.map(answerLine), text);
  const last = [...items].reverse().find((item) => item.step);
  if (after.undo > (before?.undo ?? 0)) {
    items.push({ lines: recorded, step: true, gesture });
    undone.length = 0;
  } else if (gesture && last && last.gesture === gesture) {
    last.lines.push(...recorded);
  } else {
    items.push({ lines: recorded, step: false, gesture });
  }
}

export function recordUndo(forward) {
  if (forward) {
    const step = undone.pop();
    if (step) items.push(step);
  } else {
    let index = items.length - 1;
    while (index >= 0 && !items[index].step) index -= 1;
    if (index >= 0) undone.push(...items.splice(index, 1));
  }
  lastFrame = null;
}

let object = null;

// The script covers the object the page opened on, and only it: choosing
// another object loads the page again and starts a new script.
export function scriptCovers(name) {
  object = name;
}

export function scriptText() {
  const replay = object === null ? '' : ` --object "${object}"`;
  const header = `# Done on the page of kova-host serve; replay with kova-host ui SCENE${replay} --script FILE\n` +
    (object === null ? '' : `# It covers the object "${object}" only, from when the page opened on it\n`);
  return header + items.flatMap((item) => item.lines).map((line) => `${line}\n`).join('');
}

export function downloadScript() {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([scriptText()], { type: 'text/plain' }));
  link.download = 'kova.ui';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}
