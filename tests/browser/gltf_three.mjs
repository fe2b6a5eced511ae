// kova-host run --gltf played by three.js in headless Chromium: GLTFLoader
// reads the file, an AnimationMixer plays its weights animation to each
// frame's time, and the positions worked out on the CPU from the mesh's
// morph attributes and morphTargetInfluences must match run --mdd at every
// frame within 1e-5 of the object's size, at 24, 25, 29.97, 30 and 60 fps,
// for the 53-morph FaceGen head and for a baked mix. The morph names three.js
// reports must be those a plain parse of the GLB finds. Exits 77 (skipped)
// without Chromium or node_modules.
// Usage: node gltf_three.mjs KOVA_HOST SOURCE_DIR TESTDATA_DIR
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const [kovaHost, sourceDir, testdataDir] = process.argv.slice(2);
const chromium = process.env.KOVA_CHROMIUM || '/usr/bin/chromium';
const skip = (why) => {
  console.log(`SKIPPED: ${why}`);
  process.exit(77);
};
if (!fs.existsSync(chromium)) skip(`${chromium} is not installed (apt-get install chromium)`);
let puppeteer;
try {
  puppeteer = createRequire(path.join(sourceDir, 'package.json'))('puppeteer-core');
} catch {
  skip(`puppeteer-core is not in ${sourceDir}/node_modules (run npm ci there)`);
}
const threeDir = path.join(sourceDir, 'node_modules/three');

const check = (ok, what) => {
  if (!ok) throw new Error(what);
  console.log(`ok: ${what}`);
};

// Every frame of an MDD file: big-endian counts, times, then the points.
function mddFrames(file) {
  const bytes = fs.readFileSync(file);
  const frames = bytes.readInt32BE(0);
  const points = bytes.readInt32BE(4);
  const result = [];
  for (let f = 0; f < frames; f++) {
    const start = 8 + 4 * frames + f * points * 12;
    const values = new Float64Array(points * 3);
    for (let i = 0; i < points * 3; i++) values[i] = bytes.readFloatBE(start + 4 * i);
    result.push(values);
  }
  return result;
}

// The JSON chunk of a GLB, read with nothing but the format's layout.
function glbJson(file) {
  const bytes = fs.readFileSync(file);
  if (bytes.readUInt32LE(0) !== 0x46546c67) throw new Error(`${file} is not a GLB`);
  const length = bytes.readUInt32LE(12);
  return JSON.parse(bytes.subarray(20, 20 + length).toString('utf8'));
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kova-gltf-three-'));
function exported(name, scene, extra = []) {
  const scenePath = path.join(work, `${name}.json`);
  fs.writeFileSync(scenePath, JSON.stringify(scene));
  const glb = path.join(work, `${name}.glb`);
  const mdd = path.join(work, `${name}.mdd`);
  execFileSync(kovaHost, ['run', scenePath, '--jobs', '1', '--mdd', mdd, '--gltf', glb, ...extra],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  return { name, glb, mdd, fps: scene.fps };
}

const fixture = (name) =>
  JSON.parse(fs.readFileSync(path.join(sourceDir, 'tests/fixtures/gltf', name), 'utf8'));
const cases = [];
for (const fps of [24, 25, 29.97, 30, 60])
  cases.push({ ...exported(`mix-${fps}`, { ...fixture('mix.json'), fps }),
    names: ['wave', 'lift', 'spin', 'bump'] });
cases.push({ ...exported('bake', { ...fixture('effector.json'), fps: 25 }, ['--gltf-bake']),
  names: null });
const lwo = path.join(testdataDir || '', 'lwo/facegen/meshExportLwo.lwo');
if (testdataDir && fs.existsSync(lwo)) {
  const face = fixture('face.json');
  face.items[0].mesh = lwo;
  cases.push({ ...exported('face', face), names: fixture('face_morphs.json') });
} else {
  console.log('note: the FaceGen head is not in the test data; its case is left out');
}

// The page and three.js's modules, from a server on the loopback.
const types = { '.js': 'text/javascript', '.html': 'text/html', '.glb': 'model/gltf-binary' };
const page = `<!doctype html><script type="importmap">{ "imports": {
  "three": "/three/build/three.module.js", "three/addons/": "/three/examples/jsm/" } }</script>
<script type="module">
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
window.play = async (url, times) => {
  const gltf = await new GLTFLoader().loadAsync(url);
  let mesh = null;
  gltf.scene.traverse((o) => { if (o.isMesh) mesh = o; });
  const geometry = mesh.geometry;
  const base = geometry.attributes.position;
  const morphs = geometry.morphAttributes.position || [];
  const mixer = new THREE.AnimationMixer(gltf.scene);
  const action = mixer.clipAction(gltf.animations[0]);
  action.setLoop(THREE.LoopOnce);
  action.clampWhenFinished = true;
  action.play();
  const frames = [];
  for (const time of times) {
    action.paused = false;
    action.enabled = true;
    mixer.setTime(time);
    const influences = mesh.morphTargetInfluences;
    const positions = [];
    for (let i = 0; i < base.count; i++)
      for (let axis = 0; axis < 3; axis++) {
        let value = base.getComponent(i, axis);
        for (let t = 0; t < morphs.length; t++)
          value += influences[t] * morphs[t].getComponent(i, axis);
        positions.push(value);
      }
    frames.push(positions);
  }
  const names = Object.entries(mesh.morphTargetDictionary || {})
    .sort((a, b) => a[1] - b[1]).map((entry) => entry[0]);
  return { frames, names, relative: geometry.morphTargetsRelative };
};
window.ready = true;
</script>`;
const server = http.createServer((request, response) => {
  const url = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  let file = null;
  if (url === '/') return response.end(page);
  if (url.startsWith('/three/')) file = path.join(threeDir, url.slice(7));
  if (url.startsWith('/files/')) file = path.join(work, path.basename(url));
  if (!file || !fs.existsSync(file)) {
    response.statusCode = 404;
    return response.end();
  }
  response.setHeader('Content-Type', types[path.extname(file)] || 'application/octet-stream');
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  // The sandbox cannot start as root (CI).
  args: ['--no-sandbox'],
});
try {
  const tab = await browser.newPage();
  tab.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await tab.goto(`${origin}/`);
  await tab.waitForFunction(() => window.ready === true);
  for (const c of cases) {
    const expected = mddFrames(c.mdd);
    const doc = glbJson(c.glb);
    const first = doc.accessors[doc.animations[0].samplers[0].input].min[0];
    const firstFrame = Math.round(first * c.fps);
    const times = expected.map((_, f) => (firstFrame + f) / c.fps);
    const played = await tab.evaluate((url, t) => window.play(url, t),
      `/files/${path.basename(c.glb)}`, times);
    check(played.relative === true, `${c.name}: three.js takes the targets as offsets`);
    const names = doc.meshes[0].extras.targetNames;
    check(JSON.stringify(played.names) === JSON.stringify(names),
      `${c.name}: three.js names the ${names.length} morph targets as the file's extras do`);
    if (c.names)
      check(JSON.stringify(names) === JSON.stringify(c.names), `${c.name}: the mix's morph names`);
    const base = played.frames.length ? expected[0] : [];
    let size = 0;
    let worst = 0;
    let moved = 0;
    const rest = doc.accessors[doc.meshes[0].primitives[0].attributes.POSITION];
    for (let axis = 0; axis < 3; axis++) size = Math.max(size, rest.max[axis] - rest.min[axis]);
    for (let f = 0; f < expected.length; f++)
      for (let i = 0; i < expected[f].length; i++) {
        worst = Math.max(worst, Math.abs(played.frames[f][i] - expected[f][i]));
        moved = Math.max(moved, Math.abs(expected[f][i] - base[i]));
      }
    check(moved > 1e-3 * size, `${c.name}: the mix moves points over its frames`);
    check(worst <= 1e-5 * size,
      `${c.name}: ${expected.length} frames match run --mdd (worst ${worst.toExponential(2)}, ` +
      `size ${size.toFixed(3)})`);
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
