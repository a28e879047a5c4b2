// icon_formats.h — icons out of files: .ico, PE and NE executables, the
// icon images themselves (DIB with masks, PNG) and XPM pictures.
//
// Every parser works on bytes in memory and checks each offset and size
// against them before use; a hostile file gives false (or fewer icons),
// never a read outside the bytes. Decoding always ends in one DecodedIcon:
// 32 x 32 pixels and an AND mask, what the display uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace w16 {

constexpr int kIconSide = 32;
constexpr int kIconPixels = kIconSide * kIconSide;

// A decoded icon, in the planes GDI makes icons from, top-down rows.
struct DecodedIcon {
    uint32_t color[kIconPixels] = {};  // 0x00RRGGBB
    uint8_t mask[kIconPixels] = {};    // AND mask: 1 lets the screen show through
                                       // (and, under a white pixel, inverts it)
    uint8_t alpha[kIconPixels] = {};   // 0..255, used only with has_alpha
    bool has_alpha = false;
};

// One image of an icon inside a file: where its bytes are and what it says
// it is (bits 0 when the file does not tell).
struct IconImageRef {
    int width = 0;
    int height = 0;
    int bits = 0;
    size_t offset = 0;
    size_t size = 0;
};

// The icons of a file in the order ExtractIcon numbers them, each with its
// images.
using IconImages = std::vector<IconImageRef>;
using IconTable = std::vector<IconImages>;

// Most icons a file may give; further ones are not counted.
constexpr size_t kMaxIconsPerFile = 1024;

// An .ico file: one icon with its images. False when it is no icon file.
bool ico_parse(const uint8_t* data, size_t size, IconTable* icons);
// A PE (32- or 64-bit) executable or library: one icon per RT_GROUP_ICON
// resource, in resource directory order. False when it is no PE file; a PE
// file without icons gives true and an empty table.
bool pe_parse(const uint8_t* data, size_t size, IconTable* icons);
// An NE (16-bit Windows) executable or library, in resource table order.
bool ne_parse(const uint8_t* data, size_t size, IconTable* icons);

// The image of an icon that suits 32 x 32 best: the exact size if there is
// one, else the nearest (the larger of two as near), and among those the
// deepest colours. nullptr when the list is empty.
const IconImageRef* icon_best_image(const IconImages& images);

// One icon image (a DIB with its XOR and AND masks, as .ico files and
// RT_ICON resources hold them, or a PNG) scaled to 32 x 32.
bool icon_decode_image(const uint8_t* data, size_t size, DecodedIcon* out);
// Whether icon_decode_image is sure to succeed on these bytes without doing
// it: a DIB whose header and sizes check out (its pixels cannot fail). False
// when only decoding can tell (a PNG) and when it would fail.
bool icon_image_sure(const uint8_t* data, size_t size);

// Whole pictures as icons: PNG and XPM (version 3, the C source form).
bool png_decode_icon(const uint8_t* data, size_t size, DecodedIcon* out);
bool xpm_decode_icon(const std::string& text, DecodedIcon* out);

}  // namespace w16
