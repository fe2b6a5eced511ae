// How the page of kova-host serve keeps up: the example, and the example's
// grid at 317 x 317 (100,489 points, 200,704 triangles) with the same maps
// and mixer state, in headless Chromium with software rendering. Prints for
// each the time to show the page, the server's part of a frame move (the
// frame evaluated and its points answered, without and with the panels),
// the time per frame step (the frame move with the panels, the 3D view
// updated and drawn to the pixel), and what Play reaches in PLAY seconds: the frames per second
// shown, the scene's rate, whether any frame was asked for twice in a row,
// and whether the server evaluated exactly the frames asked for, each once
// (its log of evaluations, GET /api/evaluations).
// CASES (default example,grid) may add million: the grid at 1,000 x 1,000,
// played with each frame in the server's process and split among its workers.
// Usage: node bench/serve_page_bench.mjs build/kova-host [STEPS] [PLAY] [CASES]
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [kovaHost, stepsText = '20', playText = '5', casesText = 'example,grid'] = process.argv.slice(2);
const cases = casesText.split(',');
const steps = Number(stepsText);
const playSeconds = Number(playText);
const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const puppeteer = createRequire(path.join(sourceDir, 'package.json'))('puppeteer-core');

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kova-serve-bench-'));
// The example's grid at n x n points, with the same maps and state.
function writeGrid(name, n) {
  const file = path.join(dir, name);
  execFileSync('python3', ['-c', `
import json, sys
sys.path.insert(0, ${JSON.stringify(path.join(sourceDir, 'examples'))})
import make_example as m
m.N = ${n}
points, polygons = m.grid()
scene = {"fps": 30, "frames": [0, 60], "items": [
  {"name": "Plane", "mesh": {"points": points, "polygons": polygons, "vmaps": m.vmaps(points)},
   "displacement": {"server": "Kova", "state": m.state()}},
  {"name": "Driver", "channels": {"Position.X": m.envelope([(0.0, 0.0), (2.0, 1.0)], "linear")}},
  {"name": "Effector", "position": [0, 0, 0], "scale": [1.6, 1.6, 1.6]}]}
json.dump(scene, open(${JSON.stringify(file)}, "w"))
`]);
  return file;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The server alone: a frame move as Play makes it, timed from here.
async function serverFrameMove(url, withPanels) {
  const times = [];
  for (let frame = 1; frame <= steps; frame++) {
    const started = performance.now();
    const response = await fetch(`${url}api/frame`, { method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ frame, panels: withPanels }) });
    await response.arrayBuffer();
    times.push(performance.now() - started);
  }
  return median(times);
}

// viewSteps: frame steps through the page (each draws the still view).
async function measure(name, scenePath, serveArguments = [], viewSteps = steps) {
  const server = spawn(kovaHost, ['serve', scenePath, '--port', '0', ...serveArguments],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve) => {
    let out = '';
    server.stdout.on('data', (data) => {
      out += data;
      const match = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (match) resolve(match[0]);
    });
  });
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1400, height: 900 });
    page.setDefaultTimeout(300000);
    let started = performance.now();
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await page.evaluate(() => window.kovaReady);
    const load = performance.now() - started;
    const bare = await serverFrameMove(url, false);
    const withPanels = await serverFrameMove(url, true);
    const points = await page.evaluate(() => window.kovaView.positions().length / 3);
    started = performance.now();
    for (let frame = 1; frame <= viewSteps; frame++) {
      await page.evaluate((f) => {
        const slider = document.getElementById('frame');
        slider.value = f;
        slider.dispatchEvent(new Event('input'));
        // The GPU (here software rendering) draws behind the page: reading a
        // pixel of the view's canvas waits for the drawing.
        return window.kovaView.idle().then(() => {
          const gl = document.querySelector('#view canvas').getContext('webgl2');
          gl?.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
        });
      }, frame);
    }
    const step = (performance.now() - started) / viewSteps;

    const asked = [];
    const askedAt = [];
    page.on('request', (request) => {
      const match = request.postData()?.match(/"frame":(\d+)/);
      if (!match) return;
      asked.push(Number(match[1]));
      askedAt.push(performance.now());
    });
    const fps = await page.evaluate(async () => (await fetch('/api/mesh')).json().then((m) => m.fps));
    const evaluations = () => fetch(`${url}api/evaluations`).then((response) => response.json());
    const before = await evaluations();
    await page.click('#play');
    await new Promise((resolve) => setTimeout(resolve, playSeconds * 1000));
    const drawn = await page.evaluate(() => [window.kovaView.drawnTriangles?.() ?? window.kovaView.triangles(),
      window.kovaView.triangles()]);
    await page.click('#play');
    await page.evaluate(() => window.kovaView.idle());
    const twice = asked.filter((frame, i) => i > 0 && asked[i - 1] === frame).length;
    const after = await evaluations();
    const evaluated = after.recent.slice(after.recent.length - (after.count - before.count));
    // Two frames are in flight at once: the server may take them in either order.
    const sorted = (frames) => [...frames].sort((a, b) => a - b).join();
    const once = after.count - before.count === asked.length && sorted(evaluated) === sorted(asked);
    console.log(`${name}: ${points} points`);
    console.log(`  page shown (panels, mesh, first frame): ${load.toFixed(0)} ms`);
    console.log(`  server's frame move (median of ${steps}): ${bare.toFixed(1)} ms, ` +
      `${withPanels.toFixed(1)} ms with the panels`);
    console.log(`  frame step (${viewSteps} steps): ${step.toFixed(0)} ms, ${(1000 / step).toFixed(1)} frames per second`);
    // From the first frame asked to the last: the clicks' own time is no play.
    const played = (askedAt[askedAt.length - 1] - askedAt[0]) / 1000;
    console.log(`  play for ${playSeconds} s: ${((asked.length - 1) / played).toFixed(1)} frames per second ` +
      `(scene rate ${fps}), ${asked.length} frames, ${twice} asked twice in a row, ` +
      `${after.count - before.count} evaluated: ${once ? 'each asked frame once' : `NOT the frames asked: ${evaluated.join()}`}`);
    console.log(`  drawn while playing with ${drawn[0]} of its ${drawn[1]} triangles`);
  } finally {
    await browser.close();
    server.kill();
  }
}

try {
  if (cases.includes('example'))
    await measure('example', path.join(sourceDir, 'examples/example.json'));
  if (cases.includes('grid'))
    await measure('grid', writeGrid('grid.json', 317));
  // 1,000 x 1,000 points: each frame in the server's process, then split
  // among its worker processes (the default), in the same sitting.
  if (cases.includes('million')) {
    const million = writeGrid('million.json', 1000);
    console.log(`load average before the million-point cases: ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}`);
    await measure('million, one process', million, ['--frame-workers', '0'], 2);
    await measure('million, split', million, [], 2);
  }
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}
