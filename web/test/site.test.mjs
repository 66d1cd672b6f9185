// The page against the command line: for three sets of values, opened from a link, every
// download is the native program's file byte for byte and every preview shows the native
// sheet; a refused value shows the command line's message beside its field and disables
// every download until it is mended; warnings and the dimension table are the command
// line's. Any console error or unhandled rejection fails the test it came in.
//
//   node web/test/site.test.mjs --site DIR --modules NODE_MODULES --native STENCIL_SHEETS --font TTF
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { argument, run } from './harness.mjs';
import { decodePng, difference, shrink } from './png.mjs';

const native = argument('native'), font = argument('font');
const everyOutput = ['--pdf', 'stencil-sheets.pdf', '--image-pdf', 'stencil-sheets-images.pdf', '--svg', '--cut'];

// The page's address for the values, and the command line's arguments for them.
const valueSets = [
  {},
  { paper: 'letter', pitch: '7spi', 'hole-diameter': '1.2', thickness: '1.6' },
  { pitch: '3.38mm', 'hole-diameter': '1.5', thickness: '0.6' },
];
const argsOf = (values) => Object.entries(values).flatMap(([name, value]) => [`--${name}`, value]);
const queryOf = (values) => (Object.keys(values).length ? `?${new URLSearchParams(values)}` : '');

// Every file the command line writes for the values, by name, made once.
const nativeRuns = new Map();
function nativeFiles(values) {
  const key = JSON.stringify(values);
  if (!nativeRuns.has(key)) {
    const dir = mkdtempSync(join(tmpdir(), 'stencil-native-'));
    execFileSync(native, ['-o', dir, '--font', font, ...everyOutput, ...argsOf(values)], { stdio: 'ignore' });
    nativeRuns.set(key, new Map(readdirSync(dir).map((name) => [name, readFileSync(join(dir, name))])));
    rmSync(dir, { recursive: true });
  }
  return nativeRuns.get(key);
}

// The command line's first line on standard error for the arguments, less its name.
function nativeMessage(args) {
  const r = spawnSync(native, ['--dimensions', ...args], { encoding: 'utf8' });
  return r.stderr.split('\n')[0].replace(/^stencil-sheets: /, '');
}

function expect(condition, message) {
  if (!condition) throw new Error(message);
}

async function ready(page) {
  await page.waitForSelector('body[data-ready]', { timeout: 30000 });
}

// Replaces a field's text as typing would, one input event a character.
async function type(page, name, text) {
  await page.$eval(`[name="${name}"]`, (e) => { e.value = ''; });
  await page.type(`[name="${name}"]`, text);
}

// The names in a zip archive and their bytes, read by Python's zipfile, not by the page's
// own zip writer.
function unzip(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'stencil-zip-'));
  try {
    writeFileSync(join(dir, 'archive'), bytes);
    execFileSync('python3', ['-c', 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])',
                             join(dir, 'archive'), join(dir, 'files')]);
    return new Map(readdirSync(join(dir, 'files')).map((name) => [name, readFileSync(join(dir, 'files', name))]));
  } finally {
    rmSync(dir, { recursive: true });
  }
}

const tests = [];
for (const values of valueSets) {
  const label = queryOf(values) || 'the defaults';
  tests.push([`a link with ${label} restores its values, and every download is the command line's file`,
    async ({ page, url, download }) => {
      await page.goto(url + queryOf(values));
      await ready(page);
      for (const [name, value] of Object.entries(values)) {
        expect(await page.$eval(`[name="${name}"]`, (e) => e.value) === value, `${name} not restored`);
      }
      const expected = nativeFiles(values);
      const controls = await page.$$eval('[data-file]', (all) => all.map((e) => e.dataset.file));
      expect(controls.filter((n) => n !== 'stencil-sheets.zip').sort().join() === [...expected.keys()].sort().join(),
             `download controls ${controls} are not the command line's files ${[...expected.keys()]}`);
      for (const name of controls) {
        const got = await download(() => page.click(`[data-file="${name}"]`));
        expect(got.name === name, `${name} downloaded as ${got.name}`);
        const files = name.endsWith('.zip') ? unzip(got.bytes) : new Map([[name, got.bytes]]);
        if (name.endsWith('.zip')) expect(files.size === expected.size, `${name} holds ${files.size} files`);
        for (const [file, bytes] of files) {
          expect(expected.get(file)?.equals(bytes), `${name}: ${file} differs from the command line's`);
        }
      }
    }]);
}

for (const values of valueSets.slice(0, 2)) {
  tests.push([`the previews for ${queryOf(values) || 'the defaults'} show the native sheets`, async ({ page, url }) => {
    await page.goto(url + queryOf(values));
    await ready(page);
    const previews = await page.$$eval('canvas[data-layer]', (all) => all.map((c) => {
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
      return { layer: Number(c.dataset.layer), width: c.width, height: c.height, pixels: btoa(text) };
    }));
    expect(previews.length === 5, `${previews.length} previews`);
    for (const p of previews) {
      const sheet = decodePng(nativeFiles(values).get(`out-000${p.layer}.png`));
      const factor = Math.round(sheet.width / p.width);
      const d = difference(Buffer.from(p.pixels, 'base64'), p.width, p.height, shrink(sheet, factor));
      // Neighbouring layers' sheets differ by a mean of 1.2 levels, 1% of pixels by more than 32.
      expect(d.mean < 0.5 && d.distant < 0.002, `layer ${p.layer}: ${JSON.stringify(d)} from the native sheet`);
    }
  }]);
}

tests.push(['a refused value shows the command line message beside its field and disables every download',
  async ({ page }) => {
    await ready(page);
    for (const [name, value, others] of [['pitch', 'abc', []], ['hole-diameter', '1.9', ['--pitch', '2']],
                                         ['thickness', '2', []]]) {
      if (others.length) await type(page, 'pitch', others[1]);
      await type(page, name, value);
      await ready(page);
      const message = await page.$eval(`#${name}-message`, (e) => e.textContent);
      expect(message === nativeMessage([...others, `--${name}`, value]), `${name} ${value}: "${message}"`);
      expect(await page.$eval(`[name="${name}"]`, (e) => e.getAttribute('aria-invalid')) === 'true',
             `${name} not marked invalid`);
      const described = await page.$eval(`[name="${name}"]`, (e) => e.getAttribute('aria-describedby'));
      expect(described.split(' ').includes(`${name}-message`), `${name}'s message not tied to it`);
      expect(await page.$$eval('[data-file]', (all) => all.every((b) => b.disabled)), 'a download left enabled');
      await type(page, name, { pitch: '4', 'hole-diameter': '2', thickness: '1' }[name]);
      if (others.length) await type(page, 'pitch', '4');
      await ready(page);
      expect(await page.$$eval('[data-file]', (all) => all.every((b) => !b.disabled)), 'downloads not enabled again');
      expect(await page.$eval(`#${name}-message`, (e) => e.textContent) === '', `${name}'s message left`);
    }
  }]);

tests.push(['the warnings, the dimension table and the address follow the values', async ({ page }) => {
  await ready(page);
  await page.select('[name="paper"]', 'letter');
  await type(page, 'thickness', '1.6');
  await ready(page);
  const args = ['--paper', 'letter', '--thickness', '1.6'];
  const warning = nativeMessage(args).replace(/^warning: /, '');
  const notes = await page.$eval('#notes', (e) => e.textContent);
  expect(warning.startsWith('the drawing comes within') && notes.includes(warning), `notes "${notes}"`);
  const table = execFileSync(native, ['--dimensions', ...args], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  expect(await page.$eval('#dimensions', (e) => e.textContent) === table, 'the dimension table differs');
  const search = await page.evaluate(() => location.search);
  expect(search === '?paper=letter&thickness=1.6', `address ${search}`);
}]);

tests.push(['the form is reached and changed by keyboard alone', async ({ page }) => {
  await ready(page);
  await page.keyboard.press('Tab');
  expect(await page.evaluate(() => document.activeElement.name) === 'paper', 'Tab does not reach the paper first');
  await page.keyboard.press('Tab');
  await page.keyboard.press('End');
  await page.keyboard.type('.5');
  await ready(page);
  expect(await page.evaluate(() => location.search) === '?pitch=4.5', 'typing did not change the pitch');
  for (const e of await page.$$('input, select')) {
    const labelled = await e.evaluate((f) => f.labels.length > 0 && f.labels[0].textContent.trim() !== '');
    expect(labelled, 'a field without a label');
  }
}]);

process.exitCode = (await run(tests, { site: argument('site'), modules: argument('modules') })) ? 0 : 1;
