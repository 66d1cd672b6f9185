// The native rasters' pixels, for comparing the page's previews with: a PNG of 8-bit RGB or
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

// How RGBA pixels differ from a decoded PNG's of the same size, in R, G and B: the count of
// pixels that differ, and the largest difference of a channel.
export function differences(rgba, { width, height, channels, pixels }) {
  let count = 0, most = 0;
  for (let i = 0; i < width * height; i++) {
    let d = 0;
    for (let c = 0; c < 3; c++) d = Math.max(d, Math.abs(rgba[i * 4 + c] - pixels[i * channels + c]));
    if (d) count++;
    most = Math.max(most, d);
  }
  return { count, most };
}
