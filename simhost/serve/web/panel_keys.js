// Which keys reach the plug-in. A panel gets the keys only after the artist
// clicks on it (not in one of its fields); a click anywhere else, or in a
// field, takes them away, and a redraw never gives them back on its own.
// Space and Backspace are the page's, never the plug-in's: the plug-in's
// delete command takes any key whose low byte is a space.
import { isUndoKey } from '/kova.js';

// The title of the panel the artist clicked on last, or null.
let chosenPanel = null;

export const isTextField = (element) =>
  Boolean(element?.closest?.('textarea, dialog, input:not([type=range]):not([type=checkbox])' +
    ':not([type=button]):not([type=radio])'));
const isField = (element) => Boolean(element?.closest?.('input, select, textarea'));

export function choosePanel(event) {
  const box = event.target.closest?.('.panel');
  chosenPanel = box && !isField(event.target) ? box.dataset.title : null;
}

export const keysGoTo = (panel) => chosenPanel === panel.title;
export const chosenPanelTitle = () => chosenPanel;

const keyNames = { Delete: 'delete', Enter: 'return', ArrowLeft: 'left', ArrowRight: 'right',
  ArrowUp: 'up', ArrowDown: 'down', Home: 'home', End: 'end' };
const pageKeys = new Set([' ', 'Backspace']);

// The plug-in's key for a key pressed on a panel, or null where it is not
// the plug-in's.
export function pluginKey(panel, event) {
  if (!keysGoTo(panel) || isField(event.target) || isUndoKey(event) || pageKeys.has(event.key))
    return null;
  return keyNames[event.key] || (event.key.length === 1 ? event.key.toLowerCase() : null);
}
