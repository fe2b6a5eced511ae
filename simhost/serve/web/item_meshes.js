// The scene's other objects drawn as their meshes, shaded in a quiet grey and
// pushed back in depth so that the deformed object wins where they touch.
// Each mesh comes once from /api/itemMesh in its own coordinates; at a frame
// it is placed by that frame's matrix from /api/items.
import * as THREE from 'three';
import { getBinary, showStatus } from '/requests.js';

const fetched = new Map();

// Every mesh the tracks place, fetched at once; one that fails is left out
// and named under the view.
export async function fetchItemMeshes(tracks) {
  const placed = (tracks?.items ?? []).filter((item) => Array.isArray(item.placements));
  await Promise.all(placed.map(async (item) => {
    try {
      const words = await getBinary(`/api/itemMesh?id=${item.id}`, Uint32Array);
      const pointCount = words[0];
      const indexCount = words[1];
      if (words.length !== 2 + 3 * pointCount + indexCount) throw new Error('a mesh of the wrong length');
      fetched.set(item.id, {
        points: new Float32Array(words.buffer, 8, 3 * pointCount),
        triangles: words.subarray(2 + 3 * pointCount),
      });
    } catch (error) {
      showStatus(`The mesh of "${item.name}" is not shown: ${error.message}`);
    }
  }));
}

const material = () => new THREE.MeshStandardMaterial({ color: 0x77787c, side: THREE.DoubleSide,
  flatShading: true, polygonOffset: true, polygonOffsetFactor: 2, polygonOffsetUnits: 2 });

// The item's mesh, or null for a null or a mesh not fetched.
export function meshFor(item) {
  const data = fetched.get(item.id);
  if (!data) return null;
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.BufferAttribute(data.points, 3));
  geometry.setIndex(new THREE.BufferAttribute(data.triangles, 1));
  const mesh = new THREE.Mesh(geometry, material());
  mesh.name = `${item.name} (mesh)`;
  mesh.matrixAutoUpdate = false;
  mesh.renderOrder = -1;
  return mesh;
}

// Puts the mesh where the item is at that frame's index in its track.
export function placeMesh(mesh, item, index) {
  const m = item.placements.slice(12 * index, 12 * index + 12);
  mesh.matrix.set(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], 0, 0, 0, 1);
  mesh.matrixWorldNeedsUpdate = true;
}
