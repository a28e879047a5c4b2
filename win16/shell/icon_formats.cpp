// icon_formats.cpp — .ico, PE and NE icon tables, icon images, PNG and XPM
// (see icon_formats.h).
//
// Reads go through Reader, which answers 0 and remembers the failure for any
// read outside the bytes, so a parser checks once per record instead of once
// per field. Sizes are bounded before anything is multiplied: images are at
// most 256 x 256, pictures at most 1024 x 1024.
#include "shell/icon_formats.h"

#include <png.h>

#include <cstring>
#include <map>
#include <unordered_map>

namespace w16 {

namespace {

constexpr int kMaxImageSide = 256;
constexpr uint32_t kMaxPictureSide = 1024;
constexpr size_t kMaxSections = 96;
constexpr uint16_t kTypeIcon = 3;
constexpr uint16_t kTypeGroupIcon = 14;

// The bytes are borrowed, and ok only ever goes from true to false. One failed read therefore
// stays visible after later good reads, while a false answer from has leaves ok alone.
struct Reader {
    const uint8_t* p;
    size_t n;
    bool ok = true;

    // The offset is compared first so that n - off cannot wrap, and off + len is never formed,
    // since that sum could overflow. A zero length passes even at off == n.
    bool has(size_t off, size_t len) const { return off <= n && len <= n - off; }
    uint32_t u8(size_t off) { return has(off, 1) ? p[off] : fail(); }
    uint32_t u16(size_t off) { return has(off, 2) ? uint32_t(p[off] | (p[off + 1] << 8)) : fail(); }
    uint32_t u32(size_t off) {
        return has(off, 4) ? uint32_t(p[off]) | uint32_t(p[off + 1]) << 8 | uint32_t(p[off + 2]) << 16 |
                                 uint32_t(p[off + 3]) << 24
                           : fail();
    }
    uint32_t fail() {
        ok = false;
        return 0;
    }
};

// A picture before it is fitted to 32 x 32: colours, the AND bit of each
// pixel, and whether the A bytes blend.
struct Canvas {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> bgra;
    std::vector<uint8_t> and_bit;
    bool alpha = false;

    // Everything starts as black with a clear AND bit, which means opaque, so decoders only have
    // to write what differs from that.
    void resize(int width, int height) {
        w = width;
        h = height;
        bgra.assign(size_t(w) * size_t(h) * 4, 0);
        and_bit.assign(size_t(w) * size_t(h), 0);
    }
};

// Fits a canvas to 32 x 32: blended pictures larger than that are averaged
// over each target pixel's box (weighted by alpha), everything else takes
// the nearest pixel, so masks stay crisp.
void fit(const Canvas& c, DecodedIcon* out) {
    *out = DecodedIcon();
    // DecodedIcon is large and was just reset as a whole, so every field set from here on starts
    // from zero.
    out->has_alpha = c.alpha;
    if (c.w == kIconSide && c.h == kIconSide) {
        // The common case: every pixel as it is.
        const uint8_t* s = c.bgra.data();
        const uint8_t* m = c.and_bit.data();
        const bool alpha = c.alpha;
        uint32_t* color = out->color;
        uint8_t* a = out->alpha;
        uint8_t* mask = out->mask;
        for (int i = 0; i < kIconPixels; ++i, s += 4) {
            color[i] = uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0];
            // Without blending the A bytes carry no meaning, so the alpha plane is kept at 0
            // instead of passing them on.
            a[i] = alpha ? s[3] : 0;
            mask[i] = m[i] ? 1 : 0;
        }
        return;
    }
    // The source columns of each target column, worked out once.
    int cols[kIconSide + 1];
    // The extra entry at index 32 is c.w, the right end of the last column. For a width of 48 the
    // entries begin 0, 1, 3, 4, so target column 0 covers one source column and column 1 covers
    // two.
    for (int x = 0; x <= kIconSide; ++x) cols[x] = x * c.w / kIconSide;
    for (int y = 0; y < kIconSide; ++y) {
        int y0 = y * c.h / kIconSide, y1 = (y + 1) * c.h / kIconSide;
        // When enlarging, neighbouring targets can share a source row and the box would be empty.
        // With a height of 16, y = 0 gives 0 to 0, which is widened to 0 to 1.
        if (y1 <= y0) y1 = y0 + 1;
        for (int x = 0; x < kIconSide; ++x) {
            int x0 = cols[x], x1 = cols[x + 1];
            if (x1 <= x0) x1 = x0 + 1;
            // The nearest pixel is the top left one of the box; it is the final answer unless the
            // averaging below replaces it.
            size_t near = size_t(y0) * size_t(c.w) + size_t(x0);
            uint8_t px[4];
            std::memcpy(px, &c.bgra[near * 4], 4);
            uint8_t masked = c.and_bit[near];
            if (c.alpha && (x1 - x0 > 1 || y1 - y0 > 1)) {
                // 32 bits are enough: a 1024 x 1024 picture has boxes of 32 x 32, and 1024 * 255 *
                // 255 is about 66.6 million.
                uint32_t sum[4] = {0, 0, 0, 0}, count = 0;
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx) {
                        const uint8_t* s = &c.bgra[(size_t(sy) * size_t(c.w) + size_t(sx)) * 4];
                        // Weighting by alpha keeps the colour of clear pixels out of the result.
                        // One opaque red pixel beside a clear black one still averages to red 255,
                        // with alpha 127.
                        for (int k = 0; k < 3; ++k) sum[k] += uint32_t(s[k]) * s[3];
                        sum[3] += s[3];
                        ++count;
                    }
                // A box that is clear throughout has a zero alpha sum, so it gets black instead of
                // a division by zero.
                for (int k = 0; k < 3; ++k) px[k] = uint8_t(sum[3] ? sum[k] / sum[3] : 0);
                px[3] = uint8_t(sum[3] / count);
                // The mask follows the averaged alpha, not the source AND bits. The division
                // rounds down, so a box of four pixels whose alphas add up to 3 ends as alpha 0
                // and is masked.
                masked = px[3] == 0;
            }
            size_t at = size_t(y) * kIconSide + size_t(x);
            out->color[at] = uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
            out->alpha[at] = c.alpha ? px[3] : 0;
            out->mask[at] = masked ? 1 : 0;
        }
    }
}

// Where a DIB's parts are, from its header: everything decode_dib checks
// before it touches a pixel.
struct DibLayout {
    uint32_t hs = 0;  // header size
    int w = 0, h = 0, bits = 0;
    size_t entry = 4, colours = 0;
    size_t xorOff = 0, xorStride = 0, andOff = 0, andStride = 0;
    bool hasMask = false;
};

// Fills l only on success. Both decode_dib and icon_image_sure rely on this being the complete
// check, so a new reason for refusing a DIB belongs here and not in the pixel loops.
bool dib_layout(const uint8_t* data, size_t size, DibLayout* l) {
    Reader r{data, size};
    uint32_t hs = r.u32(0);
    int w, h2, bits;
    uint32_t compression = 0, used = 0;
    size_t entry = 4;
    // The core header has 16-bit width and height fields and a colour table of three bytes per
    // entry, where the later headers use 32-bit fields and four bytes.
    if (hs == 12) {
        w = int(r.u16(4));
        h2 = int(r.u16(6));
        bits = int(r.u16(10));
        entry = 3;
    } else if (hs >= 40 && hs <= size) {
        w = int(int32_t(r.u32(4)));
        h2 = int(int32_t(r.u32(8)));
        bits = int(r.u16(14));
        compression = r.u32(16);
        used = r.u32(32);
    } else {
        return false;
    }
    // The stored height counts the XOR and AND rows together, hence the doubled limit and the
    // minimum of 2. Negative heights, which mark top-down bitmaps, are refused too. These bounds
    // come before the multiplications below and keep them small.
    if (!r.ok || compression != 0 || w < 1 || w > kMaxImageSide || h2 < 2 || h2 > 2 * kMaxImageSide) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    int h = h2 / 2;
    size_t colours = bits <= 8 ? (size_t(1) << bits) : 0;
    // The header may only shorten the table. For 4 bits, a count of 10 gives 10 entries, while 0
    // or 300 leaves the full 16.
    if (bits <= 8 && used > 0 && used < colours) colours = used;
    size_t xorOff = size_t(hs) + colours * entry;
    // Rows are padded to whole 32-bit words. At 1 bit per pixel, 32 pixels take 4 bytes and 33
    // pixels take 8.
    size_t xorStride = ((size_t(w) * size_t(bits) + 31) / 32) * 4;
    size_t andStride = ((size_t(w) + 31) / 32) * 4;
    size_t andOff = xorOff + xorStride * size_t(h);
    // The colour table ends where the XOR rows begin, so this one test also proves that the table
    // lies inside the bytes.
    if (!r.has(xorOff, xorStride * size_t(h))) return false;
    bool hasMask = r.has(andOff, andStride * size_t(h));
    // Only a 32-bit image may come without its AND rows, because its A bytes can take their place.
    if (!hasMask && bits != 32) return false;
    *l = DibLayout{hs, w, h, bits, entry, colours, xorOff, xorStride, andOff, andStride, hasMask};
    return true;
}

// A DIB with XOR and AND masks (BITMAPINFOHEADER or the older core header),
// bottom-up, uncompressed, 1 to 32 bits per pixel.
bool decode_dib(const uint8_t* data, size_t size, Canvas* c) {
    DibLayout l;
    if (!dib_layout(data, size, &l)) return false;
    const uint32_t hs = l.hs;
    const int w = l.w, h = l.h, bits = l.bits;
    const size_t entry = l.entry, colours = l.colours, xorOff = l.xorOff, xorStride = l.xorStride,
                 andOff = l.andOff, andStride = l.andStride;
    const bool hasMask = l.hasMask;
    c->resize(w, h);
    bool anyAlpha = false;
    // The colour table as BGRA pixels once; an index past it stays black.
    uint8_t table[256][4] = {};
    // Three bytes are copied for either entry size, so the fourth byte of a table pixel stays 0
    // and the reserved byte of a four-byte entry never looks like alpha.
    for (size_t i = 0; i < colours && i < 256; ++i) std::memcpy(table[i], data + hs + i * entry, 3);
    uint8_t* bgra = c->bgra.data();
    uint8_t* andBit = c->and_bit.data();
    // One loop per depth, each row from its own pointers: a byte store could
    // alias anything, so nothing is looked up again inside a row.
    const unsigned depth = unsigned(bits), index_mask = (1u << (bits <= 8 ? bits : 1)) - 1;
    for (int y = 0; y < h; ++y) {
        // The file's last row is the top of the picture, so canvas row y comes from stored row h -
        // 1 - y.
        const uint8_t* row = data + xorOff + xorStride * size_t(h - 1 - y);
        uint8_t* d = bgra + size_t(y) * size_t(w) * 4;
        if (bits == 8) {
            for (int x = 0; x < w; ++x) std::memcpy(d + 4 * x, table[row[x]], 4);
        } else if (bits == 4) {
            // The left pixel of each pair sits in the high four bits.
            for (int x = 0; x < w; ++x) std::memcpy(d + 4 * x, table[(row[x >> 1] >> (x & 1 ? 0 : 4)) & 15], 4);
        } else if (bits < 8) {
            for (int x = 0; x < w; ++x) {
                unsigned bit = unsigned(x) * depth;
                // The leftmost pixel is in the highest bits. At depth 1, x = 10 gives bit 10, so
                // byte 1 is shifted right by 8 - 1 - 2 = 5.
                std::memcpy(d + 4 * x, table[(row[bit >> 3] >> (8 - depth - (bit & 7))) & index_mask], 4);
            }
        } else if (bits == 16) {
            for (int x = 0; x < w; ++x) {
                uint32_t v = uint32_t(row[x * 2] | (row[x * 2 + 1] << 8));
                // Five bits per channel, blue lowest, are moved up by three, so full intensity
                // becomes 248 and not 255. The top bit of the pixel is ignored.
                uint8_t px[4] = {uint8_t((v & 0x1F) << 3), uint8_t(((v >> 5) & 0x1F) << 3),
                                 uint8_t(((v >> 10) & 0x1F) << 3), 0};
                std::memcpy(d + 4 * x, px, 4);
            }
        } else if (bits == 24) {
            for (int x = 0; x < w; ++x) {
                uint8_t px[4] = {row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
                std::memcpy(d + 4 * x, px, 4);
            }
        } else {
            std::memcpy(d, row, size_t(w) * 4);
            // A single nonzero A byte anywhere makes the whole image blend. If all are 0 the image
            // counts as one without alpha, and the AND mask decides alone. The scan stops for good
            // at the first hit.
            for (int x = 0; x < w && !anyAlpha; ++x) anyAlpha = d[4 * x + 3] != 0;
        }
        if (!hasMask) continue;
        const uint8_t* mrow = data + andOff + andStride * size_t(h - 1 - y);
        uint8_t* m = andBit + size_t(y) * size_t(w);
        int x = 0;
        for (; x + 8 <= w; x += 8) {  // a byte of eight pixels at a time
            unsigned b = mrow[x >> 3];
            for (int k = 0; k < 8; ++k) m[x + k] = (b >> (7 - k)) & 1;
        }
        // The pixels left over when the width is no multiple of 8: for a width of 20, the loop
        // above does 16 and this one the last 4.
        for (; x < w; ++x) m[x] = (mrow[x >> 3] >> (7 - (x & 7))) & 1;
    }
    c->alpha = anyAlpha;
    // Without stored AND rows the mask is derived from alpha. If no A byte is set either, the mask
    // stays clear and the picture is fully opaque.
    if (anyAlpha && !hasMask)
        for (size_t i = 0; i < c->and_bit.size(); ++i) c->and_bit[i] = c->bgra[i * 4 + 3] == 0;
    return true;
}

bool decode_png(const uint8_t* data, size_t size, Canvas* c) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    // libpng's simplified reader needs a zeroed structure with this version set before it is
    // called.
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) return false;
    // The size is known from the header alone here, so an oversized picture is refused before the
    // canvas is allocated.
    if (img.width == 0 || img.height == 0 || img.width > kMaxPictureSide || img.height > kMaxPictureSide) {
        png_image_free(&img);
        return false;
    }
    // libpng converts every PNG colour type and depth to 8-bit samples in this order, which is the
    // canvas's own layout. The row stride of 0 passed below means tightly packed rows, as the
    // canvas has them.
    img.format = PNG_FORMAT_BGRA;
    c->resize(int(img.width), int(img.height));
    if (!png_image_finish_read(&img, nullptr, c->bgra.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    // Set even for a PNG without transparency: its alpha is then 255 throughout, so fit averages
    // it when shrinking.
    c->alpha = true;
    for (size_t i = 0; i < c->and_bit.size(); ++i) c->and_bit[i] = c->bgra[i * 4 + 3] == 0;
    return true;
}

bool is_png(const uint8_t* data, size_t size) { return size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0; }

// The group directory (icon header with 14-byte entries naming RT_ICON ids)
// turned into image references through `images`.
IconImages group_images(const uint8_t* data, size_t size, size_t off, size_t len,
                        const std::map<uint32_t, std::pair<size_t, size_t>>& images) {
    IconImages out;
    Reader r{data, size};
    if (!r.has(off, len) || len < 6) return out;
    if (r.u16(off) != 0 || r.u16(off + 2) != 1) return out;
    size_t count = r.u16(off + 4);
    // A count larger than the data holds is cut down, not refused. With 48 bytes and a count of 5,
    // (48 - 6) / 14 leaves 3 entries.
    if (6 + count * 14 > len) count = (len - 6) / 14;
    for (size_t i = 0; i < count; ++i) {
        size_t e = off + 6 + i * 14;
        auto it = images.find(r.u16(e + 12));
        // An entry naming an image that was not found is dropped; the icon keeps its other images
        // and may end up with none.
        if (it == images.end()) continue;
        IconImageRef ref;
        // The directory stores sizes in one byte, so 256 is written as 0.
        ref.width = r.u8(e) ? int(r.u8(e)) : 256;
        ref.height = r.u8(e + 1) ? int(r.u8(e + 1)) : 256;
        ref.bits = int(r.u16(e + 6));
        ref.offset = it->second.first;
        ref.size = it->second.second;
        out.push_back(ref);
    }
    return out;
}

// ---- PE -------------------------------------------------------------------

struct PeFile {
    // All lookups share this reader. After one read outside the file, map, entries and leaf keep
    // failing for the rest of the parse.
    Reader r;
    size_t sections = 0;
    size_t section_count = 0;
    size_t res_off = 0;

    // The file offset of an RVA range that lies in one section's raw data.
    bool map(uint32_t rva, uint32_t len, size_t* off) {
        for (size_t i = 0; i < section_count; ++i) {
            size_t s = sections + i * 40;
            uint32_t va = r.u32(s + 12), raw = r.u32(s + 20), rawSize = r.u32(s + 16);
            if (!r.ok) return false;
            // Subtracting only after rva < va is excluded keeps the arithmetic from wrapping. With
            // va 0x1000 and 0x200 raw bytes, rva 0x1180 leaves 0x80, so a len of 0x100 does not
            // fit and the next section is tried.
            if (rva < va || rva - va >= rawSize || len > rawSize - (rva - va)) continue;
            size_t at = size_t(raw) + (rva - va);
            if (!r.has(at, len)) return false;
            *off = at;
            return true;
        }
        return false;
    }

    // The entries of the resource directory at a directory offset.
    bool entries(uint32_t dirOff, size_t* first, size_t* count) {
        // Offsets inside the resource tree count from its root directory, unlike the RVA in a data
        // entry, which has to go through map.
        size_t d = res_off + dirOff;
        // Named entries and entries with numbers have separate counts but stand in one array, so
        // the two are added.
        uint32_t n = r.u16(d + 12) + r.u16(d + 14);
        if (!r.ok || !r.has(d + 16, size_t(n) * 8)) return false;
        *first = d + 16;
        *count = n;
        return true;
    }

    // The data of the first leaf below a name entry (its first language).
    bool leaf(uint32_t target, size_t* off, size_t* len) {
        // The high bit of a target marks a subdirectory. It must be set here, and must be clear on
        // the entry below, which has to lead straight to data.
        if (!(target & 0x80000000u)) return false;
        size_t first, count;
        if (!entries(target & 0x7FFFFFFFu, &first, &count) || count == 0) return false;
        uint32_t dataEntry = r.u32(first + 4);
        if (!r.ok || (dataEntry & 0x80000000u)) return false;
        size_t de = res_off + dataEntry;
        uint32_t rva = r.u32(de), size = r.u32(de + 4);
        if (!r.ok) return false;
        *len = size;
        return map(rva, size, off);
    }
};

}  // namespace

bool ico_parse(const uint8_t* data, size_t size, IconTable* icons) {
    Reader r{data, size};
    if (r.u16(0) != 0 || r.u16(2) != 1 || !r.ok) return false;
    size_t count = r.u16(4);
    if (count == 0 || !r.has(6, count * 16)) return false;
    IconImages images;
    for (size_t i = 0; i < count; ++i) {
        size_t e = 6 + i * 16;
        IconImageRef ref;
        ref.width = r.u8(e) ? int(r.u8(e)) : 256;
        ref.height = r.u8(e + 1) ? int(r.u8(e + 1)) : 256;
        ref.bits = int(r.u16(e + 6));
        ref.size = r.u32(e + 8);
        ref.offset = r.u32(e + 12);
        // An image outside the file is left out without failing the others, so the table can hold
        // one icon with an empty image list.
        if (r.has(ref.offset, ref.size)) images.push_back(ref);
    }
    icons->clear();
    icons->push_back(std::move(images));
    return true;
}

bool pe_parse(const uint8_t* data, size_t size, IconTable* icons) {
    PeFile pe{Reader{data, size}};
    // A reference, not a copy: failures seen by pe's own methods must show up in the checks made
    // here.
    Reader& r = pe.r;
    if (r.u16(0) != 0x5A4D) return false;
    size_t nt = r.u32(0x3C);
    if (!r.ok || r.u32(nt) != 0x00004550 || !r.ok) return false;
    // From here on the caller's table is already emptied, and apart from an unknown optional
    // header every early return reports a PE file with no icons.
    icons->clear();
    size_t coff = nt + 4, opt = coff + 20;
    size_t optSize = r.u16(coff + 16);
    uint32_t magic = r.u16(opt);
    // The data directory count sits later in the 64-bit optional header (0x20B) than in the 32-bit
    // one (0x10B); 0 stands for neither.
    size_t countAt = magic == 0x10B ? 92 : magic == 0x20B ? 108 : 0;
    if (!r.ok || !countAt) return false;
    if (r.u32(opt + countAt) < 3 || countAt + 4 + 3 * 8 > optSize) return true;  // no resource directory
    uint32_t resRva = r.u32(opt + countAt + 4 + 2 * 8);
    pe.sections = opt + optSize;
    pe.section_count = r.u16(coff + 2);
    if (!r.ok || pe.section_count > kMaxSections || resRva == 0) return true;
    if (!pe.map(resRva, 16, &pe.res_off)) return true;
    size_t first, count;
    if (!pe.entries(0, &first, &count)) return true;
    uint32_t groupsDir = 0, iconsDir = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t name = r.u32(first + i * 8), target = r.u32(first + i * 8 + 4);
        // The wanted types are identified by number and must lead to a directory, so named types
        // and direct data are passed over.
        if ((name & 0x80000000u) || !(target & 0x80000000u)) continue;
        if (name == kTypeGroupIcon) groupsDir = target & 0x7FFFFFFFu;
        if (name == kTypeIcon) iconsDir = target & 0x7FFFFFFFu;
    }
    // Offset 0 is the root directory itself, so it can serve as the sign that a type was not
    // found.
    if (!groupsDir || !iconsDir) return true;
    std::map<uint32_t, std::pair<size_t, size_t>> images;
    // The images are indexed by id before any group is read, because a group names its images only
    // by id.
    if (pe.entries(iconsDir, &first, &count))
        for (size_t i = 0; i < count; ++i) {
            uint32_t name = r.u32(first + i * 8);
            size_t off, len;
            if (!(name & 0x80000000u) && pe.leaf(r.u32(first + i * 8 + 4), &off, &len))
                images[name & 0xFFFF] = {off, len};
        }
    if (!pe.entries(groupsDir, &first, &count)) return true;
    for (size_t i = 0; i < count && icons->size() < kMaxIconsPerFile; ++i) {
        size_t off, len;
        // A group whose data cannot be reached adds no entry, so the icons after it move up by one
        // in the numbering.
        if (pe.leaf(r.u32(first + i * 8 + 4), &off, &len))
            icons->push_back(group_images(data, size, off, len, images));
    }
    return true;
}

bool ne_parse(const uint8_t* data, size_t size, IconTable* icons) {
    Reader r{data, size};
    if (r.u16(0) != 0x5A4D) return false;
    size_t ne = r.u32(0x3C);
    if (!r.ok || r.u16(ne) != 0x454E || !r.ok) return false;
    icons->clear();
    size_t table = ne + r.u16(ne + 0x24);
    uint32_t shift = r.u16(table);
    // With a shift of at most 15, a 16-bit field stays below 2^31 after shifting. Offsets and
    // lengths are both stored in these units: with shift 4, 0x123 means byte 0x1230.
    if (!r.ok || shift > 15) return true;
    // Groups are only noted during the walk and resolved after it, since the image entries they
    // need may come later in the table.
    std::vector<std::pair<size_t, size_t>> groups;
    std::map<uint32_t, std::pair<size_t, size_t>> images;
    size_t p = table + 2;
    for (;;) {
        uint32_t type = r.u16(p);
        if (!r.ok || type == 0) break;
        size_t count = r.u16(p + 2);
        // Each pass moves p forward by at least these 8 bytes, so the walk ends even when no
        // closing zero type is found.
        p += 8;
        if (!r.has(p, count * 12)) break;
        for (size_t i = 0; i < count; ++i) {
            size_t e = p + i * 12;
            size_t off = size_t(r.u16(e)) << shift, len = size_t(r.u16(e + 2)) << shift;
            uint32_t id = r.u16(e + 6);
            if (!r.has(off, len)) continue;
            if (type == (0x8000u | kTypeGroupIcon) && groups.size() < kMaxIconsPerFile) groups.push_back({off, len});
            // The high bit marks a numeric id; it is removed so that the key matches the plain id
            // stored in the group directory.
            if (type == (0x8000u | kTypeIcon) && (id & 0x8000u)) images[id & 0x7FFF] = {off, len};
        }
        p += count * 12;
    }
    for (const auto& g : groups) icons->push_back(group_images(data, size, g.first, g.second, images));
    return true;
}

// The result points into images and is valid only while that list is unchanged.
const IconImageRef* icon_best_image(const IconImages& images) {
    const IconImageRef* best = nullptr;
    long bestScore = 0;
    for (const IconImageRef& im : images) {
        // Lower scores win, and distance outweighs depth for ordinary bit counts. A 48 x 48 image
        // at 8 bits scores 32 * 2 * 1000 - 8 = 63992, while 16 x 16 at 32 bits scores 65 * 1000 -
        // 32 = 64968, so the larger one is taken.
        long off = long(im.width > kIconSide ? im.width - kIconSide : kIconSide - im.width) +
                   long(im.height > kIconSide ? im.height - kIconSide : kIconSide - im.height);
        // A tie in distance goes to the larger image: shrinking looks better.
        long score = (off * 2 + (im.width < kIconSide ? 1 : 0)) * 1000 - im.bits;
        // The strict comparison keeps the earlier of two images with equal scores.
        if (!best || score < bestScore) {
            best = &im;
            bestScore = score;
        }
    }
    return best;
}

bool icon_image_sure(const uint8_t* data, size_t size) {
    DibLayout l;
    return !is_png(data, size) && dib_layout(data, size, &l);
}

bool icon_decode_image(const uint8_t* data, size_t size, DecodedIcon* out) {
    Canvas c;
    bool ok = is_png(data, size) ? decode_png(data, size, &c) : decode_dib(data, size, &c);
    // out is written only after a successful decode, so on failure it keeps its former contents.
    if (ok) fit(c, out);
    return ok;
}

bool png_decode_icon(const uint8_t* data, size_t size, DecodedIcon* out) {
    Canvas c;
    if (!is_png(data, size) || !decode_png(data, size, &c)) return false;
    fit(c, out);
    return true;
}

// ---- XPM --------------------------------------------------------------------

namespace {

// The quoted strings of an XPM file, comments skipped.
std::vector<std::string> xpm_strings(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "/*") == 0) {
            size_t e = text.find("*/", i + 2);
            // A comment that is never closed swallows the rest of the text; the strings found
            // before it are kept.
            i = e == std::string::npos ? text.size() : e + 2;
        } else if (text[i] == '"') {
            // A string is taken in one step, so a comment opening inside the quotes is pixel data
            // and not a comment.
            size_t e = text.find('"', i + 1);
            if (e == std::string::npos) break;
            out.push_back(text.substr(i + 1, e - i - 1));
            i = e + 1;
        } else {
            ++i;
        }
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An XPM colour: #RGB, #RRGGBB or #RRRRGGGGBBBB, None, or one of the common
// X11 names; false for None (the pixel shows the screen).
bool xpm_colour(std::string v, uint8_t bgr[3]) {
    for (char& ch : v)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch + 32);
    if (v == "none") return false;
    if (!v.empty() && v[0] == '#') {
        size_t digits = (v.size() - 1) / 3;
        // A malformed number still counts as a colour: it gives black and true, so its pixels are
        // opaque and not see-through.
        if (digits < 1 || digits > 4 || v.size() != 1 + digits * 3) return bgr[0] = bgr[1] = bgr[2] = 0, true;
        for (int k = 0; k < 3; ++k) {
            int hi = hex_digit(v[1 + k * digits]);
            // A single digit is doubled, so #F80 becomes 255, 136, 0. With three or four digits
            // per channel only the first two count: #FFFF00008000 gives 255, 0, 128.
            int lo = digits > 1 ? hex_digit(v[2 + k * digits]) : hi;
            bgr[2 - k] = uint8_t(hi < 0 || lo < 0 ? 0 : hi * 16 + lo);
        }
        return true;
    }
    static const struct { const char* name; uint8_t r, g, b; } kNames[] = {
        {"black", 0, 0, 0},       {"white", 255, 255, 255}, {"red", 255, 0, 0},     {"green", 0, 255, 0},
        {"blue", 0, 0, 255},      {"yellow", 255, 255, 0},  {"cyan", 0, 255, 255},  {"magenta", 255, 0, 255},
        {"gray", 190, 190, 190},  {"grey", 190, 190, 190},  {"navy", 0, 0, 128},    {"maroon", 176, 48, 96},
        {"darkgray", 169, 169, 169}, {"lightgray", 211, 211, 211}, {"orange", 255, 165, 0}};
    // Black is the answer for any name missing from the table.
    bgr[0] = bgr[1] = bgr[2] = 0;
    for (const auto& n : kNames)
        if (v == n.name) {
            bgr[0] = n.b;
            bgr[1] = n.g;
            bgr[2] = n.r;
        }
    return true;
}

// The colour of a colour line after its pixel characters: the "c" value,
// else "g", "g4" or "m".
std::string xpm_colour_value(const std::string& line) {
    std::vector<std::string> tok;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t b = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > b) tok.push_back(line.substr(b, i - b));
    }
    std::map<std::string, std::string> values;
    std::string key;
    for (const std::string& t : tok) {
        // The symbolic key s is recognised only so that its words do not run into another key's
        // value; it is never returned. In "s mask c light gray" the result is "lightgray".
        if (t == "c" || t == "g" || t == "g4" || t == "m" || t == "s") {
            key = t;
            values[key].clear();
        } else if (!key.empty()) {
            values[key] += t;  // "light gray" is "lightgray"
        }
    }
    for (const char* k : {"c", "g", "g4", "m"})
        if (values.count(k) && !values[k].empty()) return values[k];
    return "black";
}

}  // namespace

bool xpm_decode_icon(const std::string& text, DecodedIcon* out) {
    if (text.find("XPM") == std::string::npos) return false;
    std::vector<std::string> s = xpm_strings(text);
    if (s.empty()) return false;
    int w = 0, h = 0, colours = 0, cpp = 0;
    // Any fields after the first four are ignored.
    if (std::sscanf(s[0].c_str(), "%d %d %d %d", &w, &h, &colours, &cpp) != 4) return false;
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide || cpp < 1 || cpp > 4 || colours < 1 ||
        size_t(colours) > s.size() || s.size() - 1 - size_t(colours) < size_t(h))
        return false;
    struct Colour {
        uint8_t bgr[3];
        bool opaque;
    };
    std::unordered_map<std::string, Colour> table;
    for (int i = 1; i <= colours; ++i) {
        const std::string& line = s[size_t(i)];
        if (line.size() < size_t(cpp)) return false;
        Colour c{};
        // The pixel characters are cut off first because they may be spaces or key letters
        // themselves, which would confuse the split into words.
        c.opaque = xpm_colour(xpm_colour_value(line.substr(size_t(cpp))), c.bgr);
        table[line.substr(0, size_t(cpp))] = c;
    }
    Canvas c;
    c.resize(w, h);
    for (int y = 0; y < h; ++y) {
        const std::string& row = s[size_t(1 + colours + y)];
        if (row.size() < size_t(w) * size_t(cpp)) return false;
        for (int x = 0; x < w; ++x) {
            auto it = table.find(row.substr(size_t(x) * size_t(cpp), size_t(cpp)));
            size_t at = size_t(y) * size_t(w) + size_t(x);
            // Characters missing from the colour table are treated like None. The pixel stays
            // black under its AND bit, so the screen shows through without being inverted.
            if (it == table.end() || !it->second.opaque) {
                c.and_bit[at] = 1;
                continue;
            }
            // Only three bytes are copied and the canvas's alpha flag stays false, so fit picks
            // nearest pixels and relies on the AND bits.
            std::memcpy(&c.bgra[at * 4], it->second.bgr, 3);
        }
    }
    fit(c, out);
    return true;
}

}  // namespace w16
