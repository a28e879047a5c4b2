// gdi_bench.cpp — the bar's hot drawing paths: a whole-bar redraw, one scaled icon,
// and a line of Japanese text with a warm glyph cache.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "win16/gdi.h"

namespace {

// Times drawing through GDI into memory bitmaps. BarObjects owns the pens and brush the drawing
// functions borrow, and Image owns the device context they draw on. The whole-bar run paints
// background and edges, then buttons, each with its icon, then the clock; the other two runs time
// the icon step and a text line by themselves. Whatever is selected into a context is put back
// before it is deleted.
constexpr int kS = 16;           // ButtonSize
constexpr int kBarW = 3840;      // a 4K screen's width
constexpr int kBarH = kS + 9;
constexpr int kButtons = 40;

struct BarObjects {
    HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
    HPEN outline = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HPEN hilight = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN shadow = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HICON icon = LoadIcon(0, IDI_EXCLAMATION);
    // The icon is left out: LoadIcon with a null instance gives a shared system icon, which the
    // caller must not destroy.
    ~BarObjects() {
        DeleteObject(face);
        DeleteObject(outline);
        DeleteObject(hilight);
        DeleteObject(shadow);
    }
};

// An off-screen image as the bar keeps it.
struct Image {
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bmp;
    HGDIOBJ old;
    // Members initialise in declaration order, so dc exists before SelectObject uses it, and bmp
    // before it is selected.
    Image(int w, int h) : bmp(CreateCompatibleBitmap(0, w, h)), old(SelectObject(dc, bmp)) {}
    ~Image() {
        // A bitmap must not be deleted while selected into a context, so the original goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
};

void draw_icon(HDC hdc, const BarObjects& o, int x, int y) {
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP bmp = CreateCompatibleBitmap(hdc, 32, 32);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all{0, 0, 32, 32};
    // DrawIcon leaves transparent pixels untouched, so the face colour must already be there to
    // show through.
    FillRect(mem, &all, o.face);
    DrawIcon(mem, 0, 0, o.icon);
    // The mode belongs to the destination context. COLORONCOLOR drops surplus rows and columns
    // without blending, so 32 to 16 keeps one in two each way.
    SetStretchBltMode(hdc, COLORONCOLOR);
    StretchBlt(hdc, x, y, kS, kS, mem, 0, 0, 32, 32, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

void draw_button(HDC hdc, const BarObjects& o, int x, int y) {
    HGDIOBJ op = SelectObject(hdc, o.outline);
    HGDIOBJ ob = SelectObject(hdc, o.face);
    Rectangle(hdc, x, y, x + kS + 4, y + kS + 4);
    // Only the pen changes here; op already holds the context's original pen, so this return value
    // can be ignored.
    SelectObject(hdc, o.hilight);
    MoveTo(hdc, x + kS + 4, y + 1);
    LineTo(hdc, x + kS + 4, y + kS + 4);
    LineTo(hdc, x, y + kS + 4);
    SelectObject(hdc, o.outline);
    Rectangle(hdc, x, y, x + kS + 4, y + kS + 4);
    SelectObject(hdc, o.hilight);
    MoveTo(hdc, x + kS + 2, y + 1);
    LineTo(hdc, x + 1, y + 1);
    LineTo(hdc, x + 1, y + kS + 3);
    SelectObject(hdc, ob);
    SelectObject(hdc, op);
    draw_icon(hdc, o, x + 2, y + 2);
}

void draw_clock(HDC hdc, const BarObjects& o, const RECT& inner) {
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "MSGOTHIC");
    lf.lfCharSet = SHIFTJIS_CHARSET;
    // The font is made and deleted on each call, so its cost is part of every whole-bar iteration.
    HFONT f = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(hdc, f);
    FillRect(hdc, &inner, o.face);
    SetBkColor(hdc, RGB(192, 192, 192));
    const char text[] = "2026/01/05(Mon) 08:00";
    ExtTextOut(hdc, inner.left + 2, inner.top, ETO_OPAQUE | ETO_CLIPPED, &inner, text,
               sizeof text - 1, nullptr);
    SelectObject(hdc, old);
    DeleteObject(f);
}

void BM_RedrawWholeBar(benchmark::State& state) {
    BarObjects o;
    Image img(kBarW, kBarH);
    RECT bar{0, 0, kBarW, kBarH};
    RECT clock{kBarW - 140, 4, kBarW - 6, kBarH - 4};
    for (auto _ : state) {
        FillRect(img.dc, &bar, o.face);
        HGDIOBJ old = SelectObject(img.dc, o.hilight);
        MoveTo(img.dc, 0, 0);
        LineTo(img.dc, kBarW - 1, 0);
        // The current position survives a change of pen, so the outline continues from the top
        // right corner. LineTo omits its end pixel, leaving each corner to the next line.
        SelectObject(img.dc, o.shadow);
        LineTo(img.dc, kBarW - 1, kBarH - 1);
        LineTo(img.dc, 0, kBarH - 1);
        SelectObject(img.dc, o.hilight);
        LineTo(img.dc, 0, 0);
        SelectObject(img.dc, old);
        // The step is 19 pixels but a frame is 20 wide, so neighbours share a column. The last
        // button starts at 4 + 39 * 19 = 745.
        for (int i = 0; i < kButtons; ++i) draw_button(img.dc, o, 4 + i * (kS + 3), 2);
        draw_clock(img.dc, o, clock);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RedrawWholeBar)->Unit(benchmark::kMicrosecond);

void BM_ScaledIcon16From32(benchmark::State& state) {
    BarObjects o;
    Image img(64, 64);
    for (auto _ : state) {
        draw_icon(img.dc, o, 2, 2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScaledIcon16From32)->Unit(benchmark::kMicrosecond);

// Sixteen full-width characters; state.range(0) 0 = the system font,
// 1 = MSGOTHIC (an outline font), 2 = the system font turned by 2700.
void BM_JapaneseLine16(benchmark::State& state) {
    Image img(300, 300);
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, state.range(0) == 1 ? "MSGOTHIC" : "System");
    lf.lfCharSet = SHIFTJIS_CHARSET;
    // Angles are in tenths of a degree counterclockwise: 2700 is 270 degrees, so the line runs
    // downwards.
    if (state.range(0) == 2) lf.lfEscapement = lf.lfOrientation = 2700;
    HFONT f = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(img.dc, f);
    std::string s;
    const char* kana = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x8A\xBF\x8E\x9A\x83\x4E";
    s.append(kana).append(kana);  // 16 characters, 32 bytes
    // Turned glyphs extend to the left of the starting point, so that case starts near the right
    // edge of the 300-pixel image.
    int x = state.range(0) == 2 ? 280 : 2;
    TextOut(img.dc, x, 2, s.data(), static_cast<int>(s.size()));  // warms the cache
    for (auto _ : state) {
        TextOut(img.dc, x, 2, s.data(), static_cast<int>(s.size()));
        benchmark::ClobberMemory();
    }
    SelectObject(img.dc, old);
    DeleteObject(f);
}
BENCHMARK(BM_JapaneseLine16)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
