// dib.cpp — decoding device-independent bitmaps, checked against their data.
#include "gdi/dib.h"

#include <cstring>

#include "gdi/gdi_objects.h"

namespace w16 {

namespace {

// One form for both header kinds, so the decoding steps need not ask which was read, save for the
// size of a colour entry.
struct DibHeader {
    int width = 0;
    int height = 0;      // positive: bottom-up
    int bits = 0;
    uint32_t compression = 0;
    uint32_t colors_used = 0;
    size_t header_size = 0;
    size_t color_size = 4;  // RGBQUAD, or 3 for the core header's RGBTRIPLE
};

// Bytes are joined one by one, low byte first, so the data need not be aligned. The top byte is
// widened to unsigned before its shift to keep it out of a sign bit.
uint32_t rd32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads the 12-byte core header or one of 40 bytes or more. The core form has no compression or
// colour count, so both stay 0: uncompressed, full table.
bool read_header(const uint8_t* d, size_t size, DibHeader* h) {
    if (size < 12) return false;
    uint32_t hs = rd32(d);
    if (hs == 12) {
        h->width = rd16(d + 4);
        h->height = static_cast<int16_t>(rd16(d + 6));
        if (rd16(d + 8) != 1) return false;
        h->bits = rd16(d + 10);
        h->header_size = 12;
        h->color_size = 3;
        return true;
    }
    // The fields read below lie within the first 40 bytes, and a header no longer than the data
    // lets locate subtract its size without wrapping.
    if (hs < 40 || hs > size) return false;
    int32_t w = static_cast<int32_t>(rd32(d + 4));
    int32_t ht = static_cast<int32_t>(rd32(d + 8));
    if (rd16(d + 12) != 1) return false;
    // The height may be twice the side limit because an icon's header counts both its masks;
    // dib_decode and dib_decode_icon apply their own row limits.
    if (w <= 0 || w > kMaxBitmapSide || ht == 0 || ht < -kMaxBitmapSide * 2 ||
        ht > kMaxBitmapSide * 2) {
        return false;
    }
    h->width = w;
    h->height = ht;
    h->bits = rd16(d + 14);
    h->compression = rd32(d + 16);
    h->colors_used = rd32(d + 32);
    h->header_size = hs;
    return true;
}

// Accepts uncompressed data only. The height is not looked at here; callers test it.
bool header_ok(const DibHeader& h) {
    static const int kDepths[] = {1, 4, 8, 16, 24, 32};
    bool depth_ok = false;
    for (int b : kDepths) depth_ok = depth_ok || b == h.bits;
    return depth_ok && h.compression == 0 && h.width > 0;
}

// At 4 bits, a count of 10 gives 10 entries, while 0 or 300 gives the full 16. Depths above 8 have
// no table to skip.
size_t color_count(const DibHeader& h) {
    if (h.bits > 8) return 0;
    size_t full = size_t{1} << h.bits;
    if (h.colors_used == 0 || h.colors_used > full) return full;
    return h.colors_used;
}

// DIB rows are padded to 32 bits: 5 pixels of 24 bits are 15 bytes, stored as 16.
size_t row_bytes(int width, int bits) {
    return ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
}

// Decodes rows of pixels; bits must hold rows * row_bytes(width, bits) bytes.
void decode_pixels(const DibHeader& h, int rows, const uint8_t* colors, size_t ncolors,
                   const uint8_t* bits, DibImage* out) {
    const size_t stride = row_bytes(h.width, h.bits);
    const bool bottom_up = h.height > 0;
    out->width = h.width;
    out->height = rows;
    out->pixels.assign(static_cast<size_t>(h.width) * rows, 0u);
    // Alpha exists only for 32-bit images; at other depths the vector is left alone.
    if (h.bits == 32) out->alpha.assign(out->pixels.size(), 0);
    if (h.bits <= 8) {
        // The colour table made into pixels once; an index past the table is
        // black. The depth divides 8 (header_ok), so a pixel never straddles bytes.
        uint32_t table[256] = {};
        const size_t entry = h.header_size == 12 ? 3 : 4;
        for (size_t i = 0; i < ncolors && i < 256; ++i) {
            const uint8_t* q = colors + i * entry;
            table[i] = (static_cast<uint32_t>(q[2]) << 16) | (q[1] << 8) | q[0];
        }
        const unsigned depth = static_cast<unsigned>(h.bits), m = (1u << depth) - 1;
        for (int r = 0; r < rows; ++r) {
            const uint8_t* src = bits + stride * static_cast<size_t>(r);
            // The first stored row of a bottom-up image is its lowest: with 3 rows, r = 0 goes to
            // y = 2.
            int y = bottom_up ? rows - 1 - r : r;
            uint32_t* dst = out->pixels.data() + static_cast<size_t>(y) * h.width;
            for (int x = 0; x < h.width; ++x) {
                unsigned bit = static_cast<unsigned>(x) * depth;
                // Leftmost pixels sit in the high bits. At depth 4, x = 2 starts at bit 8 and
                // takes the high half of byte 1, x = 3 the low half.
                dst[x] = table[(src[bit >> 3] >> (8 - depth - (bit & 7))) & m];
            }
        }
        return;
    }
    for (int r = 0; r < rows; ++r) {
        const uint8_t* src = bits + stride * static_cast<size_t>(r);
        int y = bottom_up ? rows - 1 - r : r;
        uint32_t* dst = out->pixels.data() + static_cast<size_t>(y) * h.width;
        for (int x = 0; x < h.width; ++x) {
            uint32_t v = 0;
            if (h.bits == 16) {
                unsigned p = rd16(src + 2 * x);
                // Five bits per channel, the top bit unused. Scaling by 255 / 31 maps 31 to 255
                // and 16 to 131, so full intensity stays full.
                unsigned r5 = (p >> 10) & 31, g5 = (p >> 5) & 31, b5 = p & 31;
                v = ((r5 * 255 / 31) << 16) | ((g5 * 255 / 31) << 8) | (b5 * 255 / 31);
            } else {
                const uint8_t* q = src + static_cast<size_t>(x) * (h.bits / 8);
                v = (static_cast<uint32_t>(q[2]) << 16) | (q[1] << 8) | q[0];
                if (h.bits == 32) {
                    out->alpha[static_cast<size_t>(y) * h.width + x] = q[3];
                    // Set once any pixel has a nonzero fourth byte, so callers can tell real alpha
                    // from a byte left at zero throughout.
                    out->has_alpha = out->has_alpha || q[3] != 0;
                }
            }
            dst[x] = v;
        }
    }
}

// Header, colour table and the start of the bits, checked against size.
bool locate(const uint8_t* data, size_t size, DibHeader* h, const uint8_t** colors,
            size_t* ncolors, size_t* bits_offset) {
    if (!data || !read_header(data, size, h) || !header_ok(*h)) return false;
    *ncolors = color_count(*h);
    size_t table = *ncolors * h->color_size;
    // The table is compared with what remains after the header, which read_header has shown to
    // fit; the offset computed next therefore never passes the end.
    if (table > size - h->header_size) return false;
    *colors = data + h->header_size;
    *bits_offset = h->header_size + table;
    return true;
}

}  // namespace

// Decodes a DIB stored in one piece: header, colour table, then bits. *out is emptied first, so a
// refused image leaves no old pixels behind.
bool dib_decode(const uint8_t* data, size_t size, DibImage* out) {
    *out = DibImage{};
    DibHeader h;
    const uint8_t* colors = nullptr;
    size_t ncolors = 0, off = 0;
    if (!locate(data, size, &h, &colors, &ncolors, &off)) return false;
    int rows = h.height < 0 ? -h.height : h.height;
    if (rows > kMaxBitmapSide || static_cast<long>(rows) * h.width > kMaxBitmapPixels) return false;
    size_t need = row_bytes(h.width, h.bits) * static_cast<size_t>(rows);
    // locate keeps off within size, so the subtraction cannot wrap; bits ending exactly at the end
    // of the data are accepted.
    if (need > size - off) return false;
    decode_pixels(h, rows, colors, ncolors, data + off, out);
    return true;
}

// No buffer sizes are passed, so the caller must supply all the colours that color_count gives and
// every padded row of bits.
bool dib_decode_parts(const BITMAPINFOHEADER* hdr, const RGBQUAD* colors, const uint8_t* bits,
                      DibImage* out) {
    *out = DibImage{};
    if (!hdr || !bits || hdr->biSize < 40) return false;
    DibHeader h;
    h.width = static_cast<int>(hdr->biWidth);
    h.height = static_cast<int>(hdr->biHeight);
    h.bits = hdr->biBitCount;
    h.compression = hdr->biCompression;
    h.colors_used = hdr->biClrUsed;
    // The colours arrive by their own pointer, so the real header length is not needed; 40 just
    // selects four-byte colour entries.
    h.header_size = 40;
    if (hdr->biPlanes != 1 || !header_ok(h) || h.width > kMaxBitmapSide) return false;
    int rows = h.height < 0 ? -h.height : h.height;
    if (rows == 0 || rows > kMaxBitmapSide) return false;
    if (static_cast<long>(rows) * h.width > kMaxBitmapPixels) return false;
    size_t ncolors = color_count(h);
    if (ncolors > 0 && !colors) return false;
    decode_pixels(h, rows, reinterpret_cast<const uint8_t*>(colors), ncolors, bits, out);
    return true;
}

// An icon holds its colour rows, then a 1-bit AND mask. The mask is returned as one byte per
// pixel, top row first, where 1 means transparent.
bool dib_decode_icon(const uint8_t* data, size_t size, DibImage* out, std::vector<uint8_t>* mask) {
    *out = DibImage{};
    mask->clear();
    DibHeader h;
    const uint8_t* colors = nullptr;
    size_t ncolors = 0, off = 0;
    if (!locate(data, size, &h, &colors, &ncolors, &off)) return false;
    // Icons are stored bottom-up with the height of both masks.
    if (h.height <= 0 || h.height % 2 != 0) return false;
    // A 32 x 32 icon has a header height of 64 and so 32 rows.
    int rows = h.height / 2;
    if (rows > 256 || h.width > 256) return false;
    size_t xor_bytes = row_bytes(h.width, h.bits) * static_cast<size_t>(rows);
    // Mask rows are padded like any DIB row: 32 x 32 takes 4 bytes a row, 128 in all.
    size_t and_bytes = row_bytes(h.width, 1) * static_cast<size_t>(rows);
    if (xor_bytes > size - off) return false;
    // A 32-bit icon may leave out its AND mask: its alpha says it all.
    bool has_mask = and_bytes <= size - off - xor_bytes;
    if (!has_mask && h.bits != 32) return false;
    DibHeader xh = h;
    // The colour part gets the halved height, still positive, so decode_pixels turns it upright.
    xh.height = rows;
    decode_pixels(xh, rows, colors, ncolors, data + off, out);
    mask->assign(static_cast<size_t>(h.width) * rows, 0);
    // With no stored mask, the zeros just assigned mark every pixel as not masked out.
    if (!has_mask) return true;
    const uint8_t* and_bits = data + off + xor_bytes;
    const size_t stride = row_bytes(h.width, 1);
    for (int r = 0; r < rows; ++r) {
        const uint8_t* src = and_bits + stride * static_cast<size_t>(r);
        // The AND mask is bottom-up too and is flipped here to line up with the decoded pixels.
        uint8_t* dst = mask->data() + static_cast<size_t>(rows - 1 - r) * h.width;
        // Whole bytes of eight pixels first, then the pixels of the last byte.
        int x = 0;
        for (; x + 8 <= h.width; x += 8) {
            unsigned b = src[x >> 3];
            for (int k = 0; k < 8; ++k) dst[x + k] = (b >> (7 - k)) & 1;
        }
        for (; x < h.width; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return true;
}

}  // namespace w16
