// How the page of kova-host serve keeps up with a large mesh: the example's
// grid at 317 x 317 (100,489 points, 200,704 triangles) with the same maps
// and mixer state, in headless Chromium. Prints the time to show the page
// and the time per frame step (the frame action, the points of the frame
// sent as float32, the 3D view updated).
// Usage: node bench/serve_page_bench.mjs build/kova-host [STEPS]
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [kovaHost, stepsText = '20'] = process.argv.slice(2);
const steps = Number(stepsText);
const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const puppeteer = createRequire(path.join(sourceDir, 'package.json'))('puppeteer-core');

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kova-serve-bench-'));
const scene = path.join(dir, 'grid.json');
execFileSync('python3', ['-c', `
import json, sys
sys.path.insert(0, ${JSON.stringify(path.join(sourceDir, 'examples'))})
import make_example as m
m.N = 317
points, polygons = m.grid()
scene = {"fps": 30, "frames": [0, 60], "items": [
  {"name": "Plane", "mesh": {"points": points, "polygons": polygons, "vmaps": m.vmaps(points)},
   "displacement": {"server": "Kova", "state": m.state()}},
  {"name": "Driver", "channels": {"Position.X": m.envelope([(0.0, 0.0), (2.0, 1.0)], "linear")}},
  {"name": "Effector", "position": [0, 0, 0], "scale": [1.6, 1.6, 1.6]}]}
json.dump(scene, open(${JSON.stringify(scene)}, "w"))
`]);

const server = spawn(kovaHost, ['serve', scene, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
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
  const points = await page.evaluate(() => window.kovaView.positions().length / 3);
  started = performance.now();
  for (let frame = 1; frame <= steps; frame++) {
    await page.evaluate((f) => {
      const slider = document.getElementById('frame');
      slider.value = f;
      slider.dispatchEvent(new Event('input'));
      return window.kovaView.idle();
    }, frame);
  }
  const step = (performance.now() - started) / steps;
  console.log(`points: ${points}`);
  console.log(`page shown (panels, mesh, first frame): ${load.toFixed(0)} ms`);
  console.log(`frame step (${steps} steps): ${step.toFixed(0)} ms, ${(1000 / step).toFixed(1)} frames per second`);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(dir, { recursive: true, force: true });
}
