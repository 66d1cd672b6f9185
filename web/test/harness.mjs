// What a browser test of the page needs, whatever the page: the built site served on
// 127.0.0.1, Debian's Chromium (or the one CHROMIUM names) driven headless by
// puppeteer-core, downloads caught as files, the page's console errors and unhandled
// rejections gathered, and the tests run one after another, ending with "N passed, N failed".
import { createReadStream } from 'node:fs';
import { mkdtemp, readFile, rm, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.txt': 'text/plain; charset=utf-8',
};

// Serves the files under `dir` read-only on 127.0.0.1, on a port the system picks. Resolves
// to { url, close }.
export async function serve(dir) {
  const root = resolve(dir);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) return reply(response, 403);
    try {
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const size = (await stat(file)).size;
      response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream',
                                'Content-Length': size, 'Cache-Control': 'no-store' });
      createReadStream(file).pipe(response);
    } catch {
      reply(response, 404);
    }
  });
  await new Promise((done, fail) => server.once('error', fail).listen(0, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => server.close(done)),
  };
}

function reply(response, status) {
  response.writeHead(status, { 'Content-Type': 'text/plain' });
  response.end(`${status}\n`);
}

// CHROMIUM, else the first chromium (then chromium-browser) on PATH.
export async function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    for (const dir of (process.env.PATH ?? '').split(delimiter).filter(Boolean)) {
      try {
        if ((await stat(join(dir, name))).isFile()) return join(dir, name);
      } catch { /* not there */ }
    }
  }
  throw new Error('no chromium on PATH; set CHROMIUM to the browser to drive');
}

// puppeteer-core from the node_modules folder that `npm ci` filled in the build tree, since
// the tests are read from the source tree.
async function puppeteerFrom(modules) {
  const require = createRequire(join(resolve(modules), 'package.json'));
  return (await import(pathToFileURL(require.resolve('puppeteer-core')))).default;
}

// Starts Chromium headless with a fresh profile and no network but the loopback; its
// sandbox is turned off only when running as root, where it cannot start otherwise.
export async function launch(modules) {
  const puppeteer = await puppeteerFrom(modules);
  const profile = await mkdtemp(join(tmpdir(), 'stencil-chromium-'));
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: await findChromium(), headless: true, args,
                                           protocolTimeout: 120000 });
  return {
    browser,
    close: async () => {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// A new page whose console errors, uncaught errors and unhandled rejections are kept in
// `problems`, and whose downloads land, each under its own id, in a fresh folder:
// `download(click)` runs click() and resolves to { name, bytes } once the file is complete.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`uncaught: ${e.message}`));
  const folder = await mkdtemp(join(tmpdir(), 'stencil-downloads-'));
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior',
                 { behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true });
  const started = new Map();
  let lastBegun = 0;
  cdp.on('Browser.downloadWillBegin', (e) => {
    started.set(e.guid, e.suggestedFilename);
    lastBegun = Date.now();
  });
  const finished = [];
  cdp.on('Browser.downloadProgress', (e) => {
    if (e.state === 'completed' || e.state === 'canceled') finished.push(e);
  });
  await page.evaluateOnNewDocument(() => {
    window.addEventListener('unhandledrejection', (e) => console.error(`unhandled rejection: ${e.reason}`));
  });
  await page.goto(url);

  // Chromium drops, without a word, every download that a frame starts beyond ten a
  // second. A click here comes at least 120 ms after the last download began, and the
  // page starts a download only after the click that asks for it, so that its downloads
  // never come so fast.
  async function download(click, timeout = 60000) {
    const before = finished.length;
    await new Promise((r) => setTimeout(r, Math.max(0, lastBegun + 120 - Date.now())));
    await click();
    const end = Date.now() + timeout;
    while (finished.length === before) {
      if (Date.now() > end) throw new Error('no download finished');
      await new Promise((r) => setTimeout(r, 20));
    }
    const e = finished[before];
    if (e.state !== 'completed') throw new Error(`download of ${started.get(e.guid)} ${e.state}`);
    return { name: started.get(e.guid), bytes: await readFile(join(folder, e.guid)) };
  }

  return {
    page,
    problems,
    download,
    close: async () => {
      await page.close();
      await cdp.detach();
      await rm(folder, { recursive: true, force: true });
    },
  };
}

// Runs each test in turn, each given a fresh page of the site, and fails one whose page
// logged an error; prints a line for each and "N passed, N failed" at the end. Resolves to
// whether all passed.
export async function run(tests, { site, modules }) {
  const server = await serve(site);
  const chromium = await launch(modules);
  let passed = 0, failed = 0;
  try {
    for (const [name, test] of tests) {
      const started = Date.now();
      let opened;
      try {
        opened = await openPage(chromium.browser, server.url);
        await test({ ...opened, url: server.url });
        if (opened.problems.length) throw new Error(opened.problems.join('\n'));
        passed++;
        console.log(`ok   ${name} (${Date.now() - started} ms)`);
      } catch (e) {
        failed++;
        console.log(`FAIL ${name}: ${e.stack ?? e}`);
      } finally {
        await opened?.close();
      }
    }
  } finally {
    await chromium.close();
    await server.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0;
}

// The value of `--name VALUE` in process.argv, or `fallback`; exits on a missing one.
export function argument(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  if (at >= 0 && at + 1 < process.argv.length) return process.argv[at + 1];
  if (fallback !== undefined) return fallback;
  console.error(`missing --${name} VALUE`);
  process.exit(64);
}
