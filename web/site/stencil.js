// The program's own code, compiled to WebAssembly, as the page and its Worker call it. This
// is the one file that knows the module's C interface (web/README.md): every value goes in
// as the command line's arguments, so that the command line's parser, checks and messages
// decide, and every file comes out as the command line writes it.
import createStencilSheets from './stencil-sheets.js';

export async function loadStencil() {
  const onProgress = { call: null };
  const m = await createStencilSheets({
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onProgress: (done, total) => onProgress.call?.(done, total),
  });

  // Runs f(argc, argv) with the arguments as C strings, freed after.
  function withArguments(args, f) {
    const words = ['stencil-sheets', ...args];
    const pointers = words.map((w) => {
      const size = m.lengthBytesUTF8(w) + 1, p = m._malloc(size);
      m.stringToUTF8(w, p, size);
      return p;
    });
    const argv = m._malloc(4 * (pointers.length + 1));
    pointers.forEach((p, i) => m.setValue(argv + 4 * i, p, 'i32'));
    m.setValue(argv + 4 * pointers.length, 0, 'i32');
    try {
      return f(words.length, argv);
    } finally {
      pointers.forEach((p) => m._free(p));
      m._free(argv);
    }
  }
  const json = (pointer) => JSON.parse(m.UTF8ToString(pointer));
  // Memory may grow during a call: views are taken after it.
  const bytes = (pointer, size) => m.HEAPU8.slice(pointer, pointer + size);

  return {
    // Every file the command line writes with all its outputs asked for, in its order:
    // [{ name, kind, title, layer }], kind one of png, svg, cut-svg, dxf, pdf, image-pdf,
    // title its name as the page shows it, layer null for the files of all five sheets.
    outputs: () => json(m._stencil_outputs()),

    // The command line's verdict on the arguments: { error: { option, message } or null,
    // warnings: [line], dimensions: the --dimensions table }. option is the long option's
    // name without its dashes, or "" for a message that names none.
    check: (args) => withArguments(args, (argc, argv) => json(m._stencil_check(argc, argv))),

    // Layer's sheet drawn at pxPerMm pixels per millimetre: { width, height, pixels },
    // pixels RGBA as ImageData takes them, a view of the module's memory (not copied) that
    // is valid only until the next call into it. The arguments must pass check().
    preview: (args, layer, pxPerMm) => withArguments(args, (argc, argv) => {
      const p = m._stencil_preview(argc, argv, layer, pxPerMm);
      if (!p) throw new Error(m.UTF8ToString(m._stencil_error()));
      const width = m._stencil_preview_width(), height = m._stencil_preview_height();
      return { width, height, pixels: new Uint8ClampedArray(m.HEAPU8.buffer, p, 4 * width * height) };
    }),

    // The named outputs as the command line writes them: [{ name, bytes }], in the order
    // asked. progress(done, total) is called as each sheet is made.
    files: (args, names, progress) => withArguments(args, (argc, argv) => {
      onProgress.call = progress;
      try {
        const count = m.ccall('stencil_make', 'number', ['number', 'number', 'string'],
                              [argc, argv, names.join('\n')]);
        if (count < 0) throw new Error(m.UTF8ToString(m._stencil_error()));
        const files = [];
        for (let i = 0; i < count; i++) {
          files.push({ name: m.UTF8ToString(m._stencil_file_name(i)),
                       bytes: bytes(m._stencil_file_data(i), m._stencil_file_size(i)) });
        }
        return files;
      } finally {
        onProgress.call = null;
        m._stencil_release();
      }
    }),
  };
}
