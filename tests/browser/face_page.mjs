// kova-host serve on a real face: the 53-morph head of the shared test data
// in a LightWave scene with two nulls, driven in headless Chromium by clicks,
// drags and typing only, as an artist works on it. Exits 77 (skipped)
// without Chromium, node_modules or the shared test data.
// Usage: node face_page.mjs KOVA_HOST SOURCE_DIR TESTDATA_DIR SCREENSHOT_DIR
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { skip, check, launchBrowser, startServer, collectErrors, idle, control, click, pick,
  mixerRows, clickRow, dragSlider, tab, goToFrame, makeGroup } from './page_driver.mjs';

const [kovaHost, sourceDir, testdata, shots] = process.argv.slice(2);
const face = path.join(testdata, 'lwo/facegen/meshExportLwo.lwo');
if (!fs.existsSync(face)) skip(`${face} is missing (the shared test data is not beside the project)`);

// The face with Kova newly applied, over three seconds.
const faceAlone = `LWSC
3

FirstFrame 0
LastFrame 90
FramesPerSecond 30

LoadObjectLayer 1 face.lwo
Plugin DisplacementHandler 1 Kova
EndPlugin
ShadowOptions 7
`;

// The face and two nulls beside it.
const faceScene = `${faceAlone}
AddNullObject Jaw
ShadowOptions 7

AddNullObject Brow
ShadowOptions 7
`;

// One channel of an item's motion: a constant, or keys [value, seconds]
// joined by straight lines.
const channel = (index, keys) => `Channel ${index}
{ Envelope
  ${keys.length}
${keys.map(([value, time]) => `  Key ${value} ${time} 3 0 0 0 0 0 0\n`).join('')}  Behaviors 1 1
}
`;
// The face with Kova, and a second object beside it: the same file as
// "Prop", turned a quarter about Y and sliding along X from 250 to 400 over
// the 3 seconds.
const propHeading = Math.PI / 2;
const propScene = `${faceAlone}
LoadObjectLayer 1 prop.lwo
ObjectMotion
NumChannels 9
${channel(0, [[250, 0], [400, 3]])}${[0, 0, propHeading, 0, 0, 1, 1, 1].map((value, i) => channel(i + 1, [[value, 0]])).join('')}ShadowOptions 7
`;

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kova-face-page-'));
fs.symlinkSync(face, path.join(dir, 'face.lwo'));
fs.symlinkSync(face, path.join(dir, 'prop.lwo'));
fs.writeFileSync(path.join(dir, 'face.lws'), faceScene);
fs.writeFileSync(path.join(dir, 'prop.lws'), propScene);

const playing = (page) => page.evaluate(() => window.kovaView.playing());
const rowNames = async (page) => (await mixerRows(page)).map((row) => row[0]);

async function press(page, key) {
  await page.keyboard.press(key);
  await idle(page);
}

async function typeInto(page, handle, text) {
  await handle.click({ clickCount: 3 });
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  await idle(page);
}

// Nothing cut: every list cell and every label shows its whole text.
async function nothingCut(page, where) {
  const cut = await page.evaluate(() => {
    const out = [];
    for (const cell of document.querySelectorAll('.panel .list td, .panel .list th'))
      if (cell.scrollWidth > cell.clientWidth) out.push(cell.textContent);
    for (const label of document.querySelectorAll('.panel .label')) {
      const panel = label.closest('.panel').getBoundingClientRect();
      const range = document.createRange();
      range.selectNodeContents(label);
      if (range.getBoundingClientRect().left < panel.left) out.push(label.textContent);
    }
    return out;
  });
  check(cut.length === 0, `no list cell or label is cut ${where} (${cut.join(', ')})`);
}

const browser = await launchBrowser(sourceDir);
const { server, url } = await startServer(kovaHost, path.join(dir, 'face.lws'), path.join(dir, 'saved.lws'));
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1600, height: 1000 });
  const errors = collectErrors(page);
  const sent = [];
  page.on('request', (request) => {
    if (request.url().includes('/api/action')) sent.push(JSON.parse(request.postData()));
  });
  // The gesture ids of the edits sent since `from`, one per action.
  const gesturesSince = (from) => sent.slice(from).filter((body) => body.action.do !== 'panel')
    .map((body) => body.gesture);
  await page.goto(url);
  check(await page.evaluate(() => window.kovaReady), 'the page loads the face');
  // The file is one layer of two surfaces: the glasses (582 points, 611
  // polygons) and the mouth the morphs move (118 points, 98 polygons); its
  // 587 quads and 122 triangles are 1,296 triangles, all of them drawn.
  const drawn = await page.evaluate(() => ({ points: window.kovaView.positions().length / 3,
    triangles: window.kovaView.triangles() }));
  check(drawn.points === 700 && drawn.triangles === 1296,
    `the view draws every point and polygon of the file (${drawn.points} points, ${drawn.triangles} triangles)`);
  await tab(page, 'mixer');
  for (const morph of ['Expression.Anger', 'Expression.Fear'])
    await pick(page, 'Add Morph', `${morph}`);
  const slots = await rowNames(page);
  check(slots.length === 2, `two morphs added (${slots.join(', ')})`);

  // Keys after a drag, after a typed value, and on a list the artist clicked.
  await clickRow(page, 0);
  let from = sent.length;
  await dragSlider(page, 'intensity', 30);
  const drag = gesturesSince(from);
  check(drag.length > 1 && drag.every((id) => id && id === drag[0]),
    `a slider drag's ${drag.length} values are one gesture`);
  await press(page, 'Space');
  check(await playing(page), 'Space after a slider drag plays');
  await press(page, 'Space');
  check(!(await playing(page)) && (await rowNames(page)).join() === slots.join(),
    'Space again stops, and no slot is lost');
  from = sent.length;
  await typeInto(page, await control(page, 'intensity', 'input[type=number]'), '29');
  const typed = gesturesSince(from);
  check(typed.length === 1 && typed[0] && typed[0] !== drag[0], 'a typed value is a gesture of its own');
  await press(page, 'Backspace');
  check((await rowNames(page)).join() === slots.join(), 'Backspace after a typed value deletes nothing');
  await press(page, 'Space');
  check(await playing(page), 'Space after a typed value plays');
  await press(page, 'Space');
  await clickRow(page, 1);
  for (const key of ['Space', 'Space', 'Backspace']) await press(page, key);
  check((await rowNames(page)).join() === slots.join(),
    'Space and Backspace on a clicked list delete nothing');
  await press(page, 'Delete');
  check((await rowNames(page)).join() === slots[0], 'Delete on a clicked list is the plug-in\'s: it deletes the slot');

  // "show envelope" on a keyframed slot: each key right above its tick on the timeline.
  await clickRow(page, 0);
  for (const frame of [0, 90]) {
    await goToFrame(page, frame);
    await dragSlider(page, 'intensity', frame === 0 ? -20 : 20);
    await click(page, await control(page, 'set key'));
  }
  await click(page, await control(page, 'show envelope'));
  const marks = await page.evaluate(() => {
    // The page x of each run of key-orange pixels in a canvas.
    const orange = (canvas) => {
      const box = canvas.getBoundingClientRect();
      const context = canvas.getContext('2d');
      const xs = new Set();
      for (let y = 0; y < canvas.height; y++) {
        const row = context.getImageData(0, y, canvas.width, 1).data;
        for (let x = 0; x < canvas.width; x++)
          if (row[4 * x] === 0xe0 && row[4 * x + 1] === 0xa0 && row[4 * x + 2] === 0x30) xs.add(x);
      }
      const runs = [];
      for (const x of [...xs].sort((a, b) => a - b)) {
        const last = runs[runs.length - 1];
        if (last && x <= last.end + 2) last.end = x;
        else runs.push({ start: x, end: x });
      }
      return runs.map((run) => box.left + ((run.start + run.end) / 2) * (box.width / canvas.width));
    };
    return { envelope: orange(document.getElementById('envelope')), ticks: orange(document.getElementById('ticks')) };
  });
  check(marks.envelope.length >= 2 && marks.ticks.length === marks.envelope.length &&
    marks.envelope.every((x, i) => Math.abs(x - marks.ticks[i]) <= 1.5),
    `the envelope's keys lie over their ticks on the timeline (${marks.envelope.map(Math.round)} / ${marks.ticks.map(Math.round)})`);

  // Keys on the timeline, with the 3D view focused: Home, the next key, a frame on.
  const keyFrames = (await page.evaluate(() => window.kovaView.panels().slotKeys)).slice().sort((x, y) => x - y);
  const keyedMark = async () => (await (await control(page, 'intensity')).evaluate((e) => e.dataset.keyed)) ?? 'none';
  await page.click('#view');
  await press(page, 'End');
  check((await page.evaluate(() => window.kovaView.frame())) === 90, 'End goes to the last frame');
  await press(page, 'Home');
  await press(page, 'ArrowUp');
  const next = await page.evaluate(() => window.kovaView.frame());
  check(next === keyFrames.find((frame) => frame > 0) && (await keyedMark()) === 'here',
    `Up steps to the next key, at frame ${next} of ${keyFrames}, and the intensity field shows a key here`);
  await press(page, 'ArrowLeft');
  const back = await page.evaluate(() => window.kovaView.frame());
  check(back === next - 1 && (await keyedMark()) === (keyFrames.includes(back) ? 'here' : 'elsewhere'),
    `Left steps back one frame, to ${back}, and the field tells a key there from keys elsewhere`);
  await click(page, await page.$('#nextKey'));
  check((await page.evaluate(() => window.kovaView.frame())) === next, 'the next-key button steps to the key again');
  const hints = await page.evaluate(() => ({
    autoKey: document.querySelector('.panel [data-kind="BoolControl"][data-label=""]')?.title,
    mode: document.querySelector('.panel [data-kind="PopupControl"][data-label=""]')?.title,
    column: [...document.querySelectorAll('.panel [data-label="Morph Mixer List"] th')].find((th) => th.textContent === 'E')?.title,
  }));
  check(/auto key/.test(hints.autoKey) && /driven key/.test(hints.mode) && /keyframes/.test(hints.column),
    `the unlabelled controls and the column letters say what they are on hover (${Object.values(hints).join(' | ')})`);

  // On a driven key the curve is the driver's: no frames, no ticks.
  await pick(page, 'Add Morph', 'Expression.Fear');
  await clickRow(page, 1);
  await pick(page, '', 'driven key');
  await pick(page, 'driver', 'Jaw');
  await click(page, await control(page, 'set key'));
  await click(page, await control(page, 'show envelope'));
  const drivenName = await page.$eval('#envelopeName', (e) => e.textContent);
  const drivenTicks = await page.evaluate(() => window.kovaView.ticks().envelope);
  check(/\(driven\): keys at driver values/.test(drivenName) && !/frame/.test(drivenName) &&
    drivenTicks.length === 0, `a driven key's envelope is drawn against its driver ("${drivenName}", no ticks)`);
  await tab(page, 'mixer');

  await nothingCut(page, 'on the mixer tab');

  fs.mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, 'face-main-panel.png') });

  // The sheet opens beside the main panel, whole in the window; a right-drag on it is one gesture.
  const slotsNow = await rowNames(page);
  await click(page, await control(page, 'kovaSheet'));
  const boxes = await page.$$eval('.panel', (all) => all.map((p) => p.getBoundingClientRect().toJSON()));
  const [main, sheet] = boxes;
  check(boxes.length === 2 && sheet.left >= main.right && sheet.right <= 1600 && sheet.bottom <= 1000,
    `the sheet lies beside the main panel and inside the window (${JSON.stringify(sheet)})`);
  const sheetCanvas = await (await page.$$('.panel'))[1].$('canvas.drawing');
  const at = await sheetCanvas.boundingBox();
  from = sent.length;
  await page.mouse.move(at.x + at.width * 0.3, at.y + 30);
  await page.mouse.down({ button: 'right' });
  for (let step = 1; step <= 4; step++) await page.mouse.move(at.x + at.width * 0.3 + 10 * step, at.y + 30);
  await page.mouse.up({ button: 'right' });
  await idle(page);
  const sheetScale = await (await page.$$('.panel'))[1].evaluate((e) => Number(e.dataset.scale));
  const pressed = sent.slice(from).map((body) => body.action).find((action) => action.do === 'mouse');
  const areaBox = await page.$$eval('.panel', (all) => all[1].querySelector('.area').getBoundingClientRect().toJSON());
  check(sheetScale >= 2 && Math.abs(pressed.x - (at.width * 0.3) / sheetScale) <= 1 &&
    Math.abs(pressed.y - 30 / sheetScale) <= 1 && areaBox.width >= 2 * (at.width / sheetScale) - 1,
    `the sheet is drawn ${sheetScale} times as large, and the mouse is read in its own pixels (${pressed.x}, ${pressed.y})`);
  // The sheet starts at the scene's range, 0 to 90: 90 frames are doubled
  // twice to reach 200 pixels, 4 pixels a frame from 4 pixels in. The page
  // numbers its grid lines and names its rows (15 pixels each, from 4 down).
  const around = await (await page.$$('.panel'))[1].evaluate((box) => {
    const drawn = box.querySelector('canvas.drawing').getBoundingClientRect();
    const place = (e) => e.getBoundingClientRect();
    return {
      range: [...box.querySelectorAll('[data-kind="NumControl"] input')].map((e) => e.value),
      frames: [...box.querySelectorAll('.sheetFrame')].map((e) => [e.textContent, place(e).left - drawn.left]),
      names: [...box.querySelectorAll('.sheetName')].map((e) => [e.textContent,
        (place(e).top + place(e).bottom) / 2 - drawn.top, place(e).right <= drawn.left, place(e).left >= box.getBoundingClientRect().left]),
    };
  });
  const tenAt = around.frames.find(([text]) => text === '10');
  const rowsAt = around.names.map(([name, middle]) => [name, Math.round((middle / sheetScale - 4 - 7.5) / 15)]);
  check(around.range.join() === '0,90' && around.frames[0]?.[0] === '0' &&
    Math.abs(tenAt?.[1] + 1 - (4 + 10 * 4) * sheetScale) <= 1.5 &&
    rowsAt.map(([name]) => name).join() === slotsNow.join() && rowsAt.every(([, row], i) => row === i) &&
    around.names.every(([, , left, inside]) => left && inside),
    `the sheet shows the scene's frames 0 to 90, numbered (10 at ${tenAt?.[1]}), its rows named (${JSON.stringify(rowsAt)})`);
  const sheetDrag = gesturesSince(from);
  check(sheetDrag.length >= 3 && sheetDrag.every((id) => id && id === sheetDrag[0]),
    `a right-drag on the sheet, press to release, is one gesture (${sheetDrag.length} actions)`);
  await page.screenshot({ path: path.join(shots, 'face-sheet.png') });
  await click(page, (await page.$$('.panel .close'))[1]);

  // The picker: a filter, then three morphs ticked and added at once.
  const rowsBefore = await rowNames(page);
  await (await control(page, 'Add Morph', 'button.picker')).click();
  await page.keyboard.type('jaw');
  const shown = await page.$$eval('.menuPicker .item:not([hidden])', (all) => all.map((e) => e.title));
  const total = await page.$$eval('.menuPicker .item', (all) => all.length);
  check(total === 54 && shown.length >= 3 && shown.every((name) => /jaw/i.test(name)),
    `the filter "jaw" leaves ${shown.length} of ${total} items, all with "jaw" (${shown.join(', ')})`);
  const three = ['Expression.Jaw Down', 'Expression.Jaw Forward', 'Expression.Jaw Left'];
  for (const name of three) await page.click(`.menuPicker .item[title="${name}"]`);
  check((await page.$eval('.menuPicker button.add', (e) => e.textContent)) === 'Add 3', 'the Add button counts the ticked morphs');
  await page.screenshot({ path: path.join(shots, 'face-picker.png') });
  await page.click('.menuPicker button.add');
  await idle(page);
  check((await rowNames(page)).join() === [...rowsBefore, ...three].join(), 'the three morphs are added in one go, in order');

  // The mixer list's filter hides the rows without the words typed, through a redraw.
  await (await control(page, 'Morph Mixer List', 'tr.filter input')).click();
  await page.keyboard.type('jaw');
  const visibleRows = () => page.$$eval('.panel [data-label="Morph Mixer List"] tr.row',
    (rows) => rows.filter((row) => !row.hidden).map((row) => row.cells[0].textContent));
  check((await visibleRows()).join() === three.join(), 'the mixer list\'s filter "jaw" shows the three jaw morphs');
  await clickRow(page, 3);
  check((await visibleRows()).join() === three.join() &&
    (await control(page, 'Morph Mixer List', 'tr.filter input').then((f) => f.evaluate((e) => e.value))) === 'jaw',
    'a click on a filtered row keeps the filter');
  await (await control(page, 'Morph Mixer List', 'tr.filter input')).click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  check((await visibleRows()).length === 5, 'an empty filter shows every row');

  // A row's own slider: it selects its row and drags its intensity, as one gesture.
  const rowSliders = await page.$$('.panel [data-label="Morph Mixer List"] tr.row input.rowSlider');
  check(rowSliders.length === 5, 'every mixer row has a slider');
  const track = await rowSliders[4].boundingBox();
  from = sent.length;
  await page.mouse.move(track.x + track.width / 2, track.y + track.height / 2);
  await page.mouse.down();
  for (let step = 1; step <= 5; step++) await page.mouse.move(track.x + track.width / 2 + 6 * step, track.y + track.height / 2);
  await page.mouse.up();
  await idle(page);
  const rowDrag = gesturesSince(from);
  const afterRowDrag = await mixerRows(page);
  const mainIntensity = await control(page, 'intensity', 'input[type=number]').then((f) => f.evaluate((e) => e.value));
  check(rowDrag.length > 1 && rowDrag.every((id) => id === rowDrag[0]) &&
    afterRowDrag[4][1] !== '100' && mainIntensity === afterRowDrag[4][1] &&
    (await page.$$eval('.panel [data-label="Morph Mixer List"] tr.row', (rows) => rows[4].classList.contains('marked'))),
    `dragging "Jaw Left"'s own slider selects it and sets ${afterRowDrag[4][1]}%, as the panel's intensity shows`);

  // A group of the jaw morphs, named in the plug-in's dialog, opened by a double click.
  await clickRow(page, 2);
  await clickRow(page, 3, 'Control');
  await clickRow(page, 4, 'Control');
  await makeGroup(page, 'jaw');
  const grouped = await rowNames(page);
  check(grouped[grouped.length - 1] === 'G:jaw', `the name dialog makes the group "G:jaw" (${grouped.join(', ')})`);
  const groupRow = (await page.$$('.panel [data-label="Morph Mixer List"] tr.row'))[grouped.length - 1];
  const groupBox = await groupRow.boundingBox();
  await page.mouse.click(groupBox.x + 20, groupBox.y + groupBox.height / 2, { count: 2, delay: 30 });
  await idle(page);
  await idle(page);
  const windows = await page.$$eval('.panel', (all) => all.map((p) => p.getBoundingClientRect().toJSON()));
  check(windows.length === 2 && windows[1].left >= windows[0].right && windows[1].bottom <= 1000,
    'the group panel opens beside the main panel, whole in the window');
  await page.screenshot({ path: path.join(shots, 'face-group-panel.png') });
  await click(page, (await page.$$('.panel .close'))[1]);

  // The sequence: a key's frame is read and typed in its mini slider's field.
  await tab(page, 'sequence');
  await pick(page, 'Add Morph', 'Expression.Fear');
  const frameField = await control(page, 'frame', 'input[type=number]');
  await typeInto(page, frameField, '12');
  const sequence = await page.$$eval('.panel [data-label="Morph List"] tr',
    (rows) => rows.slice(1).map((row) => [...row.cells].map((cell) => cell.textContent)));
  check(sequence.length === 1 && sequence[0][1] === '12' &&
    (await control(page, 'frame', 'input[type=number]').then((f) => f.evaluate((e) => e.value))) === '12',
    `a sequence key's frame typed as 12 shows in its field and the list (${JSON.stringify(sequence)})`);
  await nothingCut(page, 'on the sequence tab');
  const frameBox = await (await control(page, 'frame', 'input[type=number]')).boundingBox();
  check(frameBox.width >= 36, `the frame's field is wide enough to read (${frameBox.width} px)`);

  // The effector's falloff graph: the plug-in's light dots on the host's dark ground.
  await tab(page, 'effectors');
  await pick(page, 'Add Effector', 'Jaw');
  const graph = await page.evaluate(() => {
    const panel = window.kovaView.panels().panels[0];
    const area = panel.controls.find((c) => c.kind === 'CanvasControl' && c.state !== 'hidden');
    const canvas = document.querySelector('.panel canvas.drawing');
    const pixels = canvas.getContext('2d').getImageData(area.x, area.y, area.w, area.h).data;
    let dark = 0;
    let light = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      const grey = (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3;
      if (pixels[i + 3] === 255 && grey < 80) dark += 1;
      if (grey > 180) light += 1;
    }
    return { dark: dark / (pixels.length / 4), light };
  });
  check(graph.dark > 0.5 && graph.light > 0,
    `the falloff graph is drawn on a dark ground (${Math.round(graph.dark * 100)}% dark, ${graph.light} light pixels)`);

  // The common tab's help keeps the plug-in's lines apart.
  await tab(page, 'common');
  const help = await page.$$eval('.panel .control.text', (all) => all.map((e) => e.innerText));
  check(help.some((text) => text.split('\n').length >= 3) && help.join(' ').includes('shortcuts'),
    `the common tab's help keeps its line breaks (${JSON.stringify(help).slice(0, 120)})`);

  // A typed value undone with Ctrl+Z leaves the script too.
  await tab(page, 'mixer');
  const intensityField = () => control(page, 'intensity', 'input[type=number]');
  await clickRow(page, 0);
  await typeInto(page, await intensityField(), '50');
  const kept = (await mixerRows(page))[0][1];
  await typeInto(page, await intensityField(), '57');
  await page.click('#view');
  await page.keyboard.down('Control');
  await press(page, 'z');
  await page.keyboard.up('Control');
  const undoneRows = (await mixerRows(page))[0][1];
  check(undoneRows === kept, `Ctrl+Z takes the typed 57 back (${kept} / ${undoneRows})`);

  // One drag is one undo step; the undo keeps the row marked and the sheet open.
  const undoOnce = async () => {
    await page.click('#view');
    await page.keyboard.down('Control');
    await press(page, 'z');
    await page.keyboard.up('Control');
  };
  const marked = () => page.$$eval('.panel [data-label="Morph Mixer List"] tr.row',
    (rows) => rows.map((row, i) => (row.classList.contains('marked') ? i : -1)).filter((i) => i >= 0));
  await clickRow(page, 1);
  await click(page, await control(page, 'kovaSheet'));
  const beforeDrag = (await mixerRows(page))[1][1];
  from = sent.length;
  await dragSlider(page, 'intensity', 40);
  const dragValues = gesturesSince(from).length;
  const dragged = (await mixerRows(page))[1][1];
  await undoOnce();
  const afterUndo = (await mixerRows(page))[1][1];
  const ghosted = await (await control(page, 'intensity')).evaluate((e) => e.classList.contains('ghosted'));
  const windowsOpen = await page.$$eval('.panel', (all) => all.map((p) => p.dataset.title));
  check(dragValues > 1 && dragged !== beforeDrag && afterUndo === beforeDrag &&
    (await marked()).join() === '1' && !ghosted && windowsOpen.some((title) => title.startsWith('kovaSheet')),
    `one Ctrl+Z undoes a drag of ${dragValues} values (${beforeDrag} -> ${dragged} -> ${afterUndo}), the row stays marked and the sheet open`);
  await click(page, (await page.$$('.panel .close'))[1]);

  // The items' names: shown beside two nulls; the toggle hides them, and the pointer names one.
  check((await page.evaluate(() => window.kovaView.items())).every((item) => item.named), 'two nulls are named');
  await click(page, await page.$('#names'));
  check((await page.evaluate(() => window.kovaView.items())).every((item) => !item.named), 'Names hides the names');
  const brow = await page.evaluate(() => window.kovaView.itemOnPage('Brow'));
  await page.mouse.move(brow.x + 3, brow.y + 2);
  const tip = await page.$eval('#itemName', (e) => !e.hidden && e.textContent);
  check(/\bBrow\b/.test(tip), `the pointer on a null names it (${tip})`);
  await click(page, await page.$('#names'));

  // Save, then the script downloaded: kova-host ui replays it to the same saved scene.
  await click(page, await page.$('#save'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
  await page.click('#downloadScript');
  const script = path.join(dir, 'kova.ui');
  for (let wait = 0; wait < 50 && !fs.existsSync(script); wait++) await new Promise((r) => setTimeout(r, 100));
  check(fs.existsSync(script), 'Download script writes kova.ui');
  const replayed = path.join(dir, 'replayed.lws');
  execFileSync(kovaHost, ['ui', path.join(dir, 'face.lws'), '--script', script, '--save', replayed]);
  const saved = fs.readFileSync(path.join(dir, 'saved.lws'), 'utf8');
  check(saved.includes('Expression.Jaw Left') && saved === fs.readFileSync(replayed, 'utf8'),
    `kova-host ui replays the downloaded script (${fs.readFileSync(script, 'utf8').split('\n').length - 2} lines) to the scene the page saved`);

  // Save as, on a server without --save: an .lws scene is offered as .lws and
  // keeps every line but Kova's block; a .json asks first, as it drops them.
  const second = await startServer(kovaHost, path.join(dir, 'prop.lws'), '', []);
  try {
    const other = await browser.newPage();
    const otherErrors = collectErrors(other);
    const prompts = [];
    const names = ['copy.json', 'copy.lws', 'both.lws'];
    other.on('dialog', async (dialog) => {
      prompts.push({ type: dialog.type(), offered: dialog.defaultValue() });
      if (dialog.type() === 'prompt') await dialog.accept(names.shift());
      else if (dialog.message().startsWith('Apply Kova')) await dialog.accept();
      else await dialog.dismiss();
    });
    await other.goto(second.url);
    check(await other.evaluate(() => window.kovaReady), 'a second page loads the face without --save');
    // The prop is drawn as its mesh where it stands at the frame. Its file's
    // points span x -87.213..87.584, y -87.239..33.691, z -95.440..60.188; a
    // quarter turn about Y takes z to x and -x to z, and the slide adds X.
    for (const [frame, x] of [[0, 250], [45, 325]]) {
      await goToFrame(other, frame);
      const prop = (await other.evaluate(() => window.kovaView.items())).find((item) => item.name === 'prop');
      const expected = [x - 95.440, -87.239, -87.584, x + 60.188, 33.691, 87.213];
      check(prop?.meshBox && prop.meshBox.every((value, i) => Math.abs(value - expected[i]) < 0.01),
        `at frame ${frame} the prop's mesh spans ${prop?.meshBox?.map((v) => v.toFixed(2))}, turned and slid to x = ${x}`);
    }
    await tab(other, 'mixer');
    await pick(other, 'Add Morph', 'Expression.Anger');
    // A typed whole percentage reads back as typed: the float nearest 0.29
    // lies below it, and a truncating panel would show 28.
    const percentShown = async (where) => (await mixerRows(where))[0][1];
    for (const typedValue of ['57', '-58', '29']) {
      await typeInto(other, await control(other, 'intensity', 'input[type=number]'), typedValue);
      const listed = await percentShown(other);
      check(listed === typedValue, `typed ${typedValue}, the mixer list reads ${listed}`);
    }
    await click(other, await other.$('#saveAs'));
    check(prompts.map((p) => p.type).join() === 'prompt,confirm' && prompts[0].offered === 'scene.lws' &&
      !fs.existsSync(path.join(dir, 'copy.json')), 'Save as offers scene.lws, and a .json is written only once confirmed');
    await click(other, await other.$('#saveAs'));
    const outside = (text) => text.replace(/Plugin DisplacementHandler 1 Kova\n[\s\S]*?EndPlugin\n/, '');
    const copy = fs.readFileSync(path.join(dir, 'copy.lws'), 'utf8');
    check(copy.includes('Expression.Anger') && outside(copy) === outside(propScene),
      'the scene saved as copy.lws keeps every line but Kova\'s block');
    // Kova applied to the prop from the object picker: the page loads again
    // on the prop's own, newly applied panel, and a save as .lws writes its
    // block among the prop's lines, every other line as it was.
    check(await other.$eval('#objectPicker', (picker) => [...picker.options].map((o) => o.text).join()) ===
      'face,prop (apply Kova)', 'the object picker offers the face and Kova for the prop');
    await Promise.all([other.waitForNavigation(), other.select('#objectPicker', 'prop')]);
    check(await other.evaluate(() => window.kovaReady), 'the page loads again on the prop');
    await tab(other, 'mixer');
    check((await mixerRows(other)).length === 0 && await other.$eval('#objectPicker', (p) => p.value) === 'prop',
      'the prop\'s panel starts as newly applied, with no slot');
    await click(other, await other.$('#saveAs'));
    await idle(other);
    const blocks = /Plugin DisplacementHandler 1 Kova\n[\s\S]*?EndPlugin\n/g;
    const both = fs.readFileSync(path.join(dir, 'both.lws'), 'utf8');
    const blockAt = [...both.matchAll(blocks)].map((match) => match.index);
    check(blockAt.length === 2 && blockAt[1] > both.indexOf('LoadObjectLayer 1 prop.lwo') &&
      both.replace(blocks, '') === propScene.replace(blocks, '') && both.includes('Expression.Anger'),
      'Kova applied to the prop is saved as a block among its lines, every other line unchanged');
    const reloaded = await startServer(kovaHost, path.join(dir, 'copy.lws'), '', []);
    try {
      await other.goto(reloaded.url);
      check(await other.evaluate(() => window.kovaReady), 'the page loads the saved copy');
      await tab(other, 'mixer');
      const listed = await percentShown(other);
      check(listed === '29', `the saved 29 reads ${listed} in the list after the scene is loaded again`);
    } finally {
      reloaded.server.kill();
    }
    check(otherErrors.length === 0, `the second page logged no error${otherErrors.length ? ': ' + otherErrors.join('; ') : ''}`);
  } finally {
    second.server.kill();
  }

  check(errors.length === 0, `the page logged no error${errors.length ? ': ' + errors.join('; ') : ''}`);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(dir, { recursive: true, force: true });
}
