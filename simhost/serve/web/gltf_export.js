// The page's "Export glTF": the mix over the scene's range as a glTF file in
// the scene's folder, as kova-host run --gltf writes it. A mix that no morph
// weights reproduce is refused with its reasons; the page then offers the
// bake, one morph target per frame.
import { enqueue, showStatus } from '/requests.js';

// The object's name as a file name the server takes: no folder, no leading
// dot, no control character.
export function suggestedName(objectName) {
  const plain = String(objectName || '').replace(/[/\\\u0000-\u001f\u007f]/g, '_').replace(/^\.+/, '');
  return `${plain || 'mix'}.glb`;
}

async function postExport(body) {
  const response = await fetch('/api/export', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  const answer = await response.json().catch(() => ({ error: response.statusText }));
  return { status: response.status, answer };
}

const bakeQuestion = (reasons) => `No morph weights reproduce this mix:\n\n- ${reasons.join('\n- ')}\n\n` +
  'Export its frames baked instead, one morph target per frame (the morphs are not kept)?';

// Adds the "Export glTF" button after `after`; `objectName()` names the
// object for the offered file name, `refresh()` redraws the panels (the
// export's summary is among the notes), `showError(text)` shows a failure.
export function setUpExport({ after, objectName, refresh, showError }) {
  const button = Object.assign(document.createElement('button'), { id: 'exportGltf', type: 'button',
    textContent: 'Export glTF',
    title: 'Write the mix over the scene\'s frames as a glTF file (morph targets and their weights) in the scene\'s folder' });
  after.after(button);
  button.addEventListener('click', () => {
    const name = window.prompt('Export the mix as (a .glb or .gltf file in the scene\'s folder):',
      suggestedName(objectName()));
    if (!name) return;
    enqueue(async () => {
      let { status, answer } = await postExport({ name });
      if (status === 409 && answer.bake) {
        if (!window.confirm(bakeQuestion(answer.reasons))) return;
        ({ status, answer } = await postExport({ name, bake: true }));
      }
      if (status !== 200) {
        showError(status === 409 ? `Not possible now: ${answer.error}` : answer.error);
        return;
      }
      showStatus(`Exported ${answer.summary.replace(/^wrote /, '')}`, false);
      await refresh();
    });
  });
}
