"""Inflate a WOFF 1.0 font into a plain sfnt (TrueType) file: python3 woff_to_ttf.py IN.woff OUT.ttf"""
import struct
import sys
import zlib


def main(src, dst):
    data = open(src, 'rb').read()
    signature, flavor, _length, count = struct.unpack('>4sIIH', data[:14])
    if signature != b'wOFF':
        sys.exit(f'{src}: not a WOFF 1.0 file')
    tables = []
    for i in range(count):
        tag, offset, size, orig_size, checksum = struct.unpack('>4sIIII', data[44 + 20 * i:64 + 20 * i])
        body = data[offset:offset + size]
        if size < orig_size:
            body = zlib.decompress(body)
        if len(body) != orig_size:
            sys.exit(f'{src}: table {tag!r} has the wrong size')
        tables.append((tag, checksum, body))
    tables.sort()
    entry_selector = max(i for i in range(16) if 2 ** i <= count)
    search_range = 16 * 2 ** entry_selector
    out = bytearray(struct.pack('>IHHHH', flavor, count, search_range, entry_selector, 16 * count - search_range))
    offset = 12 + 16 * count
    bodies = bytearray()
    for tag, checksum, body in tables:
        out += struct.pack('>4sIII', tag, checksum, offset + len(bodies), len(body))
        bodies += body + b'\0' * (-len(body) % 4)
    open(dst, 'wb').write(out + bodies)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
