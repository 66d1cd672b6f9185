// The native sheets' pixels, for comparing the page's previews with: a PNG of 8-bit RGB or
// RGBA, not interlaced, as the program writes them, decoded with node's zlib.
import { inflateSync } from 'node:zlib';

export function decodePng(file) {
  if (file.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let width = 0, height = 0, channels = 0;
  const idat = [];
  for (let at = 8; at < file.length;) {
    const size = file.readUInt32BE(at), type = file.toString('latin1', at + 4, at + 8);
    const data = file.subarray(at + 8, at + 8 + size);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9], interlace = data[12];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0) throw new Error('unsupported PNG');
      channels = colour === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + size;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels, pixels = new Uint8Array(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride), up = y ? pixels.subarray((y - 1) * stride, y * stride) : null;
    unfilter(filter, line, out, up, channels);
  }
  return { width, height, channels, pixels };
}

// One row's bytes from its filtered bytes, given the row above (null for the first).
function unfilter(filter, line, out, up, bpp) {
  const n = line.length;
  switch (filter) {
    case 0: out.set(line); return;
    case 1: for (let i = 0; i < n; i++) out[i] = (line[i] + (i >= bpp ? out[i - bpp] : 0)) & 255; return;
    case 2: for (let i = 0; i < n; i++) out[i] = (line[i] + (up ? up[i] : 0)) & 255; return;
    case 3:
      for (let i = 0; i < n; i++) out[i] = (line[i] + (((i >= bpp ? out[i - bpp] : 0) + (up ? up[i] : 0)) >> 1)) & 255;
      return;
    case 4:
      for (let i = 0; i < n; i++) {
        const a = i >= bpp ? out[i - bpp] : 0, b = up ? up[i] : 0, c = up && i >= bpp ? up[i - bpp] : 0;
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        out[i] = (line[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c)) & 255;
      }
      return;
    default: throw new Error(`bad filter ${filter}`);
  }
}

// The image's RGB averaged over squares of factor × factor pixels (fewer at the right and
// bottom edges): what an exact-area rasteriser draws at 1/factor of the scale, give or take
// the rounding and where ink overlaps ink within a pixel.
export function shrink({ width, height, channels, pixels }, factor) {
  const w = Math.ceil(width / factor), h = Math.ceil(height / factor);
  const sums = new Float64Array(w * h * 3), counts = new Uint32Array(w * h);
  for (let y = 0; y < height; y++) {
    const row = ((y / factor) | 0) * w;
    for (let x = 0, to = row, left = factor, from = y * width * channels; x < width; x++, from += channels) {
      sums[to * 3] += pixels[from];
      sums[to * 3 + 1] += pixels[from + 1];
      sums[to * 3 + 2] += pixels[from + 2];
      counts[to]++;
      if (--left === 0) left = factor, to++;
    }
  }
  const rgb = new Uint8Array(w * h * 3);
  for (let i = 0; i < w * h * 3; i++) rgb[i] = Math.round(sums[i] / counts[Math.floor(i / 3)]);
  return { width: w, height: h, rgb };
}

// How far RGBA pixels of width × height are from an RGB reference, over the part both
// cover: the mean of each pixel's largest channel difference, and the share of pixels
// where that exceeds `far` levels.
export function difference(rgba, width, height, reference, far = 32) {
  const w = Math.min(width, reference.width), h = Math.min(height, reference.height);
  let total = 0, distant = 0;
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      let d = 0;
      for (let c = 0; c < 3; c++) {
        d = Math.max(d, Math.abs(rgba[(y * width + x) * 4 + c] - reference.rgb[(y * reference.width + x) * 3 + c]));
      }
      total += d;
      if (d > far) distant++;
    }
  }
  return { mean: total / (w * h), distant: distant / (w * h) };
}
