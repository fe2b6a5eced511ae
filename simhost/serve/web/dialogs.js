// The modal dialogs the plug-in opens while an action runs, and its error box.
import { $, getJson, post, showStatus } from '/requests.js';
import { make } from '/panels.js';

// Looks for a dialog while the request is out; each look also tells the
// server the page is still there (a page gone cancels the dialog).
// The answers given are added to `answers`, in order.
export async function whileWaiting(request, answers = []) {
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
      answers.push(answer);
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
export function showErrorBox(text) {
  const box = $('errorBox');
  $('errorText').textContent = text;
  if (box.open) return Promise.resolve();
  return new Promise((resolve) => {
    box.addEventListener('close', () => resolve(), { once: true });
    box.showModal();
    $('errorOk').focus();
  });
}
