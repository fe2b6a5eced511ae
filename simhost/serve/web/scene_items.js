// The scene's other objects in the 3D view: a cross and a name at each, and
// at each effector its radius of influence, a wire sphere as wide as the
// item's X scale. Their motion over the whole range comes once from
// /api/items; a frame move only moves them. Which items are effectors comes
// with every answer of the server, as actions change it.
import * as THREE from 'three';
import { meshFor, placeMesh } from '/item_meshes.js';

const shown = { tracks: null, root: null, size: 1, markers: new Map(), effectors: new Set(), frame: null };

const crossColour = 0x90c090;
const effectorColour = 0xe0a030;

// Fetched with the mesh; a scene too large to send leaves the view without items.
export function takeItemTracks(tracks) {
  shown.tracks = tracks;
}

function lineObject(points, colour, Kind = THREE.LineSegments) {
  const geometry = new THREE.BufferGeometry().setFromPoints(points);
  return new Kind(geometry, new THREE.LineBasicMaterial({ color: colour }));
}

function cross(size, colour) {
  const v = (x, y, z) => new THREE.Vector3(x * size, y * size, z * size);
  return lineObject([v(-1, 0, 0), v(1, 0, 0), v(0, -1, 0), v(0, 1, 0), v(0, 0, -1), v(0, 0, 1)], colour);
}

// Three great circles of radius 1, scaled to the radius at each frame.
function wireSphere() {
  const sphere = new THREE.Group();
  const segments = 48;
  for (const axes of [['x', 'y'], ['y', 'z'], ['z', 'x']]) {
    const points = [];
    for (let i = 0; i < segments; i++) {
      const angle = (i / segments) * Math.PI * 2;
      const point = new THREE.Vector3();
      point[axes[0]] = Math.cos(angle);
      point[axes[1]] = Math.sin(angle);
      points.push(point);
    }
    sphere.add(lineObject(points, effectorColour, THREE.LineLoop));
  }
  return sphere;
}

// A name that keeps its size on the screen, beside the item.
function label(text, colour) {
  const canvas = document.createElement('canvas');
  const context = canvas.getContext('2d');
  const font = '28px sans-serif';
  context.font = font;
  canvas.width = Math.ceil(context.measureText(text).width) + 8;
  canvas.height = 36;
  context.font = font;
  context.fillStyle = `#${colour.toString(16).padStart(6, '0')}`;
  context.fillText(text, 4, 28);
  const material = new THREE.SpriteMaterial({ map: new THREE.CanvasTexture(canvas),
    sizeAttenuation: false, depthTest: false, transparent: true });
  const sprite = new THREE.Sprite(material);
  const height = 0.035;
  sprite.scale.set((height * canvas.width) / canvas.height, height, 1);
  sprite.center.set(-0.1, -0.2);
  sprite.renderOrder = 1;
  return sprite;
}

function markerFor(item, isEffector, size) {
  const marker = new THREE.Group();
  marker.name = item.name;
  const colour = isEffector ? effectorColour : crossColour;
  marker.userData.label = label(item.name, colour);
  marker.add(cross(size, colour), marker.userData.label);
  if (isEffector) {
    marker.userData.sphere = wireSphere();
    marker.add(marker.userData.sphere);
  }
  return marker;
}

// Builds the markers under the view's scene; `size` is the crosses' half
// width, in the mesh's units.
export function addItemsTo(scene, size) {
  if (!shown.tracks || shown.root) return;
  shown.root = new THREE.Group();
  shown.size = size;
  scene.add(shown.root);
  rebuild();
}

function dispose(root) {
  root.traverse((part) => {
    part.geometry?.dispose();
    part.material?.map?.dispose();
    part.material?.dispose();
  });
  root.clear();
}

function rebuild() {
  if (!shown.root) return;
  dispose(shown.root);
  shown.markers.clear();
  for (const item of shown.tracks.items) {
    const marker = markerFor(item, shown.effectors.has(item.id), shown.size);
    const mesh = meshFor(item);
    shown.markers.set(item.id, { item, marker, mesh });
    shown.root.add(marker);
    if (mesh) shown.root.add(mesh);
  }
  const chosen = namesShown;
  showNames(namesAreShown());
  namesShown = chosen;
  if (shown.frame !== null) placeItems(shown.frame);
}

// The instance's effectors, by item id, as the newest answer gives them;
// an answer without them keeps those shown.
export function markEffectors(ids) {
  if (!Array.isArray(ids)) return;
  const effectors = new Set(ids);
  const same = effectors.size === shown.effectors.size && [...effectors].every((id) => shown.effectors.has(id));
  if (same) return;
  shown.effectors = effectors;
  rebuild();
}

// Moves every marker to the frame: a few position and scale changes.
export function placeItems(frame) {
  shown.frame = frame;
  if (!shown.root) return;
  const { first, last } = shown.tracks;
  const index = Math.min(last - first, Math.max(0, Math.round(frame) - first));
  for (const { item, marker, mesh } of shown.markers.values()) {
    marker.position.fromArray(item.positions, 3 * index);
    if (mesh) placeMesh(mesh, item, index);
    const sphere = marker.userData.sphere;
    if (!sphere) continue;
    const radius = Math.abs(item.scaleX[index]);
    sphere.visible = radius > 0;
    if (radius > 0) sphere.scale.setScalar(radius);
    // An effector's name stands on its sphere, clear of the items inside it.
    marker.userData.label.position.y = radius;
  }
}

// Grows the box to hold the markers and the effectors' spheres as they are now.
export function expandByItems(box) {
  if (!shown.root) return box;
  for (const { marker, mesh } of shown.markers.values()) {
    if (mesh) box.union(placedBox(mesh));
    const sphere = marker.userData.sphere;
    const reach = sphere && sphere.visible ? sphere.scale.x : shown.size;
    box.expandByPoint(marker.position.clone().addScalar(reach));
    box.expandByPoint(marker.position.clone().addScalar(-reach));
  }
  return box;
}

// The names over the items: all shown by the Names toggle, or on a crowded
// view only the one under the pointer.
const crowded = 4;
let namesShown = null;
export function showNames(on) {
  namesShown = on;
  for (const { marker } of shown.markers.values()) marker.userData.label.visible = on;
}
export const namesAreShown = () => namesShown ?? shown.markers.size <= crowded;

// The items whose markers lie within `reach` pixels of the pointer, nearest first.
export function itemsAt(camera, width, height, x, y, reach = 14) {
  const near = [];
  for (const { item, marker } of shown.markers.values()) {
    const at = marker.getWorldPosition(new THREE.Vector3()).project(camera);
    if (at.z > 1) continue;
    const distance = Math.hypot(((at.x + 1) / 2) * width - x, ((1 - at.y) / 2) * height - y);
    if (distance < reach) near.push({ item, distance });
  }
  return near.sort((a, b) => a.distance - b.distance).map(({ item }) => item);
}

function placedBox(mesh) {
  if (!mesh.geometry.boundingBox) mesh.geometry.computeBoundingBox();
  return mesh.geometry.boundingBox.clone().applyMatrix4(mesh.matrix);
}

// What the view shows of each item, for tests.
export function shownItems() {
  return [...shown.markers.values()].map(({ item, marker, mesh }) => ({
    id: item.id,
    name: item.name,
    effector: Boolean(marker.userData.sphere),
    position: marker.position.toArray(),
    radius: marker.userData.sphere?.visible ? marker.userData.sphere.scale.x : 0,
    named: marker.userData.label.visible,
    // The mesh's box where it stands now, in the view's coordinates.
    meshBox: mesh ? [...placedBox(mesh).min.toArray(), ...placedBox(mesh).max.toArray()] : null,
  }));
}
