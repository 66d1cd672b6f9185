#!/usr/bin/env python3
"""The layering of the sources: which rooms each room may include.

Each folder of src/ is a room, and a room includes only the rooms below it, so that pixels,
formats and files never leak into the design, the geometry or the text. The entry point
(src/main.cpp) and the page's module (web/module/) stand above every room. Each line of a
source that includes a room its row does not allow is printed as FILE:LINE: the include and
what the room may include; the check fails when there is one, or a room without a row.

    layering.py SOURCE_DIR
"""
import pathlib
import re
import sys

# Each room and the rooms it may include besides its own.
ALLOWED = {
    "io": set(),
    "numbers": set(),
    "geometry": set(),
    "design": {"numbers"},
    "text": {"io", "numbers", "geometry", "design"},
    "raster": {"io", "numbers", "geometry", "design", "text"},
    "deflate": {"io"},
    "png": {"io", "deflate"},
    "pdf": {"io", "numbers", "deflate"},
    "backends": {"io", "numbers", "geometry", "design", "text", "raster", "pdf"},
    "outputs": {"io", "numbers", "geometry", "design", "text", "raster", "deflate", "png", "pdf", "backends"},
    "file": {"io"},
    "cli": {"io", "numbers", "design", "outputs"},
}
EVERY_ROOM = set(ALLOWED)

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')


def sources(root):
    """Each source with the room it stands in and the rooms it may include."""
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".cpp", ".hpp", ".h", ".c"):
            continue
        parts = path.relative_to(root / "src").parts
        if len(parts) == 1:
            yield path, "the entry point", EVERY_ROOM
        elif parts[0] in ALLOWED:
            yield path, parts[0], ALLOWED[parts[0]] | {parts[0]}
        else:
            yield path, parts[0], None
    for path in sorted((root / "web" / "module").glob("*.cpp")):
        yield path, "the page's module", EVERY_ROOM


def climbs(root):
    """Every include against the table, as the lines to print."""
    for path, room, allowed in sources(root):
        name = path.relative_to(root)
        if allowed is None:
            yield f"{name}: the room {room} has no row in the layering's table"
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if match and match.group(1) not in allowed:
                below = ", ".join(sorted(allowed - {room})) or "no other room"
                yield (f"{name}:{number}: {line.strip()}: {room} includes {match.group(1)}, "
                       f"which stands above it ({room} may include {below})")


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 64
    found = list(climbs(pathlib.Path(sys.argv[1])))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
