#!/usr/bin/env bash
# Builds the fuzz targets with clang and fuzzes for SECONDS in all (default 60): half of it
# the label font path (from a seed corpus of real and damaged fonts), half the compressor of
# filtered PNG rows. Exits non-zero on any crash, leak or sanitizer report.
#   fuzz/run.sh [SECONDS]
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSTENCIL_FUZZ=ON -DSTENCIL_TESTS=OFF >/dev/null
cmake --build "$build" -j --target font-fuzzer deflate-fuzzer fuzz-seeds >/dev/null
seeds=$build/seeds corpus=$build/corpus deflate_corpus=$build/deflate-corpus
rm -rf "$seeds" && mkdir -p "$seeds" "$corpus" "$deflate_corpus"
"$build/fuzz/fuzz-seeds" "$seeds" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
  /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf "$root/assets/iosevka-heavy.ttf"
cd "$build"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$build/fuzz/font-fuzzer" "$corpus" "$seeds" -max_total_time=$((seconds / 2)) -rss_limit_mb=4096 \
  -timeout=30 -print_final_stats=1
"$build/fuzz/deflate-fuzzer" "$deflate_corpus" -max_total_time=$((seconds - seconds / 2)) -max_len=16384 \
  -rss_limit_mb=4096 -timeout=30 -print_final_stats=1
