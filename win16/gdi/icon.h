// icon.h — making icons inside the layer (resources, .ico files, executables).
//
// The icon extractor of SHELL and LoadIcon build icons from the DIB images
// that resources and .ico files carry; the built-in IDI_ icons are drawn by
// the layer itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "win16/types.h"

namespace w16 {

// The system icon size (SM_CXICON, SM_CYICON).
constexpr int kIconSize = 32;

// An icon from one RT_ICON image (a DIB with XOR picture and AND mask, 1, 4,
// 8, 24 or 32 bits per pixel). The picture is scaled to want_w x want_h when
// it has another size (pass 0, 0 to keep it). 0 when the data is malformed.
HICON gdi_icon_from_dib(const uint8_t* data, size_t size, int want_w, int want_h);

// An icon from pixels: color 0x00RRGGBB; mask 1 = the screen shows through
// (nullptr: opaque); alpha 0..255 (nullptr: none; then mask and XOR rules).
HICON gdi_icon_from_pixels(int width, int height, const uint32_t* color, const uint8_t* mask,
                           const uint8_t* alpha);

// An icon whose pixels are made when it is first drawn (an icon of a
// launcher entry on a page not shown may never be): pixels gets empty
// vectors for width * height colours, mask bytes and alpha bytes, and
// has_alpha, and fills them as for gdi_icon_from_pixels; whatever it leaves
// short makes a transparent icon. 0 when no icon can be made.
using IconPixels = std::function<void(std::vector<uint32_t>* color, std::vector<uint8_t>* mask,
                                      std::vector<uint8_t>* alpha, bool* has_alpha)>;
HICON gdi_icon_deferred(int width, int height, IconPixels pixels);

// The built-in icon of an IDI_ number (32512 .. 32516), shared and never
// destroyed; 0 for other numbers.
HICON gdi_builtin_icon(int idi);

// Width and height of an icon; false for a bad handle.
bool gdi_icon_size(HICON hicon, int* width, int* height);

// An icon as the desktop shows it: pixels 0xAARRGGBB with straight alpha,
// row-major. Where the mask lets the screen through the pixel is clear (an
// inverting pixel too: a desktop cannot invert). False for a bad handle.
bool gdi_icon_argb(HICON hicon, int* width, int* height, std::vector<uint32_t>* argb);

}  // namespace w16
