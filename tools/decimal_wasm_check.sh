#!/usr/bin/env bash
# Whether the WebAssembly build writes numbers byte for byte as the standard library does:
#   tools/decimal_wasm_check.sh [OUT_DIR]
# builds tests/decimal_digest.cpp natively (c++) and with em++ into OUT_DIR (default:
# build-wasm), runs the one with --reference (std::to_chars) and the other under node, and
# compares the digests of every rule over every set of the unit test's values. The
# millimetres' rule, which to_chars does not define, is compared with the native build's.
# Needs emscripten and node. Exits 0 when all are the same, 1 showing those that differ.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-wasm}" && cd "${1:-$root/build-wasm}" && pwd)
sources=("$root/tests/decimal_digest.cpp" "$root/tests/decimal_values.cpp" "$root/src/numbers/decimal.cpp")
flags=(-std=c++20 -O2 -Wall -Wextra -I"$root/src" -I"$root/tests")

c++ "${flags[@]}" "${sources[@]}" -o "$out/decimal-digest"
# Debian's emscripten finds its JavaScript modules (acorn) only there.
NODE_PATH=${NODE_PATH:-/usr/share/nodejs} em++ "${flags[@]}" -sALLOW_MEMORY_GROWTH "${sources[@]}" -o "$out/decimal-digest.js"

"$out/decimal-digest" --reference >"$out/decimal-reference.txt"
# emscripten 3.1.6 would load its .wasm with node's fetch, which takes no file paths.
# Its errors quote the whole one-line script: only their last line is shown.
if ! node --no-experimental-fetch "$out/decimal-digest.js" >"$out/decimal-wasm.txt" 2>"$out/decimal-wasm.err"; then
    echo "node: $(grep -v '^ *at ' "$out/decimal-wasm.err" | tail -n 3)" >&2
    exit 1
fi
if diff "$out/decimal-reference.txt" "$out/decimal-wasm.txt"; then
    echo "the same: $(wc -l <"$out/decimal-wasm.txt") digests of rules over value sets"
else
    exit 1
fi
