// Words on hover for what the plug-in leaves unlabelled: its mixer list's
// column letters, the auto-key box beside "set key" and the keyframes /
// driven key pop-up.
const columnHints = {
  E: 'E: the slot is keyed over time (keyframes); D: it is a driven key, read from an item\'s channel',
  M: 'M: a texture masks the morph',
};

const controlHints = [
  { kind: 'BoolControl', label: '', hint: 'auto key: a change of the intensity sets a key at the current frame' },
  { kind: 'PopupControl', label: '', items: 'driven key',
    hint: 'how the intensity is animated: keyframes over time, or a driven key read from an item\'s channel' },
];

export const columnHint = (heading) => columnHints[heading] ?? heading;

export function controlHint(control) {
  const found = controlHints.find((hint) => hint.kind === control.kind && hint.label === control.label &&
    (!hint.items || control.items?.includes(hint.items)));
  return found?.hint ?? null;
}
