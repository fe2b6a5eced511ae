// How wide a text is drawn in the panels' font, for columns and labels that
// must show their whole text.
const measure = document.createElement('canvas').getContext('2d');
measure.font = '11px sans-serif';

export const textWidth = (text) => Math.ceil(measure.measureText(String(text ?? '')).width);

// A list column wide enough for its heading and every cell, never narrower
// than the plug-in asked for.
export function columnWidth(asked, heading, cells) {
  const padding = 6;
  let widest = textWidth(heading);
  for (const cell of cells) widest = Math.max(widest, textWidth(cell));
  return Math.max(asked > 0 ? asked : 0, widest + padding);
}
