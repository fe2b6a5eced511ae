// The plug-in's panel drawings the page holds, by version.
// The plug-in's drawings by version, as runs of four int32 (x, y, length,
// 0xRRGGBB); the server sends a drawing only when the page lacks its version.
export const drawings = new Map();

export function held() {
  return `have=${[...drawings.keys()].join(',')}`;
}

export function keepDrawings(dump) {
  const used = new Set();
  for (const panel of dump.panels) {
    const drawing = panel.drawing;
    if (!drawing) continue;
    used.add(drawing.version);
    if (drawing.runs !== undefined && !drawings.has(drawing.version)) {
      const bytes = Uint8Array.from(atob(drawing.runs), (c) => c.charCodeAt(0));
      drawings.set(drawing.version, new Int32Array(bytes.buffer));
    }
  }
  for (const version of [...drawings.keys()]) if (!used.has(version)) drawings.delete(version);
}
