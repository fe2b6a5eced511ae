// What the browser tests of kova-host serve share: Chromium and
// puppeteer-core found or the test skipped, the server started, the page's
// errors collected, and the hand's moves on the panels.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

export const skip = (why) => {
  console.log(`SKIPPED: ${why}`);
  process.exit(77);
};

export const check = (ok, what) => {
  if (!ok) throw new Error(what);
  console.log(`ok: ${what}`);
};

// Headless Chromium, through puppeteer-core from the source tree's node_modules.
export async function launchBrowser(sourceDir) {
  const chromium = process.env.KOVA_CHROMIUM || '/usr/bin/chromium';
  if (!fs.existsSync(chromium)) skip(`${chromium} is not installed (apt-get install chromium)`);
  let puppeteer;
  try {
    puppeteer = createRequire(path.join(sourceDir, 'package.json'))('puppeteer-core');
  } catch {
    skip(`puppeteer-core is not in ${sourceDir}/node_modules (run npm ci there)`);
  }
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // The sandbox cannot start as root (CI); WebGL runs on the CPU.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
}

// Without a savePath, the page saves as a name in the scene's folder.
export function startServer(kovaHost, scene, savePath, options = []) {
  const saving = savePath ? ['--save', savePath] : [];
  const server = spawn(kovaHost, ['serve', scene, '--port', '0', ...saving, ...options],
    { stdio: ['ignore', 'pipe', 'inherit'] });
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

// Every page error, console error and refused request, by its words.
export function collectErrors(page) {
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  // The console names a refused request only by its status; this names it.
  page.on('response', async (response) => {
    if (response.status() >= 400) {
      const body = await response.text().catch(() => '');
      errors.push(`${response.request().method()} ${response.url()}: ${body}`);
    }
  });
  return errors;
}

export const idle = (page) => page.evaluate(() => window.kovaView.idle());
export const shownPanels = (page) => page.evaluate(() => window.kovaView.panels().panels);

export async function control(page, label, selector = '', panelIndex = 0) {
  const panel = (await page.$$('.panel'))[panelIndex];
  const handle = await panel.$(`[data-label="${label}"] ${selector}`);
  if (!handle) throw new Error(`no control "${label}" ${selector} on panel ${panelIndex}`);
  return handle;
}

export async function click(page, handle, options = {}) {
  await handle.click(options);
  await idle(page);
}

export async function pick(page, label, text) {
  const panel = (await page.$$('.panel'))[0];
  if (await panel.$(`[data-label="${label}"] button.picker`)) return pickSeveral(page, label, [text]);
  const select = await control(page, label, 'select');
  const value = await select.evaluate((s, t) => [...s.options].find((o) => o.text === t)?.value, text);
  if (value === undefined) throw new Error(`"${label}" offers no "${text}"`);
  await select.select(value);
  await idle(page);
}

export async function mixerRows(page, panelIndex = 0) {
  return page.$$eval(`.panel:nth-of-type(${panelIndex + 1}) [data-label$="Mixer List"] tr.row`,
    (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
}

export async function clickRow(page, index, modifier) {
  const rows = await page.$$('.panel [data-label="Morph Mixer List"] tr.row');
  if (modifier) await page.keyboard.down(modifier);
  await rows[index].click();
  if (modifier) await page.keyboard.up(modifier);
  await idle(page);
}

// Drags a slider's thumb by `dx` pixels, in steps, as a hand does.
export async function dragSlider(page, label, dx) {
  const range = await control(page, label, 'input[type=range]');
  const box = await range.boundingBox();
  const y = box.y + box.height / 2;
  const x = box.x + box.width * 0.25;
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let step = 1; step <= 5; step++) await page.mouse.move(x + (dx * step) / 5, y);
  await page.mouse.up();
  await idle(page);
}

export async function goToFrame(page, frame) {
  await page.click('#frameNumber', { clickCount: 3 });
  await page.keyboard.type(String(frame));
  await page.keyboard.press('Enter');
  await idle(page);
  check((await page.evaluate(() => window.kovaView.panels().frame)) === frame, `the frame field moves to ${frame}`);
}

export async function tab(page, name) {
  const buttons = await page.$$('.panel [data-kind="TabChoiceControl"] button');
  const names = await Promise.all(buttons.map((b) => b.evaluate((e) => e.textContent)));
  if (!names.includes(name)) throw new Error(`no tab "${name}" (${names.join(', ')})`);
  await click(page, buttons[names.indexOf(name)]);
}

// A long menu's picker: each name typed in its filter and ticked (or, in a
// menu that picks one, clicked), then added at once.
export async function pickSeveral(page, label, names, filters = names) {
  await (await control(page, label, 'button.picker')).click();
  const picker = await page.waitForSelector(`.menuPicker[data-label="${label}"]`);
  const several = Boolean(await picker.$('button.add'));
  for (const [i, name] of names.entries()) {
    const filter = await picker.$('input[type=search]');
    await filter.click({ clickCount: 3 });
    await page.keyboard.press('Backspace');
    await page.keyboard.type(filters[i]);
    const row = await picker.$(`.item[title="${name}"]:not([hidden])`);
    if (!row) throw new Error(`"${label}" shows no "${name}" for the filter "${filters[i]}"`);
    await row.click();
  }
  if (several) await (await picker.$('button.add')).click();
  await idle(page);
}

// "make group" on the rows marked, named in the plug-in's name dialog.
export async function makeGroup(page, name) {
  await (await control(page, 'make group')).click();
  await page.waitForSelector('#dialog[open]');
  await page.type('#dialogFields input', name);
  await page.click('#dialogOk');
  await idle(page);
}
