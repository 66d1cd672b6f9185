// The page as a browser shows it, for the README: a PNG of the whole page at a window width,
// once the previews of the values in the query are drawn. Run by hand:
//
//   node web/test/screenshot.mjs --site DIR --modules NODE_MODULES --out doc/web-page.png \
//        [--width 1280] [--query '?pitch=7spi']
import { argument, launch, openPage, serve } from './harness.mjs';

const server = await serve(argument('site'));
const chromium = await launch(argument('modules'));
try {
  const { page, problems, close } = await openPage(chromium.browser, server.url);
  await page.setViewport({ width: Number(argument('width', '1280')), height: 800 });
  await page.goto(server.url + argument('query', ''));
  await page.waitForSelector('body[data-ready]', { timeout: 30000 });
  await page.screenshot({ path: argument('out'), fullPage: true });
  if (problems.length) throw new Error(problems.join('\n'));
  await close();
} finally {
  await chromium.close();
  await server.close();
}
