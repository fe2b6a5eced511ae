// Typed actions sent to the server, and the panels and mesh redrawn from
// each answer.
import { enqueue, showStatus, post } from '/requests.js';
import { held } from '/drawings.js';
import { whileWaiting, showErrorBox } from '/dialogs.js';
import { panels, drawPanels } from '/panels.js';
import { refreshPoints } from '/view.js';
import { recordAction } from '/script_log.js';

// One action; the panels and the mesh are redrawn from the answer. While it
// runs the plug-in may wait on a modal dialog: it is shown and answered.
// Actions of one gesture name it (gestures.js).
export async function act(action, gesture) {
  showStatus('');
  const body = gesture ? { action, gesture } : { action };
  const answers = [];
  const before = panels;
  const answer = await whileWaiting(post(`/api/action?${held()}`, body), answers);
  recordAction(action, gesture, before, answer, answers);
  showAnswer(answer);
  await refreshPoints();
  return answer;
}

export function perform(actions, gesture) {
  return enqueue(async () => {
    for (const action of actions) await act(action, gesture);
  });
}

export async function showAnswer(answer) {
  const before = panels ? panels.notes.length : answer.notes.length;
  drawPanels(answer);
  const fresh = answer.notes.slice(0, Math.max(0, answer.notes.length - before));
  const errors = fresh.filter((note) => note.kind === 'error');
  if (errors.length) await showErrorBox(errors.map((note) => note.text).join('\n'));
}
