#!/bin/sh
# Runs two builds of stencil-sheets alike and compares every file they write, byte for byte:
# the sheets alone, with --pdf, --image-pdf and --svg, on Letter paper, fitted to another
# chisel and leather, and with a label font that cannot be read (the built-in face). A change
# meant only to make the run faster must leave all of them alike.
#
#   bench/same_outputs.sh OLD-stencil-sheets NEW-stencil-sheets
#
# Run it from the directory holding assets/. Exit status 0 when every file is the same.
set -u
[ $# -eq 2 ] || { echo "usage: $0 OLD-stencil-sheets NEW-stencil-sheets" >&2; exit 64; }
old=$1 new=$2
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
status=0
compare() {  # name, then the options both runs get
    name=$1; shift
    for build in old new; do
        mkdir -p "$scratch/$name/$build"
        eval exe=\$$build
        if ! "$exe" -o "$scratch/$name/$build" "$@" 2>"$scratch/$name/$build.stderr"; then
            echo "$name: $exe failed"; status=1; return
        fi
    done
    files=$(ls "$scratch/$name/old" | wc -l)
    if [ "$files" -lt 5 ] || ! diff -r "$scratch/$name/old" "$scratch/$name/new" >/dev/null; then
        echo "$name: the outputs differ"; status=1
    else
        echo "$name: $files files alike"
    fi
}
compare sheets
compare pdf --pdf sheets.pdf
compare image-pdf --image-pdf sheets.pdf
compare svg --svg
compare letter --paper letter --pdf sheets.pdf
compare fitted --pitch 7spi --hole-diameter 1.2 --thickness 1
compare builtin-face --font "$scratch/no-such-font.ttf"
exit $status
