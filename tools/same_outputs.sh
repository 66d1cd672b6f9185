#!/usr/bin/env bash
# Whether two programs write the same bytes: runs both alike with each set of options below
# (no option, each output alone and all together, Letter paper, fitted to other tools, and a
# label font that cannot be read) and compares every file they write, byte for byte. A
# change meant only to make the run faster, or to touch the code alone, leaves all alike.
#
#   tools/same_outputs.sh OLD [NEW]
#
# OLD and NEW each name a program: the executable, a build directory holding it, or a commit
# of this repository, built in a temporary work tree (the program only, no tests). NEW is
# the build directory build/ by default. Both run in scratch directories with this tree's
# assets/. Prints one line a set of options, then one line for each file that differs or
# that one program alone writes; exits 0 when every file is the same, 1 when one is not or a
# program fails, 64 on a usage error.
set -uo pipefail

usage() { echo "usage: $0 OLD [NEW]  (each a stencil-sheets executable, a build directory or a commit)" >&2; exit 64; }
if [ $# -lt 1 ] || [ $# -gt 2 ]; then usage; fi

root=$(cd "$(dirname "$0")/.." && pwd) || exit 1
work=$(mktemp -d) || exit 1
# The commits' work trees are made in command substitutions, so they are found here by name.
# shellcheck disable=SC2317  # called by the trap
cleanup() {
    for tree in "$work"/tree-*; do
        [ -d "$tree" ] && git -C "$root" worktree remove --force "$tree" >/dev/null 2>&1
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The executable that $1 names, built first when it is a commit; its path on stdout.
program() {
    local commit
    if [ -f "$1" ] && [ -x "$1" ]; then
        echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
    elif [ -d "$1" ] && [ -x "$1/stencil-sheets" ]; then
        echo "$(cd "$1" && pwd)/stencil-sheets"
    elif commit=$(git -C "$root" rev-parse --verify --quiet "$1^{commit}"); then
        local tree="$work/tree-$commit" build="$work/build-$commit"
        if [ ! -x "$build/stencil-sheets" ]; then
            git -C "$root" worktree add --detach "$tree" "$commit" >/dev/null 2>&1 || { echo "$0: $1: cannot check it out" >&2; return 1; }
            if ! { cmake -S "$tree" -B "$build" -DSTENCIL_TESTS=OFF && cmake --build "$build" --parallel 4 --target stencil-sheets; } >"$work/build-$commit.log" 2>&1; then
                echo "$0: $1: the build failed; its last lines:" >&2
                tail -n 5 "$work/build-$commit.log" >&2
                return 1
            fi
        fi
        echo "$build/stencil-sheets"
    else
        echo "$0: $1: neither an executable, a build directory holding stencil-sheets nor a commit" >&2
        return 1
    fi
}

old_program=$(program "$1") || exit 1
new_program=$(program "${2:-$root/build}") || exit 1

every_output="--pdf sheets.pdf --image-pdf images.pdf --svg --cut"
option_sets=(
    "sheets|"
    "pdf|--pdf sheets.pdf"
    "image-pdf|--image-pdf images.pdf"
    "svg|--svg"
    "svg-pdf|--svg --pdf sheets.pdf"
    "cut|--cut"
    "every-output|$every_output"
    "letter|--paper letter --pdf sheets.pdf"
    "letter-every-output|--paper letter $every_output"
    "fitted|--pitch 7spi --hole-diameter 1.2 --thickness 1"
    "fitted-every-output|--pitch 7spi --hole-diameter 1.2 --thickness 0.6 $every_output"
    "built-in-face|--font no-such-font.ttf $every_output"
)

# Runs program $2 with options $3 in a fresh directory $1 holding a link to assets/.
run() {
    rm -rf "$1" && mkdir -p "$1" && ln -s "$root/assets" "$1/assets" || return 1
    # The options are words without spaces: split on purpose.
    # shellcheck disable=SC2086
    (cd "$1" && "$2" $3) >"$1.stdout" 2>"$1.stderr"
    local status=$?
    rm "$1/assets"
    return $status
}

status=0
for set in "${option_sets[@]}"; do
    name=${set%%|*} options=${set#*|}
    failed=0
    for side in old new; do
        exe=$([ $side = old ] && echo "$old_program" || echo "$new_program")
        if ! run "$work/$side" "$exe" "$options"; then
            echo "$name: the $side program failed with options '$options': $(head -n 1 "$work/$side.stderr")"
            failed=1
        fi
    done
    if [ $failed = 1 ]; then status=1; continue; fi
    alike=0 differ=0
    for f in "$work/old"/* "$work/old"/.[!.]*; do
        [ -e "$f" ] || continue
        file=$(basename "$f")
        if [ ! -e "$work/new/$file" ]; then
            echo "$name: only the old program writes $file"; differ=1
        elif cmp -s "$f" "$work/new/$file"; then
            alike=$((alike + 1))
        else
            echo "$name: $file differs"; differ=1
        fi
    done
    for f in "$work/new"/* "$work/new"/.[!.]*; do
        [ -e "$f" ] || continue
        [ -e "$work/old/$(basename "$f")" ] || { echo "$name: only the new program writes $(basename "$f")"; differ=1; }
    done
    if ! cmp -s "$work/old.stdout" "$work/new.stdout"; then echo "$name: the standard output differs"; differ=1; fi
    if [ $alike = 0 ]; then echo "$name: no file written"; differ=1; fi
    if [ $differ = 1 ]; then status=1; else echo "$name: $alike files alike (options '${options:-none}')"; fi
done
exit $status
