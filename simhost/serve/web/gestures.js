// One gesture of the artist's (a slider's drag, a drag on a drawing, a typed
// value) is one undo step: its actions all carry one id, which the server
// joins into one step.
const page = Math.random().toString(36).slice(2, 10);
let count = 0;

export function newGesture() {
  count += 1;
  return `${page}-${count}`;
}
