#!/usr/bin/env bash
# Whether a run without options writes the same bytes as the program of an earlier commit:
#   tools/same_default_outputs.sh COMMIT [BUILD_DIR]
# builds COMMIT in a temporary work tree (programs only, no tests), runs it and the program
# in BUILD_DIR (default: build) with no options and with --svg --pdf, and compares every file
# they write. Exits 0 when all are byte for byte the same, 1 naming each file that differs.
set -euo pipefail
commit=${1:?usage: tools/same_default_outputs.sh COMMIT [BUILD_DIR]}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'git -C "$root" worktree remove --force "$work/tree" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

git -C "$root" worktree add --detach "$work/tree" "$commit" >/dev/null 2>&1
cmake -S "$work/tree" -B "$work/build" -DSTENCIL_TESTS=OFF >/dev/null
cmake --build "$work/build" --parallel 4 --target stencil-sheets >/dev/null

status=0
for args in "" "--svg --pdf sheets.pdf"; do
    for side in old new; do
        mkdir -p "$work/$side"
        rm -f "$work/$side"/*
        ln -sfn "$root/assets" "$work/$side/assets"
        program=$([ $side = old ] && echo "$work/build/stencil-sheets" || echo "$build/stencil-sheets")
        (cd "$work/$side" && $program $args)
    done
    for f in "$work/old"/*; do
        name=$(basename "$f")
        [ "$name" = assets ] && continue
        if ! cmp -s "$f" "$work/new/$name"; then
            echo "differs with options '$args': $name"
            status=1
        fi
    done
    files=$(cd "$work/old" && ls | grep -vx assets | wc -l)
    [ "$(cd "$work/new" && ls | grep -vx assets | wc -l)" = "$files" ] || { echo "other files with options '$args'"; status=1; }
    [ $status = 0 ] && echo "same $files files with options '${args:-none}'"
done
exit $status
