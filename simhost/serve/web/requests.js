// The page's requests to kova-host serve, one after another, and the
// status line that tells the artist what went wrong.
export const $ = (id) => document.getElementById(id);
export let queue = Promise.resolve();

// Requests run one after another, in the order the user made them.
export function enqueue(task) {
  queue = queue.then(task).catch((error) => showStatus(String(error.message || error)));
  return queue;
}

export function showStatus(text, isError = true) {
  $('status').textContent = text;
  $('status').classList.toggle('error', isError && text !== '');
}

// What the server says went wrong, in words for the artist.
export async function failure(response) {
  let text = response.statusText;
  try {
    text = (await response.json()).error || text;
  } catch {
    // an answer that is not JSON keeps the status text
  }
  if (response.status === 409) return new Error(`Not possible now: ${text}`);
  return new Error(text);
}

export async function getJson(path) {
  const response = await fetch(path);
  if (!response.ok) throw await failure(response);
  return response.json();
}

export async function getBinary(path, Type) {
  const response = await fetch(path);
  if (!response.ok) throw await failure(response);
  return new Type(await response.arrayBuffer());
}

export async function post(path, body) {
  const response = await fetch(path, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  if (!response.ok) throw await failure(response);
  return response.json();
}
