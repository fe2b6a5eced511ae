// kova-host serve in a real browser: headless Chromium, driven by
// puppeteer-core, opens the page on the example, switches to the mixer tab,
// adds a morph, sets its intensity, moves the frame slider, and checks that
// the 3D view shows exactly the positions `kova-host run` computes for that
// frame from the scene the page saved. Exits 77 (skipped) without Chromium
// or node_modules.
// Usage: node serve_page.mjs KOVA_HOST SOURCE_DIR SCREENSHOT.png
import { spawn, execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [kovaHost, sourceDir, screenshot] = process.argv.slice(2);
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

const check = (ok, what) => {
  if (!ok) throw new Error(what);
  console.log(`ok: ${what}`);
};

function startServer(savePath) {
  const server = spawn(kovaHost, ['serve', path.join(sourceDir, 'examples/example.json'),
    '--port', '0', '--save', savePath], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (data) => {
      out += data;
      const address = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (address) resolve({ server, url: address[0] });
    });
    server.on('exit', (code) => reject(new Error(`kova-host serve ended with ${code}: ${out}`)));
  });
}

// The positions of one frame in an MDD file: big-endian float32 after the
// counts and the frame's time.
function mddFrame(file) {
  const bytes = fs.readFileSync(file);
  const points = bytes.readInt32BE(4);
  const values = [];
  for (let i = 0; i < points * 3; i++) values.push(bytes.readFloatBE(12 + 4 * i));
  return values;
}

async function control(page, label, selector) {
  const handle = await page.$(`.panel [data-label="${label}"] ${selector}`);
  if (!handle) throw new Error(`no control "${label}" (${selector}) on the page`);
  return handle;
}

async function setField(page, handle, value) {
  await handle.evaluate((element, v) => {
    element.value = v;
    element.dispatchEvent(new Event(element.type === 'range' ? 'input' : 'change', { bubbles: true }));
  }, String(value));
  await page.evaluate(() => window.kovaView.idle());
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kova-serve-page-'));
const savePath = path.join(dir, 'saved.json');
const { server, url } = await startServer(savePath);
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  // The sandbox cannot start as root (CI); WebGL runs on the CPU.
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 660 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  check(await page.evaluate(() => window.kovaReady), 'the page loads the panels and the mesh');
  check((await page.evaluate(() => window.kovaView.positions().length)) === 441 * 3,
    'the 3D view holds the example\'s 441 points');

  const tabs = await page.$$eval('.panel [data-kind="TabChoiceControl"] button', (bs) => bs.map((b) => b.textContent));
  check(tabs.includes('mixer'), `the tab row offers ${tabs.join(', ')}`);
  const mixerButton = (await page.$$('.panel [data-kind="TabChoiceControl"] button'))[tabs.indexOf('mixer')];
  await mixerButton.click();
  await page.evaluate(() => window.kovaView.idle());
  check(await page.$('.panel [data-label="Morph Mixer List"]') !== null,
    'a click on the mixer tab shows the mixer list');

  const rowsBefore = await page.$$eval('.panel [data-label="Morph Mixer List"] tr', (r) => r.length);
  const addMorph = await control(page, 'Add Morph', 'select');
  const bulge = await addMorph.evaluate((s) => [...s.options].find((o) => o.text === 'bulge').value);
  await addMorph.select(bulge);
  await page.evaluate(() => window.kovaView.idle());
  const rows = await page.$$eval('.panel [data-label="Morph Mixer List"] tr',
    (r) => r.map((row) => [...row.cells].map((c) => c.textContent)));
  check(rows.length === rowsBefore + 1 && rows[rows.length - 1][0] === 'bulge',
    'choosing "bulge" in Add Morph adds its row to the mixer list');

  const newRow = (await page.$$('.panel [data-label="Morph Mixer List"] tr'))[rows.length - 1];
  await newRow.click();
  await page.evaluate(() => window.kovaView.idle());
  await setField(page, await control(page, 'intensity', 'input'), 80);
  const intensity = await page.evaluate(() => window.kovaView.panels().panels[0].controls
    .find((c) => c.label === 'intensity' && c.state !== 'hidden').value);
  check(intensity === 80, 'the new morph\'s intensity is set to 80');

  const frame = 12;
  await setField(page, await page.$('#frame'), frame);
  check((await page.evaluate(() => window.kovaView.panels().frame)) === frame,
    `the frame slider moves the host to frame ${frame}`);
  const shown = await page.evaluate(() => window.kovaView.positions());

  await page.click('#save');
  await page.evaluate(() => window.kovaView.idle());
  const saved = JSON.parse(fs.readFileSync(savePath, 'utf8'));
  const state = JSON.stringify(saved.items.find((item) => item.displacement).displacement.state);
  check(state.includes('"bulge"'), 'the saved scene holds the added morph');

  const mdd = path.join(dir, 'frame.mdd');
  execFileSync(kovaHost, ['run', savePath, '--frames', `${frame}-${frame}`, '--mdd', mdd, '--jobs', '1']);
  const expected = mddFrame(mdd);
  const rest = JSON.parse(fs.readFileSync(path.join(sourceDir, 'examples/example.json'), 'utf8'))
    .items.find((item) => item.displacement).mesh.points.flat();
  check(shown.some((value, i) => Math.abs(value - rest[i]) > 1e-3), 'the 3D view shows a deformed mesh');
  const differing = shown.filter((value, i) => value !== expected[i]).length;
  check(shown.length === expected.length && differing === 0,
    `the 3D view's ${shown.length / 3} points at frame ${frame} are kova-host run's, bit for bit`);

  check(errors.length === 0, `the page raised no error${errors.length ? ': ' + errors.join('; ') : ''}`);
  await page.screenshot({ path: screenshot });
  console.log(`screenshot: ${screenshot}`);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(dir, { recursive: true, force: true });
}
