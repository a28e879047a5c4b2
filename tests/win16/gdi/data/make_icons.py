#!/usr/bin/env python3
"""make_icons.py — writes the icon DIB fixtures of the GDI tests (run in this folder).

Every good icon is the same 32 x 32 picture: red on the left half, blue on
the right (black and white in the 1-bit one), with a transparent 8 x 8
corner at the top left (AND 1, XOR black). The 32-bit one
also has a half-transparent 4 x 4 block at the bottom right. The bad ones are
cut or bent copies that the decoder must refuse.
"""
import struct

RED, BLUE = (255, 0, 0), (0, 0, 255)


def colour(x, y):
    return RED if x < 16 else BLUE


def transparent(x, y):
    return x < 8 and y < 8


def header(bits, height=64, width=32, clr_used=0):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, 0, 0, 0, clr_used, 0)


def rows_bottom_up(row_bytes):
    return b''.join(row_bytes(y) for y in range(31, -1, -1))


def pad(b):
    return b + b'\0' * (-len(b) % 4)


def and_mask():
    def row(y):
        bits = 0
        for x in range(32):
            if transparent(x, y):
                bits |= 1 << (31 - x)
        return struct.pack('>I', bits)
    return rows_bottom_up(row)


def indexed(bits):
    if bits == 1:
        palette, left, right = [(0, 0, 0), (255, 255, 255)], 0, 1
    else:
        palette, left, right = [(0, 0, 0), RED, BLUE] + [(0, 0, 0)] * ((1 << bits) - 3), 1, 2
    pal = b''.join(struct.pack('BBBB', c[2], c[1], c[0], 0) for c in palette)
    def row(y):
        idx = [0 if transparent(x, y) else (left if x < 16 else right) for x in range(32)]
        out, acc, n = bytearray(), 0, 0
        for i in idx:
            acc = (acc << bits) | i
            n += bits
            if n == 8:
                out.append(acc)
                acc, n = 0, 0
        return pad(bytes(out))
    return header(bits) + pal + rows_bottom_up(row) + and_mask()


def direct(bits):
    def row(y):
        out = bytearray()
        for x in range(32):
            c = (0, 0, 0) if transparent(x, y) else colour(x, y)
            out += bytes((c[2], c[1], c[0]))
            if bits == 32:
                a = 0 if transparent(x, y) else (128 if x >= 28 and y >= 28 else 255)
                out.append(a)
        return pad(bytes(out))
    return header(bits) + rows_bottom_up(row) + and_mask()


good = {
    'icon_1bpp.dib': indexed(1),
    'icon_4bpp.dib': indexed(4),
    'icon_8bpp.dib': indexed(8),
    'icon_24bpp.dib': direct(24),
    'icon_32bpp_alpha.dib': direct(32),
}
eight = good['icon_8bpp.dib']
bad = {
    'bad_empty.dib': b'',
    'bad_truncated_header.dib': eight[:20],
    'bad_truncated_palette.dib': eight[:40 + 100],
    'bad_truncated_bits.dib': eight[:40 + 1024 + 500],
    'bad_no_mask_8bpp.dib': eight[:40 + 1024 + 32 * 32],
    'bad_odd_height.dib': header(8, height=63) + eight[40:],
    'bad_negative_height.dib': header(8, height=-64) + eight[40:],
    'bad_depth_7.dib': header(7) + eight[40:],
    'bad_huge_width.dib': header(8, width=0x7FFFFFFF) + eight[40:],
    'bad_header_size.dib': struct.pack('<I', 0xFFFFFFF0) + eight[4:],
}
for name, data in {**good, **bad}.items():
    with open(name, 'wb') as f:
        f.write(data)
