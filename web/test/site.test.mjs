// The page against the command line: for three sets of values, each opened from a link
// that restores them, every download is the native program's file byte for byte, every
// preview is the native raster of its sheet at its scale (preview-png) pixel for pixel, and
// the range beside each number is the one the command line names; a refused value, typed
// or in a link, shows the command line's message beside its field and disables every
// download until it is mended; the warnings, the dimension table and the address follow
// the values; the archive's progress shows; the form and the downloads work by keyboard.
// Any console error or unhandled rejection fails the test it came in.
//
//   node web/test/site.test.mjs --site DIR --modules NODE_MODULES --native STENCIL_SHEETS \
//                               --preview PREVIEW_PNG --font TTF
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { argument, run } from './harness.mjs';
import { decodePng, differences } from './png.mjs';

const native = argument('native'), preview = argument('preview'), font = argument('font');
const everyOutput = ['--pdf', 'stencil-sheets.pdf', '--image-pdf', 'stencil-sheets-images.pdf', '--svg', '--cut'];

// The page's address for the values, and the command line's arguments for them.
const valueSets = [
  {},
  { paper: 'letter', pitch: '7spi', 'hole-diameter': '1.2', thickness: '1.6' },
  { pitch: '3.38mm', 'pitch-fit': 'exact', 'hole-diameter': '1.5', thickness: '0.6', kerf: '0.1', center: '' },
];
// A value of '' is a flag's: the option alone, its field a checkbox.
const argsOf = (values) =>
  Object.entries(values).flatMap(([name, value]) => (value === '' ? [`--${name}`] : [`--${name}`, value]));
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
        const field = await page.$eval(`[name="${name}"]`, (e) => (e.type === 'checkbox' ? (e.checked ? '' : null) : e.value));
        expect(field === value, `${name} not restored`);
      }
      const expected = nativeFiles(values);
      const controls = await page.$$eval('[data-file]', (all) => all.map((e) => e.dataset.file));
      expect(controls.filter((n) => n !== 'stencil-sheets.zip').sort().join() === [...expected.keys()].sort().join(),
             `download controls ${controls} are not the command line's files ${[...expected.keys()]}`);
      // What the progress indicator shows on the way, each time it changes.
      await page.evaluate(() => {
        window.progressShown = [];
        const box = document.getElementById('progress'), bar = document.getElementById('progress-bar');
        new MutationObserver(() => window.progressShown.push({ shown: !box.hidden, text: box.textContent.trim(),
                                                                value: bar.value, max: bar.max }))
          .observe(box, { attributes: true, childList: true, subtree: true, characterData: true });
      });
      for (const name of controls) {
        const got = await download(() => page.click(`[data-file="${name}"]`));
        if (name === 'stencil-sheets.zip') {
          const shown = await page.evaluate(() => window.progressShown.splice(0));
          expect(shown.some((p) => p.shown && p.text === 'Making stencil-sheets.zip' && p.value === 5 && p.max === 5) &&
                 !shown.at(-1).shown, `the progress of the archive showed ${JSON.stringify(shown)}`);
        }
        expect(got.name === name, `${name} downloaded as ${got.name}`);
        const files = name.endsWith('.zip') ? unzip(got.bytes) : new Map([[name, got.bytes]]);
        if (name.endsWith('.zip')) expect(files.size === expected.size, `${name} holds ${files.size} files`);
        for (const [file, bytes] of files) {
          expect(expected.get(file)?.equals(bytes), `${name}: ${file} differs from the command line's`);
        }
      }
    }]);
}

// The native raster of a layer at a scale, drawn by preview-png for the values.
function nativePreview(values, layer, scale) {
  const dir = mkdtempSync(join(tmpdir(), 'stencil-preview-'));
  try {
    execFileSync(preview, [String(layer), String(scale), join(dir, 'preview.png'), '--font', font, ...argsOf(values)]);
    return decodePng(readFileSync(join(dir, 'preview.png')));
  } finally {
    rmSync(dir, { recursive: true });
  }
}

for (const values of valueSets) {
  tests.push([`the previews for ${queryOf(values) || 'the defaults'} are the native raster at their scale`,
    async ({ page, url }) => {
      await page.goto(url + queryOf(values));
      await ready(page);
      const previews = await page.$$eval('canvas[data-layer]', (all) => all.map((c) => {
        const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let text = '';
        for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
        return { layer: Number(c.dataset.layer), scale: Number(c.dataset.scale), width: c.width, height: c.height,
                 pixels: btoa(text) };
      }));
      expect(previews.map((p) => p.layer).join() === '0,1,2,3,4', `previews of layers ${previews.map((p) => p.layer)}`);
      for (const p of previews) {
        const sheet = nativePreview(values, p.layer, p.scale);
        expect(p.width === sheet.width && p.height === sheet.height,
               `layer ${p.layer}: ${p.width} x ${p.height} px, the native raster ${sheet.width} x ${sheet.height}`);
        const d = differences(Buffer.from(p.pixels, 'base64'), sheet);
        expect(d.count === 0, `layer ${p.layer}: ${d.count} pixels differ from the native raster, by up to ${d.most}`);
      }
    }]);
}

tests.push(['the range beside each number is the one the command line names for the values', async ({ page, url }) => {
  for (const values of valueSets) {
    await page.goto(url + queryOf(values));
    await ready(page);
    // Values out of any range, refused with the range the other values leave (the pitch's
    // own, whatever the holes).
    for (const [name, value] of [['pitch', '11'], ['hole-diameter', '99'], ['thickness', '9'], ['kerf', '9']]) {
      const message = nativeMessage([...argsOf(values), `--${name}`, value]);
      const named = message.match(/ of ([0-9.]+) to ([0-9.]+) mm/)?.slice(1);
      const shown = await page.$eval(`[data-range="${name}"]`, (e) => e.textContent);
      expect(named && shown === `${named[0]} to ${named[1]}`, `${queryOf(values)}: ${name} "${shown}", refused "${message}"`);
    }
  }
}]);

tests.push(['a refused value shows the command line message beside its field and disables every download',
  async ({ page }) => {
    await ready(page);
    for (const [name, value, others] of [['pitch', 'abc', []], ['hole-diameter', '1.9', ['--pitch', '2']],
                                         ['thickness', '2', []], ['kerf', '0.6', []]]) {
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
      await type(page, name, { pitch: '4', 'hole-diameter': '2', thickness: '1', kerf: '0' }[name]);
      if (others.length) await type(page, 'pitch', '4');
      await ready(page);
      expect(await page.$$eval('[data-file]', (all) => all.every((b) => !b.disabled)), 'downloads not enabled again');
      expect(await page.$eval(`#${name}-message`, (e) => e.textContent) === '', `${name}'s message left`);
    }
  }]);

tests.push(['a link with a refused value shows the command line message and no download', async ({ page, url }) => {
  // A control character and a quote, a tab and an escape that would reach the command line's
  // terminal: the messages show each control character escaped, as it does. (A text field
  // takes no newline.)
  for (const values of [{ pitch: '3\u0001"' }, { pitch: '4\tx' }, { kerf: '0.1\u001b[2J' },
                        { paper: 'b5' }, { 'pitch-fit': 'even' },
                        { thickness: '2.3', paper: 'letter' }]) {
    await page.goto(url + queryOf(values));
    await ready(page);
    const name = Object.keys(values)[0];
    const message = await page.$eval(`#${name}-message`, (e) => e.textContent);
    expect(message === nativeMessage(argsOf(values)), `${queryOf(values)}: "${message}"`);
    expect(!/[\u0000-\u001f\u007f]/.test(message), `${queryOf(values)}: a control character in "${message}"`);
    expect(await page.$$eval('[data-file]', (all) => all.every((b) => b.disabled)), 'a download left enabled');
    // A number's range beside it is the one its message names.
    const range = await page.$$eval(`[data-range="${name}"]`, (all) => all.map((e) => e.textContent).join());
    expect(range === '' || message.includes(` of ${range} mm`), `${queryOf(values)}: range "${range}"`);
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
  expect(search === '?thickness=1.6&paper=letter', `address ${search}`);
}]);

tests.push(['the form and the downloads are used by keyboard alone', async ({ page, download }) => {
  await ready(page);
  const focused = () => page.evaluate(() => document.activeElement.name || document.activeElement.dataset.file);
  // Tab until the control named `name` has the focus, within `most` presses.
  async function tabTo(name, most = 40) {
    for (let i = 0; i < most && (await focused()) !== name; i++) await page.keyboard.press('Tab');
    expect((await focused()) === name, `Tab does not reach ${name}`);
  }
  await page.keyboard.press('Tab');
  expect((await focused()) === 'pitch', 'Tab does not reach the pitch first');
  await page.keyboard.press('End');
  await page.keyboard.type('.5');
  await ready(page);
  expect(await page.evaluate(() => location.search) === '?pitch=4.5', 'typing did not change the pitch');
  await tabTo('center');
  await page.keyboard.press('Space');
  await ready(page);
  expect(await page.evaluate(() => location.search) === '?pitch=4.5&center', 'Space did not centre the sheets');
  await tabTo('out-0001.dxf');
  const got = await download(() => page.keyboard.press('Enter'));
  expect(got.name === 'out-0001.dxf' && got.bytes.equals(nativeFiles({ pitch: '4.5', center: '' }).get('out-0001.dxf')),
         `Enter gave ${got.name}, not the command line's out-0001.dxf`);
  for (const e of await page.$$('input, select')) {
    const labelled = await e.evaluate((f) => f.labels.length > 0 && f.labels[0].textContent.trim() !== '');
    expect(labelled, 'a field without a label');
  }
}]);

process.exitCode = (await run(tests, { site: argument('site'), modules: argument('modules') })) ? 0 : 1;
