// builtin_icons.cpp — the system's IDI_ icons, drawn as Windows 3.1 shows them.
//
// Message boxes show a red octagonal stop sign for IDI_HAND, a yellow disc
// with "!" for IDI_EXCLAMATION, a white disc with a blue "i" for IDI_ASTERISK
// and a white disc with a green "?" for IDI_QUESTION; IDI_APPLICATION is a
// plain white window with a caption. All are 32 x 32, made once and shared.
#include <cmath>
#include <algorithm>
#include <vector>

#include "gdi/gdi_objects.h"
#include "gdi/icon.h"

namespace w16 {

namespace {

constexpr int kN = kIconSize;
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kYellow = 0xFFFF00;
constexpr uint32_t kBlue = 0x0000FF, kGreen = 0x008000, kNavy = 0x000080;

struct Picture {
    std::vector<uint32_t> color = std::vector<uint32_t>(kN * kN, 0);
    std::vector<uint8_t> mask = std::vector<uint8_t>(kN * kN, 1);  // transparent
    void set(int x, int y, uint32_t c) {
        if (x < 0 || y < 0 || x >= kN || y >= kN) return;
        color[static_cast<size_t>(y) * kN + x] = c;
        mask[static_cast<size_t>(y) * kN + x] = 0;
    }
};

// A glyph of '#' cells drawn at (x0, y0), each cell scale x scale pixels.
void stamp(Picture* p, int x0, int y0, int scale, const char* const* rows, int nrows,
           uint32_t c) {
    for (int r = 0; r < nrows; ++r) {
        for (int k = 0; rows[r][k]; ++k) {
            if (rows[r][k] != '#') continue;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) p->set(x0 + k * scale + dx, y0 + r * scale + dy, c);
            }
        }
    }
}

// A disc of radius 15 centred in the icon, with a black rim.
void disc(Picture* p, uint32_t fill) {
    for (int y = 0; y < kN; ++y) {
        for (int x = 0; x < kN; ++x) {
            double d = std::hypot(x - 15.5, y - 15.5);
            if (d <= 14.6) p->set(x, y, d > 13.4 ? kBlack : fill);
        }
    }
}

const char* const kBang[] = {"##", "##", "##", "##", "##", "..", "..", "..", "..", "##", "##"};
const char* const kInfo[] = {".##.", ".##.", "....", "###.", ".##.", ".##.", ".##.",
                             ".##.", ".##.", "####"};
const char* const kQuery[] = {".####.", "##..##", "....##", "...##.", "..##..", "..##..",
                              "......", "..##..", "..##.."};
const char* const kStop[] = {".###.#####..##..###.", "#......#...#..#.#..#",
                             ".##....#...#..#.###.", "...#...#...#..#.#...",
                             "...#...#...#..#.#...", "###....#....##..#..."};

Picture make_hand() {
    Picture p;
    for (int y = 0; y < kN; ++y) {
        for (int x = 0; x < kN; ++x) {
            double dx = std::fabs(x - 15.5), dy = std::fabs(y - 15.5);
            double m = std::max(std::max(dx, dy), (dx + dy) / 1.42);
            if (m > 15.0) continue;
            p.set(x, y, m > 14.0 ? kBlack : (m > 12.0 ? kWhite : kRed));
        }
    }
    stamp(&p, 6, 13, 1, kStop, 6, kWhite);
    return p;
}

Picture make_exclamation() {
    Picture p;
    disc(&p, kYellow);
    stamp(&p, 13, 4, 3, kBang, 5, kBlack);  // the stroke, 6 pixels wide
    stamp(&p, 13, 21, 3, kBang + 9, 2, kBlack);
    return p;
}

Picture make_information() {
    Picture p;
    disc(&p, kWhite);
    stamp(&p, 12, 6, 2, kInfo, 10, kBlue);
    return p;
}

Picture make_question() {
    Picture p;
    disc(&p, kWhite);
    stamp(&p, 10, 7, 2, kQuery, 9, kGreen);
    return p;
}

Picture make_application() {
    Picture p;
    for (int y = 2; y < 30; ++y) {
        for (int x = 1; x < 31; ++x) {
            bool rim = y == 2 || y == 29 || x == 1 || x == 30;
            p.set(x, y, rim ? kBlack : (y < 8 ? kNavy : kWhite));
        }
    }
    return p;
}

struct Builtin {
    int idi;
    Picture (*make)();
    HICON handle;
};

Builtin g_builtins[] = {
    {32512, make_application, 0}, {32513, make_hand, 0},        {32514, make_question, 0},
    {32515, make_exclamation, 0}, {32516, make_information, 0},
};

}  // namespace

HICON gdi_builtin_icon(int idi) {
    for (Builtin& b : g_builtins) {
        if (b.idi != idi) continue;
        if (b.handle == 0) {
            Picture p = b.make();
            b.handle = gdi_icon_from_pixels(kN, kN, p.color.data(), p.mask.data(), nullptr);
            if (GdiObject* o = gdi_object(b.handle, ObjKind::kIcon)) o->stock = true;
        }
        return b.handle;
    }
    return 0;
}

}  // namespace w16
