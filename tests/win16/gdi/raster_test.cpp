// raster_test.cpp — lines, rectangles, fills, blits, stretch modes, focus rectangles.
#include <string>
#include <vector>

#include "support/picture.h"

namespace {

using qvtest::GdiCanvas;

class GdiRaster : public GdiCanvas {
protected:
    // The canvas is white unless a colour is given, so the tests that do not clear it first rely
    // on a white ground.
    void SetUp() override { make(12, 8); }
    // Selects a new one-pixel pen and deletes the one it replaces. The order is needed because a
    // selected pen cannot be deleted. The new pen stays selected after the return.
    void pen(COLORREF c) {
        HPEN p = CreatePen(PS_SOLID, 1, c);
        DeleteObject(SelectObject(hdc_, p));  // the stock pen refuses the delete
    }
};

// A picture may have shorter rows than the canvas, as in the "down" case, where four columns are
// enough to show the line.
struct LineCase {
    const char* name;
    int x0, y0, x1, y1;
    std::vector<std::string> picture;
};

TEST_F(GdiRaster, LineToColoursTheStartButNotTheEndPoint) {
    // Direction matters because the end point stays blank: from 1 to 5 the pixels 1 to 4 are
    // coloured, from 5 to 1 the pixels 5 to 2. A line of no length colours nothing.
    const LineCase cases[] = {
        {"right", 1, 1, 5, 1, {"............", ".####......."}},
        {"left", 5, 1, 1, 1, {"............", "..####......"}},
        {"down", 1, 0, 1, 3, {".#..", ".#..", ".#..", "...."}},
        {"diagonal", 0, 0, 3, 3, {"#...", ".#..", "..#.", "...."}},
        {"a point", 2, 2, 2, 2, {"....", "....", "...."}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        clear(RGB(255, 255, 255));
        MoveTo(hdc_, c.x0, c.y0);
        EXPECT_TRUE(LineTo(hdc_, c.x1, c.y1));
        // The position moves to the end point although that pixel was not coloured, so a line
        // drawn on from there starts by colouring it. The result packs x in the low word and y in
        // the high word.
        EXPECT_EQ(GetCurrentPosition(hdc_), static_cast<DWORD>(MAKELONG(c.x1, c.y1)));
        expect_picture(0, 0, c.picture);
    }
}

TEST_F(GdiRaster, RectangleOutlinesWithThePenFillsWithTheBrushAndExcludesTheFarCorner) {
    pen(RGB(0, 0, 0));
    SelectObject(hdc_, GetStockObject(GRAY_BRUSH));
    // The corners (1, 1) and (6, 5) give columns 1 to 5 and rows 1 to 4. The one-pixel outline
    // leaves a grey inside of 3 x 2.
    Rectangle(hdc_, 1, 1, 6, 5);
    expect_picture(0, 0, {
        "........",
        ".#####..",
        ".#ggg#..",
        ".#ggg#..",
        ".#####..",
        "........",
    });
    // Without a pen the fill stops one pixel short at the right and bottom.
    clear(RGB(255, 255, 255));
    // The null pen draws no outline, and the fill takes columns 1 to 4 and rows 1 to 3.
    SelectObject(hdc_, GetStockObject(NULL_PEN));
    Rectangle(hdc_, 1, 1, 6, 5);
    expect_picture(0, 0, {
        "........",
        ".gggg...",
        ".gggg...",
        ".gggg...",
        "........",
    });
}

TEST_F(GdiRaster, FillRectAcceptsSystemColourNumbersAsBrushes) {
    RECT r{2, 1, 5, 3};
    // FillRect takes a small number as a system colour index plus one. The added one keeps colour
    // index 0 from looking like a null brush.
    EXPECT_TRUE(FillRect(hdc_, &r, (HBRUSH)(COLOR_HIGHLIGHT + 1)));
    expect_picture(0, 0, {"......", "..nnn.", "..nnn.", "......"});
    // Left equals right, so the rectangle holds no pixels. The call still reports success and must
    // not touch (5, 5).
    RECT empty{5, 5, 5, 9};
    EXPECT_TRUE(FillRect(hdc_, &empty, (HBRUSH)GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(px(5, 5), RGB(255, 255, 255));
}

TEST_F(GdiRaster, PatBltCarriesOutTernaryRops) {
    // Traced by channel, PATINVERT is brush XOR target: F0 ^ FF = 0F, 0F ^ FF = F0, FF ^ 00 = FF.
    // DSTINVERT turns 12 into ED whatever the brush is, and BLACKNESS and WHITENESS use neither
    // brush nor target.
    struct Case {
        DWORD rop;
        COLORREF brush, before, after;
    } cases[] = {
        {PATCOPY, RGB(10, 20, 30), RGB(255, 255, 255), RGB(10, 20, 30)},
        {PATINVERT, RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0x00), RGB(0x0F, 0xF0, 0xFF)},
        {DSTINVERT, RGB(0, 0, 0), RGB(0x12, 0x34, 0x56), RGB(0xED, 0xCB, 0xA9)},
        {BLACKNESS, RGB(9, 9, 9), RGB(1, 2, 3), RGB(0, 0, 0)},
        {WHITENESS, RGB(9, 9, 9), RGB(1, 2, 3), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        clear(c.before);
        HBRUSH b = CreateSolidBrush(c.brush);
        HGDIOBJ old = SelectObject(hdc_, b);
        // Covers columns and rows 1 and 2, so (3, 3) is the nearest diagonal pixel outside and
        // must keep its colour.
        EXPECT_TRUE(PatBlt(hdc_, 1, 1, 2, 2, c.rop));
        EXPECT_EQ(px(1, 1), c.after) << std::hex << c.rop;
        EXPECT_EQ(px(3, 3), c.before) << std::hex << c.rop;
        // The brush has to leave the DC before it can be deleted.
        SelectObject(hdc_, old);
        DeleteObject(b);
    }
}

TEST_F(GdiRaster, BitBltCopiesClipsToTheSourceAndHandlesOverlap) {
    make(8, 4);
    // Eight different reds, 0, 30 and so on to 210, so every pixel shows which column it came
    // from.
    for (int x = 0; x < 8; ++x) SetPixel(hdc_, x, 0, RGB(x * 30, 0, 0));
    // Shifting a row right within one bitmap reads it before writing it.
    EXPECT_TRUE(BitBlt(hdc_, 2, 0, 6, 1, hdc_, 0, 0, SRCCOPY));
    // Columns 2 to 7 must hold the old columns 0 to 5. A plain left-to-right copy would fail from
    // column 4 on, since it would read column 2 after that had been overwritten.
    for (int x = 2; x < 8; ++x) EXPECT_EQ(px(x, 0), RGB((x - 2) * 30, 0, 0)) << x;
    // A block copied down over itself.
    SetPixel(hdc_, 0, 1, RGB(1, 1, 1));
    // Moves three rows down by one. Row 2 must receive the old row 1, which is (1, 1, 1); copying
    // from the top down would spread row 0 over all of them.
    EXPECT_TRUE(BitBlt(hdc_, 0, 1, 1, 3, hdc_, 0, 0, SRCCOPY));
    EXPECT_EQ(px(0, 1), RGB(0, 0, 0));
    EXPECT_EQ(px(0, 2), RGB(1, 1, 1));
    // Source pixels beyond the source bitmap leave the target alone.
    HDC src = CreateCompatibleDC(hdc_);
    HBITMAP small = CreateCompatibleBitmap(hdc_, 2, 2);
    HGDIOBJ old = SelectObject(src, small);
    clear(RGB(255, 255, 255));
    // Asks for 4 x 4 pixels from a 2 x 2 bitmap. The new bitmap is black, so the black square
    // shows how much was really copied.
    EXPECT_TRUE(BitBlt(hdc_, 0, 0, 4, 4, src, 0, 0, SRCCOPY));
    expect_picture(0, 0, {"##..", "##..", "....", "...."});
    SelectObject(src, old);
    DeleteObject(small);
    DeleteDC(src);
}

TEST_F(GdiRaster, MonochromeBitmapsTakeTheTextAndBackgroundColours) {
    static const uint8_t bits[] = {0xA0, 0x00, 0x50, 0x00};  // 1010 / 0101, word aligned rows
    HBITMAP mono = CreateBitmap(4, 2, 1, 1, bits);
    HDC src = CreateCompatibleDC(hdc_);
    HGDIOBJ old = SelectObject(src, mono);
    SetTextColor(hdc_, RGB(255, 0, 0));
    SetBkColor(hdc_, RGB(0, 0, 255));
    BitBlt(hdc_, 0, 0, 4, 2, src, 0, 0, SRCCOPY);
    // A set bit takes the background colour and a clear bit the text colour, both from the target
    // DC. The first row 1010 therefore reads blue, red, blue, red.
    expect_picture(0, 0, {"brbr", "rbrb"});
    // A colour picture copied into the mono bitmap is white where it has the
    // source DC's background colour.
    SetBkColor(hdc_, RGB(0, 0, 255));
    BitBlt(src, 0, 0, 4, 2, hdc_, 0, 0, SRCCOPY);
    // The way back tests for the background colour: blue at (0, 0) equals it and becomes white,
    // red at (1, 0) does not and becomes black.
    EXPECT_EQ(GetPixel(src, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(src, 1, 0), RGB(0, 0, 0));
    SelectObject(src, old);
    DeleteObject(mono);
    DeleteDC(src);
}

// The known 32 x 32 pattern: every 2 x 2 block holds grey, white, white, black.
// Shrunk to 16 x 16: BLACKONWHITE ANDs the block (black), WHITEONBLACK ORs it
// (white), COLORONCOLOR keeps one pixel of it (grey, the top-left one).
class GdiStretch : public GdiCanvas {
protected:
    void SetUp() override {
        make(16, 16);
        src_ = CreateCompatibleDC(hdc_);
        bmp_src_ = CreateCompatibleBitmap(hdc_, 32, 32);
        old_src_ = SelectObject(src_, bmp_src_);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Even column and even row gives grey, odd and odd gives black, and the two mixed
                // cases give white.
                COLORREF c = (x % 2 == 0 && y % 2 == 0)   ? RGB(128, 128, 128)
                             : (x % 2 == 1 && y % 2 == 1) ? RGB(0, 0, 0)
                                                          : RGB(255, 255, 255);
                SetPixel(src_, x, y, c);
            }
        }
    }
    void TearDown() override {
        // The bitmap leaves the DC before it is deleted, and the DC goes after that. The base
        // class cleans up its canvas last.
        SelectObject(src_, old_src_);
        DeleteObject(bmp_src_);
        DeleteDC(src_);
        GdiCanvas::TearDown();
    }
    HDC src_ = 0;
    HBITMAP bmp_src_ = 0;
    HGDIOBJ old_src_ = 0;
};

TEST_F(GdiStretch, ShrinkingMergesPixelsByTheStretchMode) {
    struct Case {
        int mode;
        char fill;
    } cases[] = {
        {BLACKONWHITE, '#'}, {WHITEONBLACK, '.'}, {COLORONCOLOR, 'g'},
        {0, 'g'},  // a mode outside 1..3 is accepted and drops pixels
        {4, 'g'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Red is none of the possible results, so a pixel that the blit misses shows up in the
        // picture.
        clear(RGB(255, 0, 0));
        SetStretchBltMode(hdc_, c.mode);
        EXPECT_EQ(GetStretchBltMode(hdc_), c.mode);
        EXPECT_TRUE(StretchBlt(hdc_, 0, 0, 16, 16, src_, 0, 0, 32, 32, SRCCOPY));
        expect_picture(0, 0, std::vector<std::string>(16, std::string(16, c.fill)));
    }
}

TEST_F(GdiStretch, EqualSizesCopyOneToOneAndNegativeWidthsMirror) {
    for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}) {
        SetStretchBltMode(hdc_, mode);
        // Source and target are both 16 x 16, so there are no pixels to merge and the three modes
        // must agree.
        StretchBlt(hdc_, 0, 0, 16, 16, src_, 0, 0, 16, 16, SRCCOPY);
        expect_picture(0, 0, {"g.g.", ".#.#"});
    }
    clear(RGB(255, 0, 0));
    SetStretchBltMode(hdc_, COLORONCOLOR);
    // Mirrored: destination column 0 shows source column 3.
    StretchBlt(hdc_, 4, 0, -4, 2, src_, 0, 0, 4, 2, SRCCOPY);
    // A target starting at 4 with width -4 fills columns 0 to 3 from right to left, so the source
    // rows g.g. and .#.# come out reversed.
    expect_picture(0, 0, {".g.g", "#.#."});
    // Enlarging repeats pixels.
    StretchBlt(hdc_, 0, 4, 4, 4, src_, 0, 0, 2, 2, SRCCOPY);
    // Each pixel of the 2 x 2 source becomes a 2 x 2 block: grey and white above, white and black
    // below.
    expect_picture(0, 4, {"gg..", "gg..", "..##", "..##"});
}

TEST_F(GdiRaster, DrawFocusRectIsDottedAndASecondCallRemovesIt) {
    make(8, 6, RGB(192, 192, 192));
    // The frame runs through columns 1 to 6 and rows 1 to 4. Its dots are the pixels whose x + y
    // is even: 1, 3 and 5 in row 1, but 2, 4 and 6 in row 4.
    RECT r{1, 1, 7, 5};
    DrawFocusRect(hdc_, &r);
    // Inverted light grey is dark grey (63); every other pixel of the frame.
    qvtest::Legend l = {{'f', RGB(192, 192, 192)}, {'d', RGB(63, 63, 63)}};
    expect_picture(0, 0, {
        "ffffffff",
        "fdfdfdff",
        "ffffffdf",
        "fdffffff",
        "ffdfdfdf",
        "ffffffff",
    }, l);
    // Inverting the same pixels twice gives back their first colour, which is how the rectangle is
    // removed without saving what was under it.
    DrawFocusRect(hdc_, &r);
    expect_picture(0, 0, std::vector<std::string>(6, "ffffffff"), l);
}

TEST_F(GdiRaster, PrimitivesOutsideTheBitmapAreClippedAway) {
    pen(RGB(0, 0, 0));
    MoveTo(hdc_, -50, 2);
    LineTo(hdc_, 50, 2);
    Rectangle(hdc_, -30000, -30000, 30000, 30000);
    // This rectangle is 65535 wide, more than a signed 16-bit number can hold, so its width has to
    // be worked out in a larger type. Grey at (0, 0) shows that the fill still got through.
    RECT huge{-32768, -32768, 32767, 32767};
    FillRect(hdc_, &huge, (HBRUSH)GetStockObject(GRAY_BRUSH));
    EXPECT_EQ(px(0, 0), RGB(128, 128, 128));
    // The canvas is 12 wide, so x = 12 is the first column outside.
    EXPECT_EQ(GetPixel(hdc_, 12, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetPixel(hdc_, -1, 0), 0xFFFFFFFFu);
}

}  // namespace
