// The page: the form's values checked by the command line's own parser on every change,
// the five sheets previewed by the design's own drawing code, and every file the command
// line writes made in a Worker and downloaded under its own name. <body data-ready> is set
// once the page shows the current values (their previews drawn, or their refusal), and
// removed while it catches up.
import { loadStencil } from './stencil.js';
import { argumentsOf, fromQuery, queryOf } from './values.js';

const previewScale = 3;  // pixels per millimetre: a tenth of the sheets' own 30
const archiveName = 'stencil-sheets.zip';

const form = document.getElementById('values');
const notes = document.getElementById('notes');
const stencil = await loadStencil();
const outputs = stencil.outputs();
const layers = [...new Set(outputs.filter((o) => o.layer !== null).map((o) => o.layer))];
const canvases = layers.map(addPreview);
addDownloads();

let generation = 0;   // counts the changes; a redraw for an older one stops
let asked = false;    // a redraw is asked for and has not started
// What the address named that is no option, said until the values are first changed.
let fromAddress = fromQuery(form, location.search)
  .map((name) => `The address names "${name}", which is no option here: it is left out.`);
form.addEventListener('input', edited);
form.addEventListener('change', edited);
form.addEventListener('submit', (e) => e.preventDefault());
changed();
const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
worker.addEventListener('message', received);

function edited() {
  fromAddress = [];
  changed();
}

function changed() {
  generation++;
  document.body.removeAttribute('data-ready');
  history.replaceState(null, '', queryOf(form) || location.pathname);
  // In a task of its own, so that the changes of one task make one redraw, started at
  // once rather than at the next frame.
  if (!asked) {
    asked = true;
    nextTask().then(() => redraw(generation));
  }
}

// Checks the values and, when they are allowed, draws each preview in turn, leaving the
// event loop free between sheets so that typing never waits for a whole redraw.
async function redraw(drawing) {
  asked = false;
  const args = argumentsOf(form);
  const verdict = stencil.check(args);
  show(verdict, verdict.ranges ?? rangesWithout(args, verdict.error.option));
  const refused = verdict.error !== null;
  for (const b of document.querySelectorAll('[data-file]')) b.disabled = refused;
  document.getElementById('previews').classList.toggle('stale', refused);
  if (!refused) {
    for (const [i, layer] of layers.entries()) {
      if (drawing !== generation) return;
      const { width, height, pixels } = stencil.preview(args, layer, previewScale);
      const canvas = canvases[i];
      // A canvas given its size again is cleared and made anew, even the same size.
      if (canvas.width !== width || canvas.height !== height) [canvas.width, canvas.height] = [width, height];
      canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
      await nextTask();
    }
  }
  if (drawing === generation) document.body.dataset.ready = '';
}

function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = resolve;
    channel.port2.postMessage(null);
  });
}

// The refusal beside its field (or with the notes when it names none), the warnings, the
// dimension table and each number's range.
function show({ error, warnings, dimensions }, ranges) {
  for (const field of form.elements) field.removeAttribute('aria-invalid');
  for (const p of form.querySelectorAll('.message')) p.textContent = '';
  notes.replaceChildren();
  if (error) {
    const beside = error.option && document.getElementById(`${error.option}-message`);
    if (beside) {
      beside.textContent = error.message;
      form.elements.namedItem(error.option)?.setAttribute('aria-invalid', 'true');
    } else {
      note('error', error.message);
    }
  }
  for (const w of warnings) note('warning', `Warning: ${w}`);
  for (const w of fromAddress) note('warning', w);
  document.getElementById('dimensions').textContent = error ? '' : dimensions;
  for (const [option, [from, to]] of Object.entries(ranges ?? {})) {
    for (const span of document.querySelectorAll(`[data-range="${option}"]`)) span.textContent = `${from} to ${to}`;
  }
}

// With a value refused, the ranges that the other values leave, as its message names its
// own: those of the values without it, or null when they are refused too (the ranges shown
// then stay as they were).
function rangesWithout(args, option) {
  return stencil.check(args.filter((a) => a.split('=')[0] !== `--${option}`)).ranges;
}

function note(kind, text) {
  const p = document.createElement('p');
  p.className = kind;
  p.textContent = text;
  notes.append(p);
}

function addPreview(layer) {
  const item = document.createElement('li');
  const figure = document.createElement('figure');
  const canvas = document.createElement('canvas');
  const caption = document.createElement('figcaption');
  caption.textContent = `Layer ${layer}`;
  canvas.setAttribute('role', 'img');
  canvas.setAttribute('aria-label', `Preview of the sheet of layer ${layer}`);
  canvas.dataset.layer = layer;
  canvas.dataset.scale = previewScale;
  // An A4 page's size until the first drawing gives the paper's own.
  [canvas.width, canvas.height] = [210 * previewScale, 297 * previewScale];
  figure.append(canvas, caption);
  item.append(figure);
  document.getElementById('previews').append(item);
  return canvas;
}

// A button for each file of all five sheets, one for the archive of every file, and a row
// of buttons for each sheet's own files.
function addDownloads() {
  const all = document.getElementById('downloads');
  for (const o of outputs.filter((o) => o.layer === null)) all.append(button(o.name, o.title));
  all.append(button(archiveName, 'Every file, as one zip archive'));
  const rows = document.querySelector('#sheet-files tbody');
  for (const layer of layers) {
    const row = rows.insertRow();
    const head = document.createElement('th');
    head.scope = 'row';
    head.textContent = `Layer ${layer}`;
    row.append(head);
    for (const o of outputs.filter((o) => o.layer === layer)) {
      row.insertCell().append(button(o.name, o.name, `${o.title} of layer ${layer}`));
    }
  }
}

function button(file, text, label) {
  const b = document.createElement('button');
  b.type = 'button';
  b.dataset.file = file;
  b.textContent = text;
  if (label) b.setAttribute('aria-label', label);
  b.disabled = true;
  b.addEventListener('click', () => request(file));
  return b;
}

// Downloads: each asked of the Worker with the values as they are at the click, one at a
// time in the order asked, with the progress of the one being made.
const pending = new Map();
let requests = 0;

function request(file) {
  // The values may have changed since the buttons were last enabled.
  const args = argumentsOf(form);
  if (stencil.check(args).error) return;
  const id = ++requests;
  const names = file === archiveName ? outputs.map((o) => o.name) : [file];
  pending.set(id, file);
  worker.postMessage({ id, args, names, archive: file === archiveName ? archiveName : null });
  progress(file, 0, 1);
}

function received({ data }) {
  const file = pending.get(data.id);
  if (data.progress) return progress(file, data.progress.done, data.progress.total);
  pending.delete(data.id);
  if (data.error) note('error', `${file}: ${data.error}`);
  else for (const f of data.files) save(f.name, f.bytes);
  const next = pending.values().next();
  if (next.done) document.getElementById('progress').hidden = true;
  else progress(next.value, 0, 1);
}

function progress(file, done, total) {
  document.getElementById('progress').hidden = false;
  document.getElementById('progress-label').textContent = `Making ${file}`;
  const bar = document.getElementById('progress-bar');
  bar.max = total;
  bar.value = done;
}

function save(name, bytes) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([bytes]));
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 60000);
}
