// The page's figures, measured in Chromium against the native program in one run (a
// benchmark run by hand, not a test):
//
//   node web/test/bench.mjs --site DIR --modules NODE_MODULES --native STENCIL_SHEETS [--runs 11]
//
// - the module's size, as served and gzipped;
// - page load to the first previews: from navigation to <body data-ready>, the site served
//   on 127.0.0.1, nothing cached;
// - the five previews redrawn after a change: from the input event to <body data-ready>
//   again, the values changed to and fro, and, of that, the module's own time for the check
//   and the five previews;
// - the five 30 px/mm PNG sheets made in the browser, against the native program writing
//   them into a tmpfs (or temporary) folder, runs alternating, as a time a sheet.
// Each figure is the median (and the range) of the runs.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { argument, launch, openPage, serve } from './harness.mjs';

const site = argument('site'), native = argument('native'), runs = Number(argument('runs', '11'));
const font = new URL('../../assets/iosevka-heavy.ttf', import.meta.url).pathname;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const figure = (xs, unit = 'ms') =>
  `${median(xs).toFixed(1)} ${unit} (${Math.min(...xs).toFixed(1)} to ${Math.max(...xs).toFixed(1)})`;

function sizes() {
  for (const file of ['stencil-sheets.wasm', 'stencil-sheets.js']) {
    const bytes = readFileSync(join(site, file));
    console.log(`${file}: ${bytes.length} bytes, ${gzipSync(bytes, { level: 9 }).length} gzipped`);
  }
}

// The time from navigation to the first <body data-ready>, by the page's own clock.
async function load(page, url) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    await page.goto(url);
    await page.waitForSelector('body[data-ready]');
    times.push(await page.evaluate(() => window.firstReady));
  }
  return times;
}

// From a change of the thickness, to and fro, to the five previews drawn.
async function redraw(page) {
  return page.evaluate(async (runs) => {
    const field = document.querySelector('[name="thickness"]');
    const times = [];
    for (let i = 0; i < runs; i++) {
      const drawn = new Promise((resolve) => {
        new MutationObserver((_, o) => {
          if (document.body.hasAttribute('data-ready')) o.disconnect(), resolve(performance.now());
        }).observe(document.body, { attributes: true, attributeFilter: ['data-ready'] });
      });
      field.value = i % 2 ? '1' : '1.1';
      const start = performance.now();
      field.dispatchEvent(new Event('input', { bubbles: true }));
      times.push((await drawn) - start);
      await new Promise((r) => setTimeout(r, 50));
    }
    return times;
  }, runs);
}

// The module's own share of a redraw: the check and the five previews, called directly.
async function previewWork(page) {
  return page.evaluate(async (runs) => {
    const stencil = await (await import('./stencil.js')).loadStencil();
    const times = [];
    for (let i = 0; i < runs; i++) {
      const args = [`--thickness=${i % 2 ? 1 : 1.1}`], start = performance.now();
      stencil.check(args);
      for (let layer = 0; layer < 5; layer++) stencil.preview(args, layer, 3);
      times.push(performance.now() - start);
    }
    return times;
  }, runs);
}

// The five PNG sheets, in the browser and natively, alternating; a time a sheet each.
async function sheets(page) {
  await page.evaluate(async () => {
    window.sheetMaker = await (await import('./stencil.js')).loadStencil();
  });
  const names = [0, 1, 2, 3, 4].map((l) => `out-000${l}.png`);
  const scratch = existsSync('/dev/shm') ? '/dev/shm' : tmpdir();
  const browser = [], here = [];
  for (let i = 0; i < runs; i++) {
    browser.push(await page.evaluate((names) => {
      const start = performance.now();
      window.sheetMaker.files([], names, () => {});
      return (performance.now() - start) / 5;
    }, names));
    const dir = mkdtempSync(join(scratch, 'stencil-bench-'));
    const start = process.hrtime.bigint();
    execFileSync(native, ['-o', dir, '--font', font]);
    here.push(Number(process.hrtime.bigint() - start) / 1e6 / 5);
    rmSync(dir, { recursive: true });
  }
  return { browser, here };
}

sizes();
const server = await serve(site);
const chromium = await launch(argument('modules'));
try {
  const { page, problems, close } = await openPage(chromium.browser, server.url);
  await page.evaluateOnNewDocument(() => {
    new MutationObserver((_, o) => {
      if (document.body?.hasAttribute('data-ready')) o.disconnect(), (window.firstReady = performance.now());
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-ready'] });
  });
  console.log(`page load to the first previews: ${figure(await load(page, server.url))}`);
  console.log(`five previews redrawn after a change: ${figure(await redraw(page))}`);
  console.log(`  of which the check and five previews in the module: ${figure(await previewWork(page))}`);
  const { browser, here } = await sheets(page);
  console.log(`a 30 px/mm PNG sheet, in the browser: ${figure(browser)}; natively: ${figure(here)};` +
              ` ratio of the medians ${(median(browser) / median(here)).toFixed(2)}`);
  if (problems.length) throw new Error(problems.join('\n'));
  await close();
} finally {
  await chromium.close();
  await server.close();
}
