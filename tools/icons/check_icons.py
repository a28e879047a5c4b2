#!/usr/bin/env python3
"""check_icons.py - checks the bar's icon and bitmap sources and draws a contact sheet.

Usage: check_icons.py [--root DIR] [--size N] [--export-icons DIR] [SHEET.png]

Every icon resources/icons/idiNN_*.xpm must be a 32 x 32 XPM3 picture, one character per
pixel, that uses only the sixteen colours of the Windows 3.1 VGA palette and "None"; the
About bitmap resources/bitmaps/idb_haskwind.xpm must be 128 x 32 with at most 256 colours
and no transparency. Problems are printed as FILE:LINE: message and make the exit status 1.

With SHEET.png the script also writes a contact sheet to look at: for every icon the picture
at 32 x 32 magnified four times, then its reductions to N x N (default 16, the usual button
size) the way the bar shrinks tool icons with each stretch mode: AND-merge (BLACKONWHITE,
dark pixels win), OR-merge (WHITEONBLACK, light pixels win) and drop (COLORONCOLOR, one
pixel of each block kept; shown twice, keeping the first and keeping the last pixel of a
block, since a scaler may sample either), each magnified four times. Below the grid: every
reduction at its real size on bar-like buttons, and the bitmap at real and double size.
Transparent pixels show the button face (silver), as on the bar.

With --export-icons DIR the script also writes the program's own icon (idi00_quorvl) for
the desktop's icon theme: DIR/<N>x<N>/apps/quorvel.png at every size of THEME_SIZES, scaled
with nearest neighbours so the pixel art stays crisp, transparent where the icon is "None".
Nothing is exported when that icon has a problem.

Only the standard library is used; the PNG is written with zlib.
"""

import argparse
import os
import re
import struct
import sys
import zlib

ICON_NAMES = [
    "idi00_quorvl", "idi01_apliq", "idi02_caution", "idi03_danger", "idi04_separa",
    "idi05_page", "idi06_end", "idi07_dos", "idi08_win", "idi09_sys", "idi10_log",
    "idi11_set", "idi12_app", "idi13_tbl", "idi14_cmd", "idi15_inf", "idi16_pag",
    "idi17_tsk", "idi18_hlpup", "idi19_hlpdn",
]
BITMAP_NAMES = ["idb_haskwind"]

ICON_SIZE = (32, 32)
BITMAP_SIZE = (128, 32)
BITMAP_MAX_COLOURS = 256

# The sixteen colours of the Windows 3.1 VGA palette.
VGA_PALETTE = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
}
BUTTON_FACE = 0xC0C0C0
NONE = None  # a transparent pixel

MAX_DIMENSION = 4096  # refuses absurd headers before allocating anything

# The program's icon, and the sizes the desktop's icon theme (hicolor) is given.
PROGRAM_ICON = "idi00_quorvl"
THEME_NAME = "quorvel"
THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


class XpmError(Exception):
    def __init__(self, line, message):
        super().__init__(message)
        self.line = line
        self.message = message


class Xpm:
    """A decoded XPM picture: name, width, height, and rows of 0xRRGGBB or None."""

    def __init__(self, name, width, height, colours, rows):
        self.name = name
        self.width = width
        self.height = height
        self.colours = colours  # the distinct colour values used, None included
        self.rows = rows


def tokenize(text):
    """Yields (kind, value, line) for the C strings and the declaration of an XPM3 file."""
    i, line, n = 0, 1, len(text)
    while i < n:
        ch = text[i]
        if ch == "\n":
            line += 1
            i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            if end < 0:
                raise XpmError(line, "unterminated comment")
            line += text.count("\n", i, end)
            i = end + 2
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif ch == '"':
            start_line = line
            j = i + 1
            out = []
            while True:
                if j >= n or text[j] == "\n":
                    raise XpmError(start_line, "unterminated string")
                c = text[j]
                if c == '"':
                    break
                if c == "\\":
                    if j + 1 >= n:
                        raise XpmError(start_line, "unterminated string")
                    esc = text[j + 1]
                    out.append({"n": "\n", "t": "\t", "\\": "\\", '"': '"'}.get(esc, esc))
                    j += 2
                    continue
                out.append(c)
                j += 1
            yield ("string", "".join(out), start_line)
            i = j + 1
        else:
            j = i
            while j < n and text[j] not in '"\n' and not text.startswith("/*", j):
                j += 1
            chunk = text[i:j].strip()
            if chunk:
                yield ("code", chunk, line)
            i = j


def parse_colour(spec, line):
    """Returns 0xRRGGBB or None for a colour value of an XPM colour line."""
    if spec.lower() == "none":
        return NONE
    m = re.fullmatch(r"#([0-9A-Fa-f]+)", spec)
    if not m or len(m.group(1)) not in (3, 6, 12):
        raise XpmError(line, "colour %r is not None or #RGB / #RRGGBB / #RRRRGGGGBBBB" % spec)
    digits = m.group(1)
    k = len(digits) // 3
    parts = [int(digits[c * k:(c + 1) * k], 16) for c in range(3)]
    if k == 1:
        parts = [p * 17 for p in parts]
    elif k == 4:
        parts = [p >> 8 for p in parts]
    return (parts[0] << 16) | (parts[1] << 8) | parts[2]


def parse_xpm(text):
    """Decodes XPM3 text with one character per pixel; raises XpmError on any fault."""
    tokens = list(tokenize(text))
    if not text.lstrip().startswith("/* XPM */"):
        raise XpmError(1, "the file must begin with /* XPM */")
    code = " ".join(v for k, v, _ in tokens if k == "code")
    m = re.search(r"\bchar\s*\*\s*(?:const\s+)?([A-Za-z_][A-Za-z0-9_]*)\s*\[\s*\]\s*=\s*\{", code)
    if not m:
        raise XpmError(1, "no declaration of the form: static char *name[] = {")
    name = m.group(1)
    strings = [(v, ln) for k, v, ln in tokens if k == "string"]
    if not strings:
        raise XpmError(1, "no picture data")
    header, hline = strings[0]
    fields = header.split()
    if len(fields) not in (4, 6, 7) or not all(f.isdigit() for f in fields[:4]):
        raise XpmError(hline, "values line must be: width height ncolours chars_per_pixel")
    width, height, ncolours, cpp = (int(f) for f in fields[:4])
    if cpp != 1:
        raise XpmError(hline, "one character per pixel expected, not %d" % cpp)
    if not (0 < width <= MAX_DIMENSION and 0 < height <= MAX_DIMENSION):
        raise XpmError(hline, "picture size %d x %d is out of range" % (width, height))
    if not 0 < ncolours <= 256:
        raise XpmError(hline, "%d colours is out of range" % ncolours)
    if len(strings) != 1 + ncolours + height:
        raise XpmError(hline, "%d strings after the values line, %d colours + %d rows expected"
                       % (len(strings) - 1, ncolours, height))
    table = {}
    for s, ln in strings[1:1 + ncolours]:
        if len(s) < 3 or s[1] not in " \t":
            raise XpmError(ln, "colour line must be: <char> c <colour>")
        words = s[2:].split()
        value = None
        found = False
        for key, spec in zip(words[0::2], words[1::2]):
            if key == "c":
                value, found = parse_colour(spec, ln), True
        if not found:
            raise XpmError(ln, "colour line has no 'c' (colour visual) value")
        if s[0] in table:
            raise XpmError(ln, "pixel character %r defined twice" % s[0])
        table[s[0]] = value
    rows = []
    for s, ln in strings[1 + ncolours:]:
        if len(s) != width:
            raise XpmError(ln, "row is %d pixels wide, %d expected" % (len(s), width))
        bad = sorted(set(c for c in s if c not in table))
        if bad:
            raise XpmError(ln, "undefined pixel character(s) %r" % "".join(bad))
        rows.append([table[c] for c in s])
    used = set(v for row in rows for v in row)
    return Xpm(name, width, height, used, rows)


def check_file(path, stem, size, icon):
    """Checks one file; returns (Xpm or None, list of problems as 'path:line: text')."""
    problems = []
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        return None, ["%s:0: cannot read: %s" % (path, e.strerror)]
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        return None, ["%s:1: not plain ASCII text" % path]
    try:
        xpm = parse_xpm(text)
    except XpmError as e:
        return None, ["%s:%d: %s" % (path, e.line, e.message)]
    if xpm.name != stem:
        problems.append("%s:1: array is named %s, %s expected" % (path, xpm.name, stem))
    if (xpm.width, xpm.height) != size:
        problems.append("%s:1: picture is %d x %d, %d x %d expected"
                        % (path, xpm.width, xpm.height, size[0], size[1]))
    if icon:
        outside = sorted(c for c in xpm.colours if c is not NONE and c not in VGA_PALETTE)
        if outside:
            problems.append("%s:1: colours outside the 16-colour palette: %s"
                            % (path, ", ".join("#%06X" % c for c in outside)))
    else:
        if NONE in xpm.colours:
            problems.append('%s:1: "None" (transparent) is not allowed in a bitmap' % path)
        if len(xpm.colours) > BITMAP_MAX_COLOURS:
            problems.append("%s:1: %d colours, at most %d allowed"
                            % (path, len(xpm.colours), BITMAP_MAX_COLOURS))
    return xpm, problems


# ---- reductions, as the bar's stretch modes shrink an icon ----

def on_face(xpm):
    return [[BUTTON_FACE if v is NONE else v for v in row] for row in xpm.rows]


def shrink(pixels, dw, dh, mode):
    """Shrinks a picture to dw x dh; mode 'and', 'or', 'first' or 'last'."""
    sh, sw = len(pixels), len(pixels[0])
    out = []
    for dy in range(dh):
        y0, y1 = dy * sh // dh, max(dy * sh // dh + 1, (dy + 1) * sh // dh)
        row = []
        for dx in range(dw):
            x0, x1 = dx * sw // dw, max(dx * sw // dw + 1, (dx + 1) * sw // dw)
            block = [pixels[y][x] for y in range(y0, y1) for x in range(x0, x1)]
            if mode == "and":
                v = 0xFFFFFF
                for p in block:
                    v &= p
            elif mode == "or":
                v = 0
                for p in block:
                    v |= p
            elif mode == "first":
                v = block[0]
            else:
                v = block[-1]
            row.append(v)
        out.append(row)
    return out


# ---- a tiny canvas and a 3 x 5 font for the labels ----

FONT = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001010010010", "8": "111101111101111",
    "9": "111101111001111", "A": "010101111101101", "B": "110101110101110",
    "C": "011100100100011", "D": "110101101101110", "E": "111100110100111",
    "F": "111100110100100", "G": "011100101101011", "H": "101101111101101",
    "I": "111010010010111", "J": "001001001101010", "K": "101101110101101",
    "L": "100100100100111", "M": "101111111101101", "N": "110101101101101",
    "O": "010101101101010", "P": "110101110100100", "Q": "010101101110011",
    "R": "110101110101101", "S": "011100010001110", "T": "111010010010010",
    "U": "101101101101111", "V": "101101101101010", "W": "101101111111101",
    "X": "101101010101101", "Y": "101101010010010", "Z": "111001010100111",
    "_": "000000000000111", " ": "000000000000000", "'": "010010000000000",
    "=": "000111000111000", "-": "000000111000000", "X2": "",
}


class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.px = [bytearray(struct.pack(">I", colour)[1:] * width) for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][3 * x:3 * x + 3] = struct.pack(">I", colour)[1:]

    def fill(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def blit(self, pixels, x, y, zoom):
        for sy, row in enumerate(pixels):
            for sx, v in enumerate(row):
                if zoom == 1:
                    self.put(x + sx, y + sy, v)
                else:
                    self.fill(x + sx * zoom, y + sy * zoom, zoom, zoom, v)

    def text(self, s, x, y, colour, zoom=2):
        for ch in s.upper():
            glyph = FONT.get(ch, FONT[" "])
            for i, bit in enumerate(glyph):
                if bit == "1":
                    self.fill(x + (i % 3) * zoom, y + (i // 3) * zoom, zoom, zoom, colour)
            x += 4 * zoom

    def button(self, x, y, s, pixels):
        """A raised bar button with the icon at (x+2, y+2), as the bar draws one."""
        self.fill(x, y, s + 4, s + 4, 0x000000)
        self.fill(x + 1, y + 1, s + 2, s + 2, BUTTON_FACE)
        for i in range(1, s + 4):
            self.put(x + s + 4, y + i, 0xFFFFFF)
            self.put(x + i, y + s + 4, 0xFFFFFF)
        for i in range(2, s + 3):
            self.put(x + i, y + 1, 0xFFFFFF)
        for i in range(1, s + 3):
            self.put(x + 1, y + i, 0xFFFFFF)
        self.blit(pixels, x + 2, y + 2, 1)

    def png(self):
        return encode_png(self.width, self.height, self.px, alpha=False)


def encode_png(width, height, rows, alpha):
    """PNG bytes of rows of packed pixels: RGB, or RGBA when alpha is set."""
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    head = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---- the program's icon for the desktop's icon theme ----

def scale_nearest(rows, size):
    """The picture at size x size, each target pixel taking the source pixel under its centre."""
    sh, sw = len(rows), len(rows[0])
    return [[rows[(2 * y + 1) * sh // (2 * size)][(2 * x + 1) * sw // (2 * size)]
             for x in range(size)] for y in range(size)]


def theme_icon_png(xpm, size):
    """RGBA PNG bytes of an icon at size x size; "None" pixels are fully transparent."""
    rows = []
    for row in scale_nearest(xpm.rows, size):
        out = bytearray()
        for v in row:
            out += b"\x00\x00\x00\x00" if v is NONE else struct.pack(">I", (v << 8) | 0xFF)
        rows.append(out)
    return encode_png(size, size, rows, alpha=True)


def export_theme_icons(xpm, directory):
    """Writes directory/<N>x<N>/apps/THEME_NAME.png for every size of THEME_SIZES."""
    for size in THEME_SIZES:
        folder = os.path.join(directory, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, THEME_NAME + ".png"), "wb") as f:
            f.write(theme_icon_png(xpm, size))


MODES = [("and", "AND"), ("or", "OR"), ("first", "DROP"), ("last", "DROP'")]


def contact_sheet(icons, bitmaps, size):
    """Returns the PNG bytes; a picture that could not be read or has the wrong size shows red."""
    icons = [(n, x if x is not None and (x.width, x.height) == ICON_SIZE else None)
             for n, x in icons]
    bitmaps = [(n, x if x is not None and (x.width, x.height) == BITMAP_SIZE else None)
               for n, x in bitmaps]
    zoom, gap, label_h = 4, 12, 14
    cell_w = 32 * zoom + gap + len(MODES) * (size * zoom + gap)
    cell_h = label_h + 32 * zoom + gap
    columns = 2
    rows = (len(icons) + columns - 1) // columns
    bar_h = len(MODES) * (size + 12) + 40 + 32 + 12
    bmp_h = sum(BITMAP_SIZE[1] * 2 + 2 * label_h for _ in bitmaps)
    width = max(columns * cell_w + gap, 16 + len(icons) * (size + 3) + 120)
    height = rows * cell_h + gap + bar_h + bmp_h + gap
    cv = Canvas(width, height, 0x808080)
    for i, (name, xpm) in enumerate(icons):
        cx = gap + (i % columns) * cell_w
        cy = gap + (i // columns) * cell_h
        cv.text(name, cx, cy, 0xFFFFFF)
        if xpm is None:
            cv.fill(cx, cy + label_h, 32 * zoom, 32 * zoom, 0xFF0000)
            continue
        face = on_face(xpm)
        cv.blit(face, cx, cy + label_h, zoom)
        x = cx + 32 * zoom + gap
        for mode, label in MODES:
            cv.blit(shrink(face, size, size, mode), x, cy + label_h, zoom)
            cv.text(label, x, cy + label_h + size * zoom + 2, 0x000000)
            x += size * zoom + gap
    # Real size, on a strip of bar-like buttons: one strip per mode, then the 32 x 32 pictures.
    y = gap + rows * cell_h
    cv.fill(0, y - 4, width, bar_h, BUTTON_FACE)
    for mode, label in MODES:
        cv.text(label, 8, y + size // 2 - 4, 0x000000)
        x = 60
        for name, xpm in icons:
            if xpm is not None:
                cv.button(x, y, size, shrink(on_face(xpm), size, size, mode))
            x += size + 3
        y += size + 12
    x = 60
    for name, xpm in icons:
        if xpm is not None:
            cv.blit(on_face(xpm), x, y, 1)
        x += 36
    y += 32 + 12 + 32
    for name, xpm in bitmaps:
        cv.text(name, 8, y, 0xFFFFFF)
        if xpm is not None:
            cv.blit(on_face(xpm), 8, y + label_h, 1)
            cv.blit(on_face(xpm), 8 + xpm.width + gap, y + label_h, 2)
        else:
            cv.fill(8, y + label_h, BITMAP_SIZE[0], BITMAP_SIZE[1], 0xFF0000)
        y += BITMAP_SIZE[1] * 2 + 2 * label_h
    return cv.png()


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("sheet", nargs="?", help="write the contact sheet PNG to this path")
    ap.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")),
                    help="the repository root (default: two folders above this script)")
    ap.add_argument("--size", type=int, default=16,
                    help="button size of the reductions (default 16)")
    ap.add_argument("--export-icons", metavar="DIR",
                    help="write the program's icon for the icon theme below DIR")
    args = ap.parse_args(argv)
    if not 1 <= args.size <= 32:
        ap.error("--size must lie in 1..32")

    problems = []
    icons, bitmaps = [], []
    for group, names, folder, size, icon in (
            (icons, ICON_NAMES, "icons", ICON_SIZE, True),
            (bitmaps, BITMAP_NAMES, "bitmaps", BITMAP_SIZE, False)):
        directory = os.path.join(args.root, "resources", folder)
        for name in names:
            xpm, found = check_file(os.path.join(directory, name + ".xpm"), name, size, icon)
            problems += found
            group.append((name, xpm))
        if os.path.isdir(directory):
            extra = sorted(f for f in os.listdir(directory)
                           if f.endswith(".xpm") and f[:-4] not in names)
            problems += ["%s: not a resource of the program" % os.path.join(directory, f)
                         for f in extra]

    if args.sheet:
        with open(args.sheet, "wb") as f:
            f.write(contact_sheet(icons, bitmaps, args.size))
    if args.export_icons:
        own = dict(icons)[PROGRAM_ICON]
        path = os.path.join(args.root, "resources", "icons", PROGRAM_ICON + ".xpm")
        if own is None or any(p.startswith(path + ":") for p in problems):
            problems.append("%s:0: not exported: the program's icon has problems" % path)
        else:
            export_theme_icons(own, args.export_icons)
    for p in problems:
        print(p, file=sys.stderr)
    read = sum(1 for _, xpm in icons + bitmaps if xpm is not None)
    print("%d of %d pictures read, %d problem(s)"
          % (read, len(icons) + len(bitmaps), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
