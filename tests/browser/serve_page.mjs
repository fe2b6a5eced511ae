// kova-host serve in a real browser: headless Chromium, driven by
// puppeteer-core through clicks, drags and typing only, does an artist's job
// on the example: adds three morphs, drags intensities, keys one at two
// frames, makes a group through the name dialog, opens and closes it, adds
// an effector from the picker, drags on the sheet, undoes three steps and
// redoes one, plays for two seconds and saves; then `kova-host run` on the
// saved scene must give, at three frames, exactly the positions the 3D view
// showed. Exits 77 (skipped) without Chromium or node_modules.
// Along the way: the timeline ticks the current slot's keys, and the 3D view
// shows the scene's effectors with their radius, moving with the frame;
// and Export glTF offers the bake for the example's mix and writes it.
// Usage: node serve_page.mjs KOVA_HOST SOURCE_DIR SCREENSHOT.png
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { check, launchBrowser, startServer, collectErrors, idle, shownPanels, control, click, pick,
  mixerRows, clickRow, dragSlider, goToFrame, makeGroup } from './page_driver.mjs';

const [kovaHost, sourceDir, screenshot] = process.argv.slice(2);

// The positions of one frame in an MDD file: big-endian, the frame and
// point counts, one time per frame, then each frame's points.
function mddFrame(file, index) {
  const bytes = fs.readFileSync(file);
  const frames = bytes.readInt32BE(0);
  const points = bytes.readInt32BE(4);
  const start = 8 + 4 * frames + index * points * 12;
  const values = [];
  for (let i = 0; i < points * 3; i++) values.push(bytes.readFloatBE(start + 4 * i));
  return values;
}

// The current slot's key ticks as drawn: each one's frame, and whether the
// timeline's canvas is orange where it claims to be.
async function keyTicks(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('ticks');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, 1).data;
    return window.kovaView.ticks().slot.map(({ frame, x }) =>
      ({ frame: Math.round(frame * 1000) / 1000, x, drawn: pixels[4 * x] === 0xe0 && pixels[4 * x + 1] === 0xa0 }));
  });
}

async function ticksAt(page, frames, what) {
  const ticks = await keyTicks(page);
  check(ticks.map((tick) => tick.frame).join() === frames.join() && ticks.every((tick) => tick.drawn) &&
    ticks.every((tick, i) => i === 0 || tick.x > ticks[i - 1].x), `${what} (${JSON.stringify(ticks)})`);
}

const shownItem = async (page, name) =>
  (await page.evaluate(() => window.kovaView.items())).find((item) => item.name === name);

// Export glTF, on a copy of the example in a folder of its own (the export
// writes into the scene's folder): its mask, effector and time-weight map
// make the mix depend on the point, so the page is refused, offers the bake,
// writes nothing when it is declined and, accepted, the file run --gltf-bake
// writes for the same scene.
async function exportGltf() {
  const scene = path.join(dir, 'example.json');
  fs.copyFileSync(path.join(sourceDir, 'examples/example.json'), scene);
  const served = await startServer(kovaHost, scene, '');
  try {
    const page = await browser.newPage();
    const asked = [];
    page.on('dialog', async (dialog) => {
      asked.push({ type: dialog.type(), text: dialog.message(), offered: dialog.defaultValue() });
      if (dialog.type() === 'prompt') await dialog.accept('face.glb');
      else if (asked.length <= 2) await dialog.dismiss();
      else await dialog.accept();
    });
    await page.goto(served.url);
    check(await page.evaluate(() => window.kovaReady), 'a page loads the example\'s copy');
    await click(page, await page.$('#exportGltf'));
    check(asked.map((a) => a.type).join() === 'prompt,confirm' && asked[0].offered === 'Plane.glb' &&
      asked[1].text.includes('mixer slot 1 ("lift") has a mask texture') && !fs.existsSync(path.join(dir, 'face.glb')),
      `Export glTF offers Plane.glb, then the bake with the reasons, and a declined bake writes nothing (${JSON.stringify(asked)})`);
    await click(page, await page.$('#exportGltf'));
    const status = await page.evaluate(() => window.kovaView.status());
    const run = path.join(dir, 'run.glb');
    execFileSync(kovaHost, ['run', scene, '--gltf', run, '--gltf-bake', '--jobs', '1']);
    check(/^Exported .*face\.glb: 61 baked frames/.test(status) && fs.existsSync(path.join(dir, 'face.glb')) &&
      fs.readFileSync(path.join(dir, 'face.glb')).equals(fs.readFileSync(run)),
      `the bake accepted writes what run --gltf-bake writes (${status})`);
  } finally {
    served.server.kill();
  }
}

// Play on an object of more triangles than --play-triangles: the view draws
// fewer between the same points, each frame shown is run's for its number,
// and Stop draws every triangle again from the frame shown, evaluating
// nothing more. The lighter mesh's bounds hold on meshes that cannot shrink.
async function lighterPlay() {
  const scene = path.join(sourceDir, 'examples/example.json');
  const mdd = path.join(dir, 'example.mdd');
  execFileSync(kovaHost, ['run', scene, '--mdd', mdd, '--jobs', '1']);
  const served = await startServer(kovaHost, scene, '', ['--play-triangles', '200']);
  try {
    const page = await browser.newPage();
    const errors = collectErrors(page);
    await page.goto(served.url);
    check(await page.evaluate(() => window.kovaReady), 'a page loads the example with 200 triangles while playing');
    const triangles = await page.evaluate(() => window.kovaView.triangles());
    const evaluations = () => page.evaluate(() => fetch('/api/evaluations').then((r) => r.json()).then((e) => e.count));
    const before = await evaluations();
    const asked = [];
    page.on('request', (request) => {
      const frame = request.postData()?.match(/"frame":(-?\d+)/);
      if (frame) asked.push(Number(frame[1]));
    });
    await page.click('#play');
    const samples = [];
    for (let i = 0; i < 12; i++) {
      await new Promise((resolve) => setTimeout(resolve, 90));
      samples.push(await page.evaluate(() => ({ frame: window.kovaView.frame(),
        drawn: window.kovaView.drawnTriangles(), positions: window.kovaView.positions() })));
    }
    await page.click('#play');
    await idle(page);
    const drawn = samples.map((sample) => sample.drawn);
    check(drawn.every((count) => count > 0 && count <= 200),
      `while playing the view draws at most 200 of the ${triangles} triangles (${[...new Set(drawn)].join()})`);
    const wrong = samples.filter((sample) => {
      const expected = mddFrame(mdd, sample.frame);
      return sample.positions.some((value, i) => value !== expected[i]);
    });
    // The example's 61 frames take two seconds: the samples wrap once at most.
    const frames = samples.map((sample) => sample.frame);
    const wraps = frames.filter((frame, i) => i > 0 && frame < frames[i - 1]).length;
    check(new Set(frames).size > 2 && wraps <= 1 && wrong.length === 0,
      `the frames shown while playing come in order, each run's for its number, bit for bit (frames ${frames.join()})`);
    const shown = await page.evaluate(() => window.kovaView.frame());
    const still = await page.evaluate(() => window.kovaView.positions());
    check(await page.evaluate(() => window.kovaView.drawnTriangles()) === triangles &&
      still.every((value, i) => value === mddFrame(mdd, shown)[i]),
      `Stop draws all ${triangles} triangles again, at the frame shown (${shown})`);
    check((await evaluations()) - before === asked.length,
      `the server evaluated the ${asked.length} frames played, each once, and nothing at Stop`);
    const bounds = await page.evaluate(async () => {
      const { fewerTriangles } = await import('/playing_mesh.js');
      // A closed surface: a cube of 6 faces at 40 x 40 quads, 19,200 triangles.
      const n = 40;
      const points = [];
      const corners = [];
      for (let face = 0; face < 6; face++) {
        const axis = face % 3;
        const side = face < 3 ? 0 : 1;
        const first = points.length / 3;
        for (let i = 0; i <= n; i++) {
          for (let j = 0; j <= n; j++) {
            const p = [0, 0, 0];
            p[axis] = side;
            p[(axis + 1) % 3] = i / n;
            p[(axis + 2) % 3] = j / n;
            points.push(...p);
          }
        }
        for (let i = 0; i < n; i++) {
          for (let j = 0; j < n; j++) {
            const a = first + i * (n + 1) + j;
            corners.push(a, a + 1, a + n + 1, a + 1, a + n + 2, a + n + 1);
          }
        }
      }
      const cube = fewerTriangles(new Uint32Array(corners), new Float32Array(points), 1000);
      const triples = new Set();
      let valid = true;
      for (let t = 0; cube && t < cube.length; t += 3) {
        const corner = [cube[t], cube[t + 1], cube[t + 2]];
        valid &&= new Set(corner).size === 3 && corner.every((p) => p < points.length / 3);
        triples.add([...corner].sort((x, y) => x - y).join());
      }
      const point = fewerTriangles(new Uint32Array([0, 1, 2, 2, 1, 3]), new Float32Array(12), 1);
      const few = fewerTriangles(new Uint32Array(corners), new Float32Array(points), 20000);
      return { cube: cube ? cube.length / 3 : null, unique: cube && triples.size === cube.length / 3, valid, point, few };
    });
    check(bounds.cube > 300 && bounds.cube <= 1000 && bounds.unique && bounds.valid,
      `a cube of 19,200 triangles comes to ${bounds.cube} of at most 1,000, each a distinct triangle of its points`);
    check(bounds.point === null && bounds.few === null,
      'a mesh whose points all coincide, or one under the limit, is drawn whole');
    check(errors.length === 0, `the page logged no error while playing lighter${errors.length ? ': ' + errors.join('; ') : ''}`);
    const refused = await page.evaluate(async () => {
      const { bytesOf } = await import('/requests.js');
      return bytesOf('POST', '/api/frame', { frame: 'one' }).then(() => 'answered', (error) => error.message);
    });
    check(refused === 'the body is {"frame": N, "panels": true|false}',
      `a refused binary request gives the server's reason (${refused})`);
  } finally {
    served.server.kill();
  }
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kova-serve-page-'));
const savePath = path.join(dir, 'saved.json');
const browser = await launchBrowser(sourceDir);
const { server, url } = await startServer(kovaHost, path.join(sourceDir, 'examples/example.json'), savePath);
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const errors = collectErrors(page);
  await page.goto(url);
  check(await page.evaluate(() => window.kovaReady), 'the page loads the panels and the mesh');
  check((await page.evaluate(() => window.kovaView.positions().length)) === 441 * 3,
    'the 3D view holds the example\'s 441 points');

  const tab = async (name) => {
    const buttons = await page.$$('.panel [data-kind="TabChoiceControl"] button');
    const names = await Promise.all(buttons.map((b) => b.evaluate((e) => e.textContent)));
    await click(page, buttons[names.indexOf(name)]);
  };
  await tab('mixer');
  const before = (await mixerRows(page)).length;
  for (const morph of ['bulge', 'wave', 'lift']) await pick(page, 'Add Morph', morph);
  const rows = await mixerRows(page);
  check(rows.length === before + 3 && rows.slice(-3).map((r) => r[0]).join() === 'bulge,wave,lift',
    'Add Morph adds three rows to the mixer list');

  await clickRow(page, before);
  await dragSlider(page, 'intensity', 40);
  const first = (await mixerRows(page))[before][1];
  await clickRow(page, before + 1);
  await dragSlider(page, 'intensity', -30);
  check(first !== '100' && (await mixerRows(page))[before + 1][1] !== '100',
    `dragging the intensity sliders sets ${first}% and ${(await mixerRows(page))[before + 1][1]}%`);

  await clickRow(page, before);
  // Auto key is on: the drag at frame 0 keyed the slot there.
  await ticksAt(page, [0], 'the timeline ticks the key the drag set at frame 0');
  await goToFrame(page, 10);
  await click(page, await control(page, 'set key'));
  await ticksAt(page, [0, 10], 'a key set shows at once as a tick at frame 10');
  await goToFrame(page, 40);
  await dragSlider(page, 'intensity', 60);
  await click(page, await control(page, 'set key'));
  check((await mixerRows(page))[before][2] === 'E', 'the first new morph is keyed at frames 10 and 40');
  await ticksAt(page, [0, 10, 40], 'the timeline ticks the keyed slot at frames 0, 10 and 40');

  await clickRow(page, before + 1);
  await ticksAt(page, [0], 'another slot shows its own keys');
  await clickRow(page, before + 2, 'Control');
  await makeGroup(page, 'pair');
  const grouped = await mixerRows(page);
  check(grouped[grouped.length - 1][0] === 'G:pair', 'the name dialog makes the group "G:pair"');

  const groupRow = (await page.$$('.panel [data-label="Morph Mixer List"] tr.row'))[grouped.length - 1];
  const rowBox = await groupRow.boundingBox();
  await page.mouse.click(rowBox.x + 20, rowBox.y + rowBox.height / 2, { count: 2, delay: 30 });
  await idle(page);
  await idle(page);
  let panels = await shownPanels(page);
  check(panels.length === 2 && panels[1].width > 0 && panels[1].height > 0,
    `a double click opens the group panel at ${panels[1]?.width} x ${panels[1]?.height}`);
  await page.screenshot({ path: screenshot.replace(/\.png$/, '-group.png') });
  await click(page, (await page.$$('.panel .close'))[1]);
  check((await shownPanels(page)).length === 1, 'the group panel\'s close box closes it');

  await tab('effectors');
  const effectorsBefore = await page.$$eval('.panel [data-label="Effectors List"] tr', (r) => r.length);
  await pick(page, 'Add Effector', 'Effector');
  check(await page.$$eval('.panel [data-label="Effectors List"] tr', (r) => r.length) === effectorsBefore + 1,
    'the picker adds an effector');

  // The example's effector stands still at a scale of 1.6; its "Driver"
  // null walks along X from 0 to 1 over two seconds (frame / 60 at 30 fps).
  check(!(await shownItem(page, 'Driver')).effector, 'the null "Driver" is a plain marker');
  await pick(page, 'Add Effector', 'Driver');
  await goToFrame(page, 12);
  const driverAt12 = await shownItem(page, 'Driver');
  await goToFrame(page, 30);
  const driverAt30 = await shownItem(page, 'Driver');
  const effector = await shownItem(page, 'Effector');
  check(driverAt30.effector && Math.abs(driverAt12.position[0] - 12 / 60) < 1e-9 &&
    Math.abs(driverAt30.position[0] - 30 / 60) < 1e-9,
    `the new effector "Driver" moves with the frame (x ${driverAt12.position[0]} at 12, ${driverAt30.position[0]} at 30)`);
  check(driverAt30.radius === 1 && Math.abs(effector.radius - 1.6) < 1e-9,
    `each effector's sphere has its item's X scale as radius (${driverAt30.radius}, ${effector.radius})`);

  await tab('mixer');
  await click(page, await control(page, 'kovaSheet'));
  panels = await shownPanels(page);
  const sheetIndex = panels.findIndex((p) => p.mouse);
  check(sheetIndex > 0, 'the kovaSheet button opens the sheet');
  const undoBeforeSheet = (await page.evaluate(() => window.kovaView.panels())).undo;
  const sheet = await (await page.$$('.panel'))[sheetIndex].$('canvas.drawing');
  const sheetBox = await sheet.boundingBox();
  const sx = sheetBox.x + sheetBox.width * 0.3;
  const sy = sheetBox.y + 30;
  await page.mouse.move(sx, sy);
  await page.mouse.down({ button: 'right' });
  for (let step = 1; step <= 4; step++) await page.mouse.move(sx + 10 * step, sy);
  await page.mouse.up({ button: 'right' });
  await idle(page);
  await page.screenshot({ path: screenshot.replace(/\.png$/, '-sheet.png') });
  check((await page.evaluate(() => window.kovaView.panels())).undo > undoBeforeSheet,
    'a right drag on the sheet changes an intensity');

  const undoSteps = (await page.evaluate(() => window.kovaView.panels())).undo;
  await page.focus('#view');
  for (let step = 0; step < 3; step++) {
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    await idle(page);
  }
  await page.keyboard.down('Control');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Z');
  await page.keyboard.up('Shift');
  await page.keyboard.up('Control');
  await idle(page);
  const after = await page.evaluate(() => window.kovaView.panels());
  check(after.undo === undoSteps - 2 && after.redo === 2, 'Ctrl+Z three times and Ctrl+Shift+Z once');
  const effectorIds = (await page.evaluate(() => window.kovaView.items())).filter((item) => item.effector)
    .map((item) => item.id).sort();
  check(effectorIds.join() === [...new Set(after.effectors)].sort().join(),
    `the view's effectors follow undo and redo (${effectorIds.join()})`);

  await page.focus('#view');
  await page.keyboard.press('Space');
  await new Promise((resolve) => setTimeout(resolve, 2000));
  await page.keyboard.press('Space');
  await idle(page);
  const fps = await page.$eval('#fps', (e) => e.textContent);
  check(!(await page.evaluate(() => window.kovaView.playing())) && /\d+ fps/.test(fps),
    `Space plays for two seconds and stops (${fps})`);
  // Play draws with a cheaper renderer over the still view; a stop shows the still view again.
  check(await page.$$eval('#view canvas.playing', (all) => all.length === 1 &&
    all.every((canvas) => getComputedStyle(canvas).display === 'none')),
    'playback drew on its own canvas, hidden again when it stops');

  await click(page, await page.$('#save'));
  check(!(await page.evaluate(() => window.kovaView.panels().unsaved)), 'Save clears the unsaved mark');
  const saved = JSON.parse(fs.readFileSync(savePath, 'utf8'));
  const state = JSON.stringify(saved.items.find((item) => item.displacement).displacement.state);
  check(state.includes('"G:pair"'), 'the saved scene holds the group');

  const mdd = path.join(dir, 'run.mdd');
  execFileSync(kovaHost, ['run', savePath, '--mdd', mdd, '--jobs', '1']);
  const rest = JSON.parse(fs.readFileSync(path.join(sourceDir, 'examples/example.json'), 'utf8'))
    .items.find((item) => item.displacement).mesh.points.flat();
  for (const frame of [0, 25, 47]) {
    await goToFrame(page, frame);
    const shown = await page.evaluate(() => window.kovaView.positions());
    const expected = mddFrame(mdd, frame);
    const differing = shown.filter((value, i) => value !== expected[i]).length;
    check(shown.length === expected.length && differing === 0,
      `the 3D view at frame ${frame} is kova-host run's, bit for bit`);
    if (frame === 25) check(shown.some((value, i) => Math.abs(value - rest[i]) > 1e-3), 'the mesh is deformed');
  }

  await clickRow(page, before);
  await ticksAt(page, [0, 10, 40], 'the keyed slot selected again ticks its keys');

  check(errors.length === 0, `the page logged no error${errors.length ? ': ' + errors.join('; ') : ''}`);
  await page.screenshot({ path: screenshot });
  console.log(`screenshot: ${screenshot}`);
  await exportGltf();
  await lighterPlay();
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(dir, { recursive: true, force: true });
}
