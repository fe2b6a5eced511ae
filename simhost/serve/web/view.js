// The 3D view of the deformed mesh and the scene's items.
import * as THREE from 'three';
import { OrbitControls } from '/OrbitControls.js';
import { addItemsTo, placeItems, expandByItems, namesAreShown, itemsAt } from '/scene_items.js';
import { $, getBinary } from '/requests.js';
import { mesh } from '/frames.js';
import { fewerTriangles } from '/playing_mesh.js';

export const view = {};

export function setUpView(triangles, points) {
  const container = $('view');
  view.renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
  view.renderer.setSize(container.clientWidth, container.clientHeight);
  container.append(view.renderer.domElement);
  view.scene = new THREE.Scene();
  view.scene.background = new THREE.Color(0x1c1c1c);
  view.camera = new THREE.PerspectiveCamera(40, container.clientWidth / container.clientHeight, 0.001, 1e6);
  view.geometry = new THREE.BufferGeometry();
  view.position = new THREE.BufferAttribute(points, 3);
  view.geometry.setAttribute('position', view.position);
  view.geometry.setIndex(new THREE.BufferAttribute(triangles, 1));
  // Flat shading takes each face's normal from the positions on the GPU, so
  // a frame needs no normals worked out in JavaScript.
  const material = new THREE.MeshStandardMaterial({ color: 0x9ab0d0, side: THREE.DoubleSide,
    flatShading: true });
  // Lambert's lighting costs software rendering a fraction of the standard
  // material's per pixel, and looks alike on a flat-shaded mesh in motion.
  view.playingMaterial = new THREE.MeshLambertMaterial({ color: 0x9ab0d0, side: THREE.DoubleSide,
    flatShading: true });
  view.mesh = new THREE.Mesh(view.geometry, material);
  view.stillMaterial = material;
  view.scene.add(view.mesh);
  // The wireframe shares the geometry, so a frame updates one position
  // buffer; it is hidden while playing, where it would cost most of a frame.
  view.wireframe = new THREE.Mesh(view.geometry, new THREE.MeshBasicMaterial({ color: 0x203040,
    wireframe: true, transparent: true, opacity: 0.35 }));
  view.scene.add(view.wireframe);
  view.scene.add(new THREE.HemisphereLight(0xffffff, 0x404050, 2.0));
  const light = new THREE.DirectionalLight(0xffffff, 1.5);
  light.position.set(1, 2, 3);
  view.scene.add(light);
  view.controls = new OrbitControls(view.camera, view.renderer.domElement);
  view.controls.addEventListener('change', render);
  nameOnHover(view.renderer.domElement);
  view.geometry.computeBoundingSphere();
  addItemsTo(view.scene, (view.geometry.boundingSphere.radius || 1) * 0.06);
  placeItems(Number($('frame').value));
  lookFrom(new THREE.Vector3(0.45, 0.5, 0.85));
  new ResizeObserver(resize).observe(container);
}

// Frames the mesh and the scene's items as they are now, seen from that direction.
export function lookFrom(direction) {
  if (!view.geometry) return;
  view.geometry.computeBoundingBox();
  const { center, radius } = expandByItems(view.geometry.boundingBox.clone()).getBoundingSphere(new THREE.Sphere());
  const distance = (radius || 1) / Math.sin(THREE.MathUtils.degToRad(view.camera.fov / 2)) * 1.1;
  view.camera.position.copy(center).addScaledVector(direction.clone().normalize(), distance);
  view.controls.target.copy(center);
  view.controls.update();
  render();
}

function resize() {
  const container = $('view');
  if (!view.renderer || container.clientWidth === 0 || container.clientHeight === 0) return;
  view.renderer.setSize(container.clientWidth, container.clientHeight);
  view.playing?.setSize(container.clientWidth, container.clientHeight);
  view.camera.aspect = container.clientWidth / container.clientHeight;
  view.camera.updateProjectionMatrix();
  render();
}

export function render() {
  const renderer = view.playingShown ? view.playing : view.renderer;
  renderer?.render(view.scene, view.camera);
}

// While playing, a second renderer draws over the still view without
// antialiasing, with a cheaper material and at half the pixels (stretched to the view): software
// rendering of a large mesh spends most of a frame on those. An object of
// more triangles than the server's --play-triangles is drawn with about
// that many (playing_mesh.js), between the same points. The still view
// keeps all of them, the antialiasing and the wireframe, and is drawn
// again from the frame shown when playback stops.
const playingPixelRatio = 0.5;
export function showPlayingView(playing) {
  if (!view.renderer) return;
  const container = $('view');
  if (playing && !view.playing) {
    view.playing = new THREE.WebGLRenderer({ antialias: false });
    view.playing.setPixelRatio(window.devicePixelRatio * playingPixelRatio);
    view.playing.domElement.classList.add('playing');
    view.playing.setSize(container.clientWidth, container.clientHeight);
    container.append(view.playing.domElement);
  }
  if (playing && view.playingGeometry === undefined) view.playingGeometry = lighterGeometry();
  // three.js gives its canvas an inline display, which `hidden` would not override.
  if (view.playing) view.playing.domElement.style.display = playing ? 'block' : 'none';
  view.playingShown = playing;
  view.wireframe.visible = !playing;
  view.mesh.material = playing ? view.playingMaterial : view.stillMaterial;
  view.mesh.geometry = (playing && view.playingGeometry) || view.geometry;
  render();
}

// The object's triangles as drawn while playing, sharing the view's one
// position buffer; null when it has no more than the limit. Built at the
// first Play from the points shown then: the triangles do not change while
// the page is open.
function lighterGeometry() {
  const triangles = fewerTriangles(view.geometry.index.array, view.position.array, mesh.playTriangles);
  if (!triangles) return null;
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', view.position);
  geometry.setIndex(new THREE.BufferAttribute(triangles, 1));
  geometry.boundingSphere = view.geometry.boundingSphere;
  return geometry;
}

export async function refreshPoints() {
  const points = await getBinary('/api/points', Float32Array);
  showPoints(points);
  return points;
}

// The points go into the view's one position buffer, reused frame to frame.
export function showPoints(points) {
  if (!view.position) return;
  view.position.array.set(points);
  view.position.needsUpdate = true;
  render();
}

// On a view whose names are hidden, the items under the pointer are named.
function nameOnHover(canvas) {
  const tip = $('itemName');
  canvas.addEventListener('pointermove', (event) => {
    if (event.buttons || namesAreShown()) {
      tip.hidden = true;
      return;
    }
    const box = canvas.getBoundingClientRect();
    const items = itemsAt(view.camera, box.width, box.height, event.clientX - box.left, event.clientY - box.top);
    tip.hidden = items.length === 0;
    if (tip.hidden) return;
    tip.textContent = items.map((item) => item.name).join(', ');
    tip.style.left = `${event.clientX - box.left + 12}px`;
    tip.style.top = `${event.clientY - box.top + 12}px`;
  });
  canvas.addEventListener('pointerleave', () => { tip.hidden = true; });
}
