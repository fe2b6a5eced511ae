// The lighter mesh the view draws while playing an object of many
// triangles: the same points, fewer triangles.
//
// Software rendering spends a played frame of a big object on its
// triangles, not on its points or pixels. The points are gathered into
// cells of a grid (vertex clustering): each cell's first point stands for
// the cell, and each triangle is drawn between the cells of its corners,
// once, unless two of its corners share a cell. Every corner drawn is a
// point of the frame, where the server put it, so the lighter mesh moves
// exactly as the object does; only its detail between those points is less.

// The mesh's triangles as at most `limit` (fewer when cells merge), or
// null when the mesh has no more than `limit` to begin with, or when no
// grid of cells brings it under (the whole mesh is drawn then).
export function fewerTriangles(triangles, positions, limit) {
  const count = triangles.length / 3;
  if (!(limit > 0) || count <= limit) return null;
  const box = boundsOf(positions);
  // A surface holds about two triangles per point: a sheet across the box's
  // two largest sides holds `limit` of them at this cell size. Curved or
  // closed surfaces hold more; the cells grow until the triangles fit. A
  // thin object starts no finer than a row of cells along its length.
  const [a, b] = [...box.size].sort((x, y) => y - x);
  let cell = Math.max(Math.sqrt((a * b) / (limit / 2)), a / (limit / 2), 1e-30);
  for (let attempt = 0; attempt < 8 && Number.isFinite(cell); attempt++) {
    const { kept, expected } = clustered(triangles, positions, box, cell, limit);
    if (expected <= limit) return kept.length ? kept : null;
    cell *= Math.min(2, Math.max(1.05, Math.sqrt(expected / limit)));
  }
  return null;
}

function boundsOf(positions) {
  const min = [Infinity, Infinity, Infinity];
  const max = [-Infinity, -Infinity, -Infinity];
  for (let i = 0; i < positions.length; i += 3) {
    for (let axis = 0; axis < 3; axis++) {
      const value = positions[i + axis];
      if (value < min[axis]) min[axis] = value;
      if (value > max[axis]) max[axis] = value;
    }
  }
  if (min[0] > max[0]) return { min: [0, 0, 0], size: [0, 0, 0] };
  return { min, size: max.map((high, axis) => high - min[axis]) };
}

// The triangles between the cells of side `cell`, each set of three cells
// once. Past `limit` it stops and tells how many the whole mesh would
// keep at that rate, as the caller then grows the cells.
function clustered(triangles, positions, box, cell, limit) {
  // Each cell that keeps a point of its own is a corner of about two
  // triangles: past `limit` cells the triangles are past it too.
  const standIn = cellsOf(positions, box, cell, limit);
  if (!standIn) return { kept: null, expected: Infinity };
  const seen = new TriangleSet(Math.min(triangles.length / 3, limit + 1));
  const kept = new Uint32Array(Math.min(triangles.length, 3 * (limit + 1)));
  let length = 0;
  let t = 0;
  for (; t < triangles.length && length < kept.length; t += 3) {
    const p = standIn[triangles[t]];
    const q = standIn[triangles[t + 1]];
    const r = standIn[triangles[t + 2]];
    if (p === q || q === r || r === p || !seen.add(p, q, r)) continue;
    kept[length++] = p;
    kept[length++] = q;
    kept[length++] = r;
  }
  const expected = (length / 3) * (triangles.length / Math.max(t, 3));
  return { kept: kept.subarray(0, length), expected };
}

// For each point, the first point of its cell; null past `most` cells,
// which bounds the table whatever the count of points.
function cellsOf(positions, box, cell, most) {
  const points = positions.length / 3;
  const capacity = tableSize(Math.min(points, most));
  let cells = 0;
  const keys = new Int32Array(3 * capacity);
  const firsts = new Int32Array(capacity).fill(-1);
  const standIn = new Uint32Array(points);
  for (let i = 0; i < points; i++) {
    // Beyond 2^30 cells on an axis, points are too close to tell apart: they share a cell.
    const x = Math.min(2 ** 30, Math.floor((positions[3 * i] - box.min[0]) / cell)) | 0;
    const y = Math.min(2 ** 30, Math.floor((positions[3 * i + 1] - box.min[1]) / cell)) | 0;
    const z = Math.min(2 ** 30, Math.floor((positions[3 * i + 2] - box.min[2]) / cell)) | 0;
    let slot = (Math.imul(x, 73856093) ^ Math.imul(y, 19349663) ^ Math.imul(z, 83492791)) & (capacity - 1);
    for (;;) {
      if (firsts[slot] < 0) {
        if (++cells > most) return null;
        firsts[slot] = i;
        keys[3 * slot] = x;
        keys[3 * slot + 1] = y;
        keys[3 * slot + 2] = z;
        standIn[i] = i;
        break;
      }
      if (keys[3 * slot] === x && keys[3 * slot + 1] === y && keys[3 * slot + 2] === z) {
        standIn[i] = firsts[slot];
        break;
      }
      slot = (slot + 1) & (capacity - 1);
    }
  }
  return standIn;
}

// A power of two at least twice the entries, so that probes stay short.
function tableSize(entries) {
  let size = 16;
  while (size < 2 * entries) size *= 2;
  return size;
}

// Sets of three point numbers, whatever their order.
class TriangleSet {
  constructor(entries) {
    this.capacity = tableSize(entries);
    this.corners = new Int32Array(3 * this.capacity).fill(-1);
  }

  // Whether the set lacks the triangle; it holds it afterwards.
  add(p, q, r) {
    const low = Math.min(p, q, r);
    const high = Math.max(p, q, r);
    const middle = p + q + r - low - high;
    let slot = (Math.imul(low, 73856093) ^ Math.imul(middle, 19349663) ^ Math.imul(high, 83492791)) &
      (this.capacity - 1);
    const corners = this.corners;
    for (;;) {
      const at = 3 * slot;
      if (corners[at] < 0) {
        corners[at] = low;
        corners[at + 1] = middle;
        corners[at + 2] = high;
        return true;
      }
      if (corners[at] === low && corners[at + 1] === middle && corners[at + 2] === high) return false;
      slot = (slot + 1) & (this.capacity - 1);
    }
  }
}
