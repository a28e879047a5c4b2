// png.cpp — PNG files of the headless host's pictures (libpng), for dumps of
// windows and of the virtual screen. Writing only.
#include <png.h>

#include <cstdio>
#include <vector>

#include "host/headless/headless.h"

namespace w16 {

// Converts the pixels one row at a time into a three-byte-per-pixel buffer that libpng writes out;
// null pixels or an empty size return false before the file is opened.
bool png_write(const std::string& path, const uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row((size_t)width * 3);
    bool ok = false;
    // A libpng error jumps back here with a nonzero value, so the block is skipped and the cleanup
    // below runs with ok still false.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; y++) {
            const uint32_t* src = pixels + (size_t)y * width;
            for (int x = 0; x < width; x++) {
                // The top byte is dropped: 0x00008080 becomes the bytes 00 80 80.
                row[(size_t)x * 3] = (png_byte)(src[x] >> 16);
                row[(size_t)x * 3 + 1] = (png_byte)(src[x] >> 8);
                row[(size_t)x * 3 + 2] = (png_byte)src[x];
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose comes first so the file is closed even after an error; its flush can also fail, which
    // makes the result false.
    return std::fclose(f) == 0 && ok;
}

}  // namespace w16
