// encode.cpp — the standard 16-bit Windows forms of icons, bitmaps, dialog
// templates and string tables. All numbers are little-endian.
#include <algorithm>

#include "tools/rc/internal.h"

namespace qvrc {

namespace {

// Turns decoded pictures and parsed dialog and string definitions into the byte layouts of 16-bit
// Windows resources. Each encoder appends its fields to a local Bytes buffer and returns the
// vector, so the order of the calls is the format itself. For a picture, choose_palette runs first
// because its result fixes the depth; header, palette, colour bits and, for icons, the mask then
// follow in that order. encode_icon_group reads sizes, depth and byte counts from finished
// IconImage records, so the images are encoded before their group.
constexpr int kInfoHeaderSize = 40;

// The sixteen colours of the VGA palette in the order Windows gives them, so
// that an icon drawn in those colours gets the palette every driver knows.
const uint32_t kVgaPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                  0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                  0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// A growing output buffer. u16 and u32 are built from u8, so the low byte comes first on any host:
// u16(0x1234) appends 34 12. Bits above the field's width are dropped.
struct Bytes {
    std::vector<uint8_t> v;
    void u8(uint32_t x) { v.push_back(uint8_t(x)); }
    void u16(uint32_t x) {
        u8(x);
        u8(x >> 8);
    }
    void u32(uint32_t x) {
        u16(x);
        u16(x >> 16);
    }
    void text(const std::string& s) {
        v.insert(v.end(), s.begin(), s.end());
        u8(0);
    }
};

// DIB rows are padded to whole 32-bit units. A row 33 pixels wide at 1 bit gives (33 + 31) / 32 =
// 2 units, hence 8 bytes; 32 pixels need only 4.
int row_stride(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

// The height is the one to be stored, which for an icon is twice the picture's, since it covers
// the colour rows and the mask rows.
void info_header(Bytes* b, int width, int height, int bpp, uint32_t image_size) {
    b->u32(kInfoHeaderSize);
    b->u32(uint32_t(width));
    b->u32(uint32_t(height));
    b->u16(1);  // planes
    b->u16(uint32_t(bpp));
    b->u32(0);  // BI_RGB
    b->u32(image_size);
    b->u32(0);
    b->u32(0);
    b->u32(0);  // every palette entry is used
    b->u32(0);
}

// The palette for the picture's opaque colours: the VGA order when they all
// belong to it, else the colours in order of first use. Empty when more than
// 256 colours are used.
std::vector<uint32_t> choose_palette(const Image& img, bool transparent_black) {
    std::vector<uint32_t> used;
    bool all_vga = true;
    for (size_t i = 0; i < img.rgb.size(); ++i) {
        // Must agree with colour_bits, which writes transparent pixels as 0: counting them as
        // black here guarantees that black has a palette index.
        uint32_t c = img.transparent[i] && transparent_black ? 0 : img.rgb[i];
        if (std::find(used.begin(), used.end(), c) != used.end()) continue;
        // The 257th distinct colour ends the search; the empty result makes the callers choose 24
        // bits without a palette.
        if (used.size() == 256) return {};
        used.push_back(c);
        all_vga = all_vga && std::find(std::begin(kVgaPalette), std::end(kVgaPalette), c) != std::end(kVgaPalette);
    }
    // All sixteen entries are returned even when the picture uses two of them, so the indices
    // follow the VGA order.
    if (all_vga) return std::vector<uint32_t>(std::begin(kVgaPalette), std::end(kVgaPalette));
    return used;
}

// Writes exactly 2^bpp entries, the number a header with a zero colour count implies. A shorter
// palette is filled up with black: sixteen colours at 8 bits leave 240 such entries.
void palette_entries(Bytes* b, const std::vector<uint32_t>& palette, int bpp) {
    for (int i = 0; i < (1 << bpp); ++i) {
        uint32_t c = i < int(palette.size()) ? palette[size_t(i)] : 0;
        b->u8(c & 0xFF);          // blue
        b->u8((c >> 8) & 0xFF);   // green
        b->u8((c >> 16) & 0xFF);  // red
        b->u8(0);
    }
}

// The colour bits, bottom row first, at bpp 4, 8 or 24.
void colour_bits(Bytes* b, const Image& img, const std::vector<uint32_t>& palette, int bpp) {
    int stride = row_stride(img.width, bpp);
    for (int y = img.height - 1; y >= 0; --y) {
        // Starts as zeros so that the padding bytes are defined and the 4-bit case can OR its
        // halves in.
        std::vector<uint8_t> row(size_t(stride), 0);
        for (int x = 0; x < img.width; ++x) {
            size_t i = size_t(y) * size_t(img.width) + size_t(x);
            // Black under a set mask bit leaves the screen unchanged when the icon is drawn;
            // another colour would invert parts of it.
            uint32_t c = img.transparent[i] ? 0 : img.rgb[i];
            if (bpp == 24) {
                row[size_t(x) * 3] = uint8_t(c);
                row[size_t(x) * 3 + 1] = uint8_t(c >> 8);
                row[size_t(x) * 3 + 2] = uint8_t(c >> 16);
                continue;
            }
            // The search finds a match because the palette was chosen from this same picture.
            uint8_t index = uint8_t(std::find(palette.begin(), palette.end(), c) - palette.begin());
            if (bpp == 8) {
                row[size_t(x)] = index;
            } else {
                // The left pixel of a pair takes the high half: indices 3 and 10 give the byte
                // 0x3A.
                row[size_t(x) / 2] |= uint8_t(x % 2 ? index : index << 4);
            }
        }
        b->v.insert(b->v.end(), row.begin(), row.end());
    }
}

// The AND mask: 1 where the picture is transparent, bottom row first.
void and_mask(Bytes* b, const Image& img) {
    int stride = row_stride(img.width, 1);
    for (int y = img.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(size_t(stride), 0);
        for (int x = 0; x < img.width; ++x)
            if (img.transparent[size_t(y) * size_t(img.width) + size_t(x)]) row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        b->v.insert(b->v.end(), row.begin(), row.end());
    }
}

// A name or a number in one field: the byte 0xFF announces a 16-bit ordinal, and anything else is
// a zero-terminated text.
void item_name(Bytes* b, const std::string& name, bool is_ordinal, uint16_t ordinal) {
    if (is_ordinal) {
        b->u8(0xFF);
        b->u16(ordinal);
    } else {
        b->text(name);
    }
}

}  // namespace

IconImage encode_icon_image(const Image& img) {
    std::vector<uint32_t> palette = choose_palette(img, true);
    // Up to 16 colours take 4 bits, 17 to 256 take 8, and an empty palette means 24.
    int bpp = palette.empty() ? 24 : palette.size() <= 16 ? 4 : 8;
    uint32_t xor_size = uint32_t(row_stride(img.width, bpp) * img.height);
    uint32_t and_size = uint32_t(row_stride(img.width, 1) * img.height);
    Bytes b;
    // A 32 by 32 icon at 4 bits has 16 * 32 = 512 colour bytes and 4 * 32 = 128 mask bytes, so it
    // stores height 64 and size 640.
    info_header(&b, img.width, img.height * 2, bpp, xor_size + and_size);
    if (bpp <= 8) palette_entries(&b, palette, bpp);
    colour_bits(&b, img, palette, bpp);
    and_mask(&b, img);
    return IconImage{std::move(b.v), img.width, img.height, bpp};
}

// The entries are numbered by position, so the images must be stored under first_id + i in this
// same order.
std::vector<uint8_t> encode_icon_group(const std::vector<IconImage>& images, uint16_t first_id) {
    Bytes b;
    b.u16(0);  // reserved
    b.u16(1);  // icons
    b.u16(uint32_t(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        const IconImage& im = images[i];
        // The size field is one byte, in which 0 stands for 256.
        b.u8(im.width >= 256 ? 0 : uint32_t(im.width));
        b.u8(im.height >= 256 ? 0 : uint32_t(im.height));
        b.u8(im.bpp < 8 ? (1u << im.bpp) : 0);  // colour count
        b.u8(0);
        b.u16(1);  // planes
        b.u16(uint32_t(im.bpp));
        b.u32(uint32_t(im.dib.size()));
        b.u16(uint32_t(first_id + i));
    }
    return b.v;
}

std::vector<uint8_t> encode_bitmap(const Image& img, const std::string& file, int line) {
    for (uint8_t t : img.transparent)
        if (t) throw CompileError(file, line, "a bitmap cannot be transparent (the picture uses None)");
    // With no transparent pixel left, the colours are taken as they are.
    std::vector<uint32_t> palette = choose_palette(img, false);
    int bpp = palette.empty() ? 24 : 8;
    Bytes b;
    info_header(&b, img.width, img.height, bpp, uint32_t(row_stride(img.width, bpp) * img.height));
    if (bpp == 8) palette_entries(&b, palette, 8);
    colour_bits(&b, img, palette, bpp);
    return b.v;
}

// The fields are packed without alignment, as the 16-bit template requires. Coordinates may be
// negative and keep their two's complement form: -1 becomes FF FF.
std::vector<uint8_t> encode_dialog(const DialogDef& d) {
    Bytes b;
    b.u32(d.style);
    b.u8(uint32_t(d.items.size()));
    b.u16(uint16_t(d.x));
    b.u16(uint16_t(d.y));
    b.u16(uint16_t(d.cx));
    b.u16(uint16_t(d.cy));
    if (!d.menu_is_ordinal && d.menu.empty()) {
        b.u8(0);
    } else {
        item_name(&b, d.menu, d.menu_is_ordinal, d.menu_ordinal);
    }
    b.text(d.class_name);
    b.text(d.caption);
    // Windows expects these fields exactly when the style has DS_SETFONT, so has_font must agree
    // with that bit.
    if (d.has_font) {
        b.u16(d.point_size);
        b.text(d.face);
    }
    for (const DialogItemDef& it : d.items) {
        b.u16(uint16_t(it.x));
        b.u16(uint16_t(it.y));
        b.u16(uint16_t(it.cx));
        b.u16(uint16_t(it.cy));
        b.u16(it.id);
        b.u32(it.style);
        // A predefined class is a single byte from 0x80 up, which takes the place of the class
        // name and has no terminator.
        if (it.class_atom) {
            b.u8(it.class_atom);
        } else {
            b.text(it.class_name);
        }
        item_name(&b, it.text, it.text_is_ordinal, it.text_ordinal);
        b.u8(0);  // no creation data
    }
    return b.v;
}

std::map<uint16_t, std::vector<uint8_t>> encode_string_blocks(const std::map<uint16_t, std::string>& strings) {
    std::map<uint16_t, std::vector<uint8_t>> blocks;
    for (const auto& [id, text] : strings) {
        // String 17 gives (17 >> 4) + 1 = 2, and block 2 holds strings 16 to 31.
        uint16_t block = uint16_t((id >> 4) + 1);
        // The first id met in a block writes all sixteen slots, so its later ids have nothing to
        // add.
        if (blocks.count(block)) continue;
        Bytes b;
        for (int k = 0; k < 16; ++k) {
            auto it = strings.find(uint16_t((block - 1) * 16 + k));
            // An unused id still takes one zero length byte, because a string is found by counting
            // from the start of its block.
            const std::string s = it == strings.end() ? std::string() : it->second;
            b.u8(uint32_t(s.size()));
            b.v.insert(b.v.end(), s.begin(), s.end());
        }
        blocks[block] = std::move(b.v);
    }
    return blocks;
}

}  // namespace qvrc
