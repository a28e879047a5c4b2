// ico_fuzz.cpp — the ICO icon parser on hostile bytes: the table, the choice
// of an image, and every image decoded.
#include <cstddef>
#include <cstdint>

#include "shell/icon_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    w16::IconTable table;
    if (!w16::ico_parse(data, size, &table)) return 0;
    for (const w16::IconImages& images : table) {
        w16::icon_best_image(images);
        for (const w16::IconImageRef& image : images) {
            w16::DecodedIcon icon;
            w16::icon_decode_image(data + image.offset, image.size, &icon);
        }
    }
    return 0;
}
