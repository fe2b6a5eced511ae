// The page's "Import…": brings a lip-sync track (into the sequence) or a
// face-capture take or glTF animation (into keyed mixer slots) from the
// scene's folder, with the options of kova-host lipsync and capture, as one
// undoable edit.

const captureExtensions = ['.csv', '.gltf', '.glb'];

// The options each kind takes: [body field, label, placeholder].
const optionFields = {
  lipsync: [['fps', 'Track fps (Moho files)', ''], ['blend', 'Blend (frames)', '2'],
    ['gain', 'Gain', '1'], ['start', 'Start frame', 'first frame']],
  capture: [['takeFps', 'Take fps (timecodes)', '60'], ['start', 'Start frame', 'first frame'],
    ['tolerance', 'Tolerance', '0.005']],
};

function element(tag, properties = {}, children = []) {
  const node = Object.assign(document.createElement(tag), properties);
  for (const child of children) node.append(child);
  return node;
}

function kindOf(name) {
  const lower = name.toLowerCase();
  return captureExtensions.some((extension) => lower.endsWith(extension)) ? 'capture' : 'lipsync';
}

function buildDialog() {
  const dialog = element('dialog', { id: 'importDialog' });
  const form = element('form', { method: 'dialog' });
  form.append(element('h3', { textContent: 'Import a performance' }));
  const row = (label, control) => {
    const line = element('label', { className: 'importRow' }, [element('span', { textContent: label }), control]);
    line.style.cssText = 'display: grid; grid-template-columns: 13em 16em; gap: 0.5em; margin: 0.3em 0;';
    return line;
  };
  const file = element('select', { id: 'importFile' });
  const kind = element('select', { id: 'importKind' }, [
    element('option', { value: 'lipsync', textContent: 'Lip-sync track → sequence' }),
    element('option', { value: 'capture', textContent: 'Capture take / glTF → mixer slots' })]);
  const map = element('select', { id: 'importMap' });
  const options = element('div', { id: 'importOptions' });
  const replace = element('input', { id: 'importReplace', type: 'checkbox' });
  form.append(row('File', file), row('Import as', kind), row('Map', map), options,
    row('Replace what is there', replace));
  form.append(element('div', { className: 'buttons' }, [
    element('button', { id: 'importOk', value: 'ok', type: 'submit', textContent: 'Import' }),
    element('button', { id: 'importCancel', value: 'cancel', type: 'button', textContent: 'Cancel' })]));
  dialog.append(form);
  document.body.append(dialog);
  const showOptions = () => {
    options.replaceChildren(...optionFields[kind.value].map(([field, label, placeholder]) =>
      row(label, element('input', { name: field, type: 'number', step: 'any', placeholder }))));
  };
  file.addEventListener('change', () => {
    kind.value = kindOf(file.value);
    showOptions();
  });
  kind.addEventListener('change', showOptions);
  dialog.querySelector('#importCancel').addEventListener('click', () => dialog.close('cancel'));
  return { dialog, file, kind, map, options, replace, showOptions };
}

// The request's body from the dialog's fields; empty fields are left out.
function bodyOf(parts) {
  const body = { kind: parts.kind.value, file: parts.file.value, replace: parts.replace.checked };
  if (parts.map.value) body.map = parts.map.value;
  for (const input of parts.options.querySelectorAll('input')) {
    if (input.value !== '') body[input.name] = Number(input.value);
  }
  return body;
}

// Adds the "Import…" button after `after`; `run(body)` posts the import and
// shows its answer (the panels), `listFiles()` answers the folder's files.
export function setUpImport({ after, listFiles, run, showError }) {
  const button = element('button', { id: 'import', type: 'button', textContent: 'Import…',
    title: 'Import a lip-sync track, a face-capture take or a glTF animation from the scene\'s folder' });
  after.after(button);
  let parts = null;
  button.addEventListener('click', async () => {
    try {
      parts = parts || buildDialog();
      const { files } = await listFiles();
      const choices = (list) => list.map((name) => element('option', { value: name, textContent: name }));
      parts.file.replaceChildren(...choices(files));
      parts.map.replaceChildren(element('option', { value: '', textContent: '(by name)' }),
        ...choices(files.filter((name) => name.toLowerCase().endsWith('.json'))));
      if (!files.length) throw new Error('The scene\'s folder holds no track or take file.');
      parts.kind.value = kindOf(parts.file.value);
      parts.showOptions();
      parts.dialog.showModal();
      const closed = await new Promise((resolve) =>
        parts.dialog.addEventListener('close', () => resolve(parts.dialog.returnValue), { once: true }));
      if (closed === 'ok') await run(bodyOf(parts));
    } catch (error) {
      showError(error.message);
    }
  });
}
