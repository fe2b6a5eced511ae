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
  return failureOf(response.status, response.statusText, await response.text().catch(() => ''));
}

function failureOf(status, statusText, body) {
  let text = statusText;
  try {
    text = JSON.parse(body).error || text;
  } catch {
    // an answer that is not JSON keeps the status text
  }
  if (status === 409) return new Error(`Not possible now: ${text}`);
  return new Error(text);
}

export async function getJson(path) {
  const response = await fetch(path);
  if (!response.ok) throw await failure(response);
  return response.json();
}

export async function getBinary(path, Type) {
  return new Type(await bytesOf('GET', path));
}

// A binary answer. XMLHttpRequest takes one of megabytes into an
// ArrayBuffer in a third of the time fetch's arrayBuffer() does in
// Chromium, which a played frame of a big object would otherwise wait on.
export function bytesOf(method, path, body) {
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open(method, path);
    request.responseType = 'arraybuffer';
    request.onload = () => {
      if (request.status >= 200 && request.status < 300) return resolve(request.response);
      const text = new TextDecoder().decode(request.response ?? new ArrayBuffer(0));
      reject(failureOf(request.status, request.statusText, text));
    };
    request.onerror = () => reject(new Error(`kova-host serve did not answer ${path}`));
    if (body === undefined) {
      request.send();
      return;
    }
    request.setRequestHeader('Content-Type', 'application/json');
    request.send(JSON.stringify(body));
  });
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
