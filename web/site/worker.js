// Makes the files the page asks for, away from the page's own thread: the sheets at
// 30 px/mm and the image PDF take seconds. Each request is { id, args, names, archive }:
// the files named, made as the command line makes them for those arguments, and posted back
// as { id, files: [{ name, bytes }] }, or as one zip archive named `archive` holding them
// all; { id, progress: { done, total } } on the way, { id, error } when they cannot be made.
import { zipSync } from './vendor/fflate.js';
import { loadStencil } from './stencil.js';

const stencil = loadStencil();

self.addEventListener('message', async ({ data: { id, args, names, archive } }) => {
  try {
    const files = (await stencil).files(args, names, (done, total) => {
      self.postMessage({ id, progress: { done, total } });
    });
    if (archive) {
      // The PNG sheets are compressed already; only the text files gain from deflating.
      const entries = Object.fromEntries(files.map((f) => [f.name, [f.bytes, { level: f.name.endsWith('.png') ? 0 : 6 }]]));
      const bytes = zipSync(entries);
      self.postMessage({ id, files: [{ name: archive, bytes }] }, [bytes.buffer]);
    } else {
      self.postMessage({ id, files }, files.map((f) => f.bytes.buffer));
    }
  } catch (e) {
    self.postMessage({ id, error: e.message ?? String(e) });
  }
});
