// text_test.cpp — fonts and CP932 text: the system font, Japanese faces, turned
// text, ExtTextOut options, DrawText layout, and the glyph cache.
#include <cstring>
#include <string>
#include <vector>

#include "gdi/font.h"
#include "support/picture.h"

namespace {

using qvtest::GdiCanvas;

// CP932 bytes (the sources stay UTF-8): "あ", "ｱ" and "ＭＳ ゴシック".
const char kHiraganaA[] = "\x82\xA0";
// A half-width character is a single byte, unlike the two bytes of the one above.
const char kKatakanaA[] = "\xB1";
// Double-byte characters around a one-byte space. Several second bytes fall into the range of
// ASCII letters, so code that changes case byte by byte would damage the name.
const char kMsGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// Builds the font request that the tests share. The angle is in tenths of a degree, so 2700 is 270
// degrees, and it is set for both the line and the characters.
LOGFONT logfont(const char* face, int height, int escapement = 0) {
    LOGFONT lf{};
    lf.lfHeight = static_cast<int16_t>(height);
    lf.lfEscapement = static_cast<int16_t>(escapement);
    lf.lfOrientation = static_cast<int16_t>(escapement);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    // Copies at most LF_FACESIZE - 1 bytes into a zeroed structure, so a name that is too long is
    // cut but still ends in a zero.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

class GdiText : public GdiCanvas {
protected:
    void SetUp() override { make(64, 32); }
    void TearDown() override {
        // Puts the stock font back, which deletes the test's own font before the canvas goes away.
        use_font(0);
        GdiCanvas::TearDown();
    }
    // Selects a font made from lf (0 for the stock system font).
    void use_font(const LOGFONT* lf) {
        HFONT f = lf ? CreateFontIndirect(lf) : (HFONT)GetStockObject(SYSTEM_FONT);
        // A failed ASSERT leaves only this helper; the calling test goes on with the font it had
        // before.
        ASSERT_NE(f, 0);
        HGDIOBJ old = SelectObject(hdc_, f);
        // The replaced font is deleted only after the new one is in its place, because a selected
        // font refuses the delete. The stock font is never deleted here.
        if (old != GetStockObject(SYSTEM_FONT)) {
            EXPECT_TRUE(DeleteObject(old));
        }
    }
    // Pixels in [x0, x1) x [y0, y1) that are not white.
    int ink(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            // Grey counts as ink too, so smoothed edges and a coloured text background are both
            // included.
            for (int x = x0; x < x1; ++x) n += px(x, y) != RGB(255, 255, 255);
        }
        return n;
    }
};

TEST_F(GdiText, SystemFontIsEightBySixteen) {
    // Height 0 asks for the font's own height and must give the same as an explicit 16. The second
    // name is in capitals because face names are matched without regard to case.
    const LOGFONT made[] = {logfont("System", 0), logfont("SYSTEM", 16)};
    for (int i = -1; i < 2; ++i) {
        SCOPED_TRACE(i);
        use_font(i < 0 ? nullptr : &made[i]);  // -1: the stock SYSTEM_FONT
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(hdc_, &tm));
        EXPECT_EQ(tm.tmAveCharWidth, 8);
        EXPECT_EQ(tm.tmHeight, 16);
        // Twice the average width, because the font also holds full-width characters.
        EXPECT_EQ(tm.tmMaxCharWidth, 16);
        EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
        // The flag works against its name: when it is set, the font has variable pitch.
        EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "a fixed-pitch font";
    }
}

TEST_F(GdiText, Cp932StringIsMeasuredAndDrawnOneGlyphPerCharacter) {
    LOGFONT lf = logfont("System", 0);
    use_font(&lf);
    // "A" + "あ" + "ｱ": half, full and half width.
    std::string s = std::string("A") + kHiraganaA + kKatakanaA;
    // The string is 4 bytes but 3 characters. The result packs the width in the low word and the
    // height in the high word.
    DWORD ext = GetTextExtent(hdc_, s.data(), static_cast<int>(s.size()));
    EXPECT_EQ(LOWORD(ext), 8 + 16 + 8);
    EXPECT_EQ(HIWORD(ext), 16);
    SetBkMode(hdc_, TRANSPARENT);
    ASSERT_TRUE(TextOut(hdc_, 0, 0, s.data(), static_cast<int>(s.size())));
    EXPECT_GT(ink(0, 0, 8, 16), 0);
    // Wants more ink than the other two cells, as this one spans 16 columns and not 8.
    EXPECT_GT(ink(8, 0, 24, 16), 20) << "the double-byte character is one full-width glyph";
    EXPECT_GT(ink(24, 0, 32, 16), 0);
    EXPECT_EQ(ink(32, 0, 64, 32) + ink(0, 16, 32, 32), 0);
    // The same character drawn alone lands on the same pixels.
    std::vector<COLORREF> together;
    // Collects the middle character row by row. The comparison below has to walk in the same
    // order, because it only counts an index up.
    for (int y = 0; y < 16; ++y) {
        for (int x = 8; x < 24; ++x) together.push_back(px(x, y));
    }
    clear(RGB(255, 255, 255));
    TextOut(hdc_, 8, 0, kHiraganaA, 2);
    size_t i = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 8; x < 24; ++x) EXPECT_EQ(px(x, y), together[i++]) << x << "," << y;
    }
}

TEST_F(GdiText, JapaneseFaceNamesGetAJapaneseFont) {
    for (const char* face : {"MSGOTHIC", kMsGothic, "MS Mincho", "NoSuchFace"}) {
        SCOPED_TRACE(face);
        clear(RGB(255, 255, 255));
        // A negative height sizes the characters without the leading inside the cell, so the cell
        // itself may come out a little taller than 16.
        LOGFONT lf = logfont(face, -16);
        use_font(&lf);
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(hdc_, &tm));
        EXPECT_GE(tm.tmHeight, 16);
        EXPECT_LE(tm.tmHeight, 20);
        char name[LF_FACESIZE] = {};
        GetTextFace(hdc_, sizeof name, name);
        // The name asked for is reported back even when another font stands in, as for NoSuchFace.
        EXPECT_STREQ(name, face);
        TextOut(hdc_, 0, 0, kHiraganaA, 2);
        EXPECT_GT(ink(0, 0, 20, 20), 10) << "no Japanese glyph";
        SIZE sz{};
        GetTextExtentPoint(hdc_, kHiraganaA, 2, &sz);
        // A half-width glyph would measure about 8, so 14 or more shows that the two bytes became
        // one full-width character.
        EXPECT_GE(sz.cx, 14);
    }
}

// Turned text compared with the same text drawn straight: with escapement
// 2700 frame pixel (u, v) lies at (x0 - 1 - v, y0 + u), so "AB" reads from
// top to bottom with the glyphs' tops to the right; 900 reads bottom to top.
TEST_F(GdiText, TurnedTextReadsTopToBottomAndBottomToTop) {
    LOGFONT lf = logfont("System", 0);
    use_font(&lf);
    TextOut(hdc_, 0, 0, "AB", 2);
    std::vector<COLORREF> straight(16 * 16 * 2);
    for (int v = 0; v < 16; ++v) {
        for (int u = 0; u < 16; ++u) straight[v * 16 + u] = px(u, v);
    }
    struct Case {
        int esc;
        int x0, y0;
    } cases[] = {{2700, 16, 0}, {900, 0, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.esc);
        make(16, 16);
        LOGFONT turned = logfont("System", 0, c.esc);
        use_font(&turned);
        TextOut(hdc_, c.x0, c.y0, "AB", 2);
        // "AB" is 16 pixels long: the whole text on its side.
        for (int v = 0; v < 16; ++v) {
            for (int u = 0; u < 16; ++u) {
                // For 2700, frame pixel (0, 0) lands on (15, 0), and moving along the text goes
                // down. For 900 it lands on (0, 15), and moving along the text goes up.
                int x = c.esc == 2700 ? c.x0 - 1 - v : c.x0 + v;
                int y = c.esc == 2700 ? c.y0 + u : c.y0 - 1 - u;
                EXPECT_EQ(px(x, y), straight[v * 16 + u]) << "u " << u << " v " << v;
            }
        }
    }
    dump_if_failed();
}

TEST_F(GdiText, TurnedTextRunsDownTheBarFromItsReferencePoint) {
    make(16, 40);
    LOGFONT lf = logfont("System", 0, 2700);
    use_font(&lf);
    SetBkMode(hdc_, TRANSPARENT);
    // The point (16, 2) is the right edge of the turned line, so the text takes columns 0 to 15. A
    // fills rows 2 to 9 and B rows 10 to 17.
    TextOut(hdc_, 16, 2, "AB", 2);
    EXPECT_EQ(ink(0, 0, 16, 2), 0);
    EXPECT_GT(ink(0, 2, 16, 10), 0) << "A comes first, at the top";
    EXPECT_GT(ink(0, 10, 16, 18), 0) << "then B below it";
    EXPECT_EQ(ink(0, 18, 16, 40), 0);
    dump_if_failed();
}

TEST_F(GdiText, ExtTextOutOpaqueAndClippedStaysInItsRectangle) {
    use_font(nullptr);
    SetBkColor(hdc_, RGB(192, 192, 192));
    SetTextColor(hdc_, RGB(0, 0, 0));
    RECT r{4, 4, 30, 14};
    const char s[] = "WWWWWWWWWW";
    // Ten letters are 80 pixels wide and start two rows above the rectangle, so the clip has to
    // cut them at the top, the bottom and the right.
    ASSERT_TRUE(ExtTextOut(hdc_, 6, 2, ETO_OPAQUE | ETO_CLIPPED, &r, s, 10, nullptr));
    // Four strips cover everything around the rectangle. The grey background counts as ink as
    // well, so a fill that is too large is caught along with the text.
    int outside = ink(0, 0, 64, 4) + ink(0, 14, 64, 32) + ink(0, 4, 4, 14) + ink(30, 4, 64, 14);
    EXPECT_EQ(outside, 0);
    // The text starts at x = 6, so the grey at x = 4 comes from the fill of the rectangle and not
    // from the background of a character.
    EXPECT_EQ(px(4, 4), RGB(192, 192, 192)) << "the rectangle is filled with the background";
    int black = 0;
    for (int y = 4; y < 14; ++y) {
        for (int x = 6; x < 30; ++x) black += px(x, y) == RGB(0, 0, 0);
    }
    EXPECT_GT(black, 20);
    dump_if_failed();
}

TEST_F(GdiText, DrawTextMeasuresWithCalcRect) {
    use_font(nullptr);
    struct Case {
        const char* name;
        std::string text;
        UINT format;
        int width;  // of the rectangle given
        // At 8 pixels a letter, "aaaa bbbb" is 72 wide and the third word would make it 112, over
        // the limit of 80, hence two lines. A word of 12 letters stays 96 wide even in 40. Six
        // full-width characters need 96, so four fit into 64 and two go below.
        int want_w, want_h;
    } cases[] = {
        {"single line", "ABC", DT_SINGLELINE, 200, 24, 16},
        {"prefix removed", "&File", DT_SINGLELINE, 200, 32, 16},
        {"double ampersand", "a&&b", DT_SINGLELINE, 200, 24, 16},
        {"no prefix", "&File", DT_SINGLELINE | DT_NOPREFIX, 200, 40, 16},
        {"line breaks", "AB\r\nC\nDEF", 0, 200, 24, 48},
        {"word break", "aaaa bbbb cccc", DT_WORDBREAK, 80, 72, 32},
        {"long word stays whole", "aaaaaaaaaaaa b", DT_WORDBREAK, 40, 96, 32},
        {"japanese breaks anywhere", std::string(kHiraganaA) + kHiraganaA + kHiraganaA +
                                         kHiraganaA + kHiraganaA + kHiraganaA,
         DT_WORDBREAK, 64, 64, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts away from (0, 0) and far taller than needed, so it shows that the top left corner
        // stays while right and bottom shrink to the text.
        RECT r{10, 5, static_cast<int16_t>(10 + c.width), 500};
        int h = DrawText(hdc_, c.text.data(), static_cast<int>(c.text.size()), &r,
                         c.format | DT_CALCRECT);
        EXPECT_EQ(h, c.want_h);
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 5);
        EXPECT_EQ(r.right - r.left, c.want_w);
        EXPECT_EQ(r.bottom - r.top, c.want_h);
    }
    EXPECT_EQ(ink(0, 0, 64, 32), 0) << "DT_CALCRECT draws nothing";
}

TEST_F(GdiText, DrawTextAlignsInItsRectangle) {
    use_font(nullptr);
    SetBkMode(hdc_, TRANSPARENT);
    struct Case {
        UINT format;
        // The letter cell is 8 x 16 in a rectangle of 48 x 32. Centred it starts at (48 - 8) / 2 =
        // 20, at the right at 40, in the vertical middle at 8 and at the bottom at 16.
        int x0, x1, y0, y1;  // where the ink of "I" must be
    } cases[] = {
        {DT_SINGLELINE | DT_LEFT, 0, 8, 0, 16},
        {DT_SINGLELINE | DT_CENTER, 20, 28, 0, 16},
        {DT_SINGLELINE | DT_RIGHT, 40, 48, 0, 16},
        {DT_SINGLELINE | DT_VCENTER | DT_CENTER, 20, 28, 8, 24},
        {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 40, 48, 16, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        clear(RGB(255, 255, 255));
        RECT r{0, 0, 48, 32};
        DrawText(hdc_, "I", -1, &r, c.format);
        int all = ink(0, 0, 64, 32);
        // Without this check a call that draws nothing would pass below, as 0 equals 0.
        EXPECT_GT(all, 0);
        EXPECT_EQ(ink(c.x0, c.y0, c.x1, c.y1), all);
    }
    // A prefix underlines its character, one row below the baseline.
    clear(RGB(255, 255, 255));
    RECT r{0, 0, 48, 16};
    DrawText(hdc_, "&A", -1, &r, DT_SINGLELINE);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc_, &tm);
    // All 8 pixels of the row are set: the underline spans the full width of the character cell.
    EXPECT_EQ(ink(0, tm.tmAscent + 1, 8, tm.tmAscent + 2), 8);
}

TEST_F(GdiText, FontsMadeAgainAndAgainDrawFromAWarmGlyphCache) {
    LOGFONT lf = logfont("MSGOTHIC", 0, 2700);
    std::string s = std::string(kHiraganaA) + "12:34";
    // Makes, uses and deletes a font on each call, so glyphs can only be found again if the cache
    // outlives the font handle.
    auto draw_once = [&] {
        HFONT f = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(hdc_, f);
        TextOut(hdc_, 20, 0, s.data(), static_cast<int>(s.size()));
        SelectObject(hdc_, old);
        EXPECT_TRUE(DeleteObject(f));
    };
    // The first call fills the cache, so the two counts are taken after it.
    draw_once();
    size_t cached = w16::font_cached_glyphs();
    int live = w16::live_count(w16::Live::kGdiObjects);
    // If each new font added its own glyphs, or left an object behind, 50 rounds would make the
    // counts grow.
    for (int i = 0; i < 50; ++i) draw_once();
    EXPECT_EQ(w16::font_cached_glyphs(), cached);
    EXPECT_EQ(w16::live_count(w16::Live::kGdiObjects), live);
}

TEST_F(GdiText, UntrustedLogfontsNeverBreakTheFontMachinery) {
    LOGFONT lf{};
    // Filling with 0xFF also makes the signed 16-bit fields -1.
    std::memset(&lf, 0xFF, sizeof lf);  // no terminator in the face name, wild sizes
    HFONT f = CreateFontIndirect(&lf);
    // Either outcome is allowed: the font may be refused, but if it is made, it has to draw and
    // report its metrics.
    if (f) {
        HGDIOBJ old = SelectObject(hdc_, f);
        // The length of 1 ends the text after the first half of a character, so its second byte
        // must not be looked for.
        TextOut(hdc_, 0, 0, "\x82", 1);  // a lone lead byte
        TEXTMETRIC tm{};
        EXPECT_TRUE(GetTextMetrics(hdc_, &tm));
        SelectObject(hdc_, old);
        DeleteObject(f);
    }
    lf = logfont("System", 32000);
    // Here creation has to succeed, unlike above, and drawing must cope with a glyph far larger
    // than the 64 x 32 canvas.
    f = CreateFontIndirect(&lf);
    ASSERT_NE(f, 0);
    HGDIOBJ old = SelectObject(hdc_, f);
    EXPECT_TRUE(TextOut(hdc_, 0, 0, "A", 1));
    SelectObject(hdc_, old);
    DeleteObject(f);
}

}  // namespace
