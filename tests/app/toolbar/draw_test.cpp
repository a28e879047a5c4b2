// draw_test.cpp — the bar's pictures, drawn by its own routines into a memory
// DC: the bevel, buttons raised and pressed with their scaled icons, and the
// information area's frame and text, pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/barres.h"
#include "base/figures.h"
#include "base/geometry.h"
#include "base/objects.h"
#include "settings/displayorder.h"
#include "settings/settings.h"
#include "harness/test_hooks.h"
#include "support/picture.h"
#include "toolbar/draw.h"
#include "toolbar/info.h"
#include "toolbar/paint.h"
#include "toolbar/toolitems.h"

namespace {

using qvtest::GdiCanvas;

constexpr int S = 16;  // ButtonSize
constexpr COLORREF kCanvas = RGB(0, 0, 255);
constexpr COLORREF kText = RGB(0, 0, 16);

// The colour set a new INI file gets: Windows' own greys.
const ColourValue kColours[RGB_COUNT] = {
    {0, 0, 0},       {255, 255, 255}, {128, 128, 128}, {192, 192, 192},
    {255, 255, 255}, {128, 128, 128}, {192, 192, 192}, {255, 255, 255},
    {128, 128, 128}, {192, 192, 192}, {192, 255, 192}, {0, 0, 16},
};

// The settings and the geometry the routines read: swapped in before a test
// (zero until the test sets them) and swapped back after it.
struct BarState {
    int16_t nButtonSize = 0, nButtonColor = 0, nInfPage = 0, nCxIcon = 0, nCyIcon = 0, nCyChar = 0;
    int16_t nBarWidth = 0, nBarHeight = 0;
    BarGeometry bar{};
    ColourValue colours[RGB_COUNT]{};
    LOGFONT font{};
    WORD order[DISPLAY_SLOTS]{};
    DWORD dwMemory = 0;
    WORD wGdi = 0, wUser = 0;

    void swap() {
        std::swap(nButtonSize, ButtonSize), std::swap(nButtonColor, ButtonColor);
        std::swap(nInfPage, CurrentInfPage), std::swap(nCxIcon, cxIcon), std::swap(nCyIcon, cyIcon);
        std::swap(nCyChar, cyChar), std::swap(nBarWidth, BarWidth), std::swap(nBarHeight, BarHeight);
        std::swap(bar, Bar), std::swap(colours, ColourSet), std::swap(font, Font);
        std::swap(order, DisplayOrder), std::swap(dwMemory, dwFreeMemory);
        std::swap(wGdi, wFreeGdi), std::swap(wUser, wFreeUser);
    }
};

class BarPicture : public GdiCanvas {
protected:
    void SetUp() override {
        saved_.swap();
        std::memcpy(ColourSet, kColours, sizeof kColours);
        ButtonSize = S;
        ButtonColor = COLORONCOLOR;
        cxIcon = cyIcon = 32;
        cyChar = 16;
        SetBarGeometry(S, EDGE_BOTTOM);
        ASSERT_TRUE(CreatePensAndBrushes(0));
        make(S + 5, S + 5, kCanvas);
    }
    void TearDown() override {
        DeletePensAndBrushes(0);
        saved_.swap();
        GdiCanvas::TearDown();
    }

    // A button cell at (0, 0) as the bar paints a tool item: frame, state, icon.
    void paint_tool_item(HICON hicon, bool pressed) {
        ToolItem item{"Exit", RECT{0, 0, S + 5, S + 5}, 0, WORD(pressed ? BS_PRESSED : 0), hicon};
        ASSERT_TRUE(PaintToolItem(0, hdc_, TI_EXIT, &item, FALSE));
    }

    BarState saved_{};
};

// A 32 x 32 icon from its black pixels; the rest shows the screen.
HICON icon_of(bool (*black)(int x, int y)) {
    // AND 1 with XOR 0 shows the screen; AND 0 with XOR 0 is black.
    std::vector<uint8_t> and_bits(32 * 4, 0xFF), xor_bits(32 * 4, 0x00);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (black(x, y)) and_bits[y * 4 + x / 8] &= uint8_t(~(0x80 >> (x % 8)));
    return CreateIcon(0, 32, 32, 1, 1, and_bits.data(), xor_bits.data());
}

// A black square over 8..23, transparent around it.
HICON square_icon() {
    return icon_of([](int x, int y) { return x >= 8 && x < 24 && y >= 8 && y < 24; });
}

// The same square of 2 x 2 blocks with one black pixel each: the upper half
// black at the first pixel of its blocks, the lower half at the last, so
// that each stretch mode shrinks it into another picture.
HICON speckled_icon() {
    return icon_of([](int x, int y) {
        if (x < 8 || x >= 24 || y < 8 || y >= 24) return false;
        return y < 16 ? (x % 2 == 0 && y % 2 == 0) : (x % 2 == 1 && y % 2 == 1);
    });
}

TEST_F(BarPicture, BarBevelIsLightTopLeftAndDarkBottomRight) {
    make(8, 5, kCanvas);
    BarWidth = 8;  // a bar as small as the picture
    BarHeight = 5;
    ASSERT_TRUE(DrawBarBackground(0, hdc_));
    expect_picture(0, 0, {
        ".......g",
        ".ffffffg",
        ".ffffffg",
        ".ffffffg",
        ".ggggggg",
    });
    EXPECT_EQ(px(7, 0), RGB(128, 128, 128)) << "top-right corner dark";
    EXPECT_EQ(px(0, 4), RGB(255, 255, 255)) << "bottom-left corner light";
}

const std::vector<std::string> kRaised = {
    "####################b",
    "#..................#.",
    "#.fffffffffffffffff#.",
    "#.fffffffffffffffff#.",
    "#.fffffffffffffffff#.",
    "#.fffffffffffffffff#.",
    "#.ffff########fffff#.",
    "#.ffff########fffff#.",
    "#.ffff########fffff#.",
    "#.ffff########fffff#.",
    "#.ffff########fffff#.",
    "#.ffff########fffff#.",
    "#.ffff########fffff#.",
    "#.ffff########fffff#.",
    "#.fffffffffffffffff#.",
    "#.fffffffffffffffff#.",
    "#.fffffffffffffffff#.",
    "#.fffffffffffffffff#.",
    "#.fffffffffffffffff#.",
    "####################.",
    "b....................",
};

const std::vector<std::string> kPressed = {
    "####################b",
    "#gggggggggggggggggg#.",
    "#gfffffffffffffffff#.",
    "#gfffffffffffffffff#.",
    "#gfffffffffffffffff#.",
    "#gfffffffffffffffff#.",
    "#gfffffffffffffffff#.",
    "#gfffff########ffff#.",
    "#gfffff########ffff#.",
    "#gfffff########ffff#.",
    "#gfffff########ffff#.",
    "#gfffff########ffff#.",
    "#gfffff########ffff#.",
    "#gfffff########ffff#.",
    "#gfffff########ffff#.",
    "#gfffffffffffffffff#.",
    "#gfffffffffffffffff#.",
    "#gfffffffffffffffff#.",
    "#gfffffffffffffffff#.",
    "####################.",
    "b....................",
};

// The raised picture with the icon's 8 x 8 square as the given halves.
std::vector<std::string> raised_with(char upper, char lower) {
    std::vector<std::string> p = kRaised;
    for (int y = 6; y < 14; ++y) p[y].replace(6, 8, 8, y < 10 ? upper : lower);
    return p;
}

TEST_F(BarPicture, ToolButtonAtSize16InBothStates) {
    HICON icon = square_icon();
    ASSERT_NE(icon, 0);
    struct Case {
        bool pressed;
        const std::vector<std::string>* picture;
    } cases[] = {{false, &kRaised}, {true, &kPressed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed ? "pressed" : "raised");
        clear(kCanvas);
        paint_tool_item(icon, c.pressed);
        expect_picture(0, 0, *c.picture);
    }
    // Raised over pressed needs no erase: the state routine repaints the face.
    ASSERT_TRUE(DrawButtonRaised(0, hdc_, 0, 0));
    ASSERT_TRUE(DrawButtonIcon(0, hdc_, 2, 2, icon, COLORONCOLOR));
    expect_picture(0, 0, kRaised);
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(BarPicture, EachStretchModeShrinksTheIconItsOwnWay) {
    HICON icon = speckled_icon();
    ASSERT_NE(icon, 0);
    struct Case {
        int mode;
        char upper, lower;  // the halves of the shrunk square
    } cases[] = {
        {COLORONCOLOR, '#', 'f'},  // keeps the first pixel of each block
        {BLACKONWHITE, '#', '#'},  // dark wins
        {WHITEONBLACK, 'f', 'f'},  // light wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        clear(kCanvas);
        ASSERT_TRUE(DrawPreviewButton(0, hdc_, 0, 0, icon, c.mode));
        expect_picture(0, 0, raised_with(c.upper, c.lower));
        // A tool item takes the mode of the ButtonColor setting.
        clear(kCanvas);
        ButtonColor = (int16_t)c.mode;
        paint_tool_item(icon, false);
        expect_picture(0, 0, raised_with(c.upper, c.lower));
    }
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(BarPicture, NoIconAndAFileWithoutIconsLeaveTheBareFace) {
    for (HICON none : {HICON(0), HICON(1)}) {
        SCOPED_TRACE(none);
        clear(kCanvas);
        ASSERT_TRUE(DrawPreviewButton(0, hdc_, 0, 0, none, COLORONCOLOR));
        expect_picture(0, 0, raised_with('f', 'f'));
    }
}

TEST_F(BarPicture, AnIconWhoseMemoryDcOrBitmapCannotBeMadeLeavesTheFaceAndLeaksNothing) {
    HICON icon = square_icon();
    for (int nth : {1, 2}) {  // the memory DC, then its bitmap
        SCOPED_TRACE(nth);
        clear(kCanvas);
        ASSERT_TRUE(DrawButtonFrame(0, hdc_, 0, 0));
        ASSERT_TRUE(DrawButtonRaised(0, hdc_, 0, 0));
        int live = w16::live_count(w16::Live::kGdiObjects);
        w16::fail_nth(w16::Fault::kGdiObject, nth);
        EXPECT_TRUE(DrawButtonIcon(0, hdc_, 2, 2, icon, COLORONCOLOR));
        w16::fail_nth(w16::Fault::kGdiObject, 0);
        EXPECT_EQ(w16::live_count(w16::Live::kGdiObjects), live);
        expect_picture(0, 0, raised_with('f', 'f'));
    }
    DestroyIcon(icon);
}

TEST_F(BarPicture, IconTransparencyShowsTheFaceColour) {
    HICON icon = square_icon();
    make(32, 32, kCanvas);
    ButtonSize = 32;  // drawn as it is, unscaled
    ASSERT_TRUE(DrawButtonIcon(0, hdc_, 0, 0, icon, COLORONCOLOR));
    std::vector<std::string> want(32, std::string(32, 'f'));
    for (int y = 8; y < 24; ++y) want[y].replace(8, 16, 16, '#');
    expect_picture(0, 0, want);
    DestroyIcon(icon);
}

// ---- the information area ----------------------------------------------------

// The area over 1..8 x 1..5 of a 10 x 7 canvas: sunken, dark top and left.
const std::vector<std::string> kInfoFrame = {
    "bbbbbbbbbb",
    "bggggggg.b",
    "bgffffff.b",
    "bgffffff.b",
    "bgffffff.b",
    "bg.......b",
    "bbbbbbbbbb",
};

TEST_F(BarPicture, InformationFrameIsSunkenInsideItsRectangle) {
    make(10, 7, kCanvas);
    RECT rc{1, 1, 9, 6};
    ASSERT_TRUE(DrawInformationFrame(0, hdc_, &rc, FALSE));
    expect_picture(0, 0, kInfoFrame);
}

class InformationPicture : public BarPicture {
protected:
    static constexpr int kW = 48, kH = S + 4;
    void SetUp() override {
        BarPicture::SetUp();
        if (HasFatalFailure()) return;
        std::memset(&Font, 0, sizeof Font);
        std::strcpy(Font.lfFaceName, "System");
        ASSERT_TRUE(ParseDisplayOrder(szDefaultDisplay));
        ASSERT_TRUE(IsKindDisplayed(TI_INFO));
        make(kW + 2, kH + 2, kCanvas);
        ASSERT_TRUE(DrawInformationFrame(0, hdc_, &area_, FALSE));
    }

    // The frame as drawn, its inner rectangle all `inner` ('?': anything).
    static std::vector<std::string> frame_around(char inner) {
        std::vector<std::string> p(kH + 2, std::string(kW + 2, 'b'));
        for (int y = 1; y <= kH; ++y) {
            for (int x = 1; x <= kW; ++x) {
                bool dark = (y == 1 && x < kW) || (x == 1 && y > 1);
                bool edge = y == 1 || y == kH || x == 1 || x == kW;
                bool in = y >= 3 && y < kH - 1 && x >= 3 && x < kW - 1;
                p[y][x] = in ? inner : dark ? 'g' : edge ? '.' : 'f';
            }
        }
        return p;
    }

    // The pixels of the text colour inside the inner rectangle, and whether
    // every other pixel there is the face; the first column with text.
    int ink(bool* only_face_else, int* first_x) {
        int n = 0;
        *only_face_else = true;
        *first_x = kW;
        for (int y = 3; y < kH - 1; ++y) {
            for (int x = 3; x < kW - 1; ++x) {
                COLORREF c = px(x, y);
                if (c == kText) {
                    ++n;
                    if (x < *first_x) *first_x = x;
                } else if (c != RGB(192, 192, 192)) {
                    *only_face_else = false;
                }
            }
        }
        return n;
    }

    RECT area_{1, 1, kW + 1, kH + 1};
};

TEST_F(InformationPicture, TextIsClippedToTheInnerRectangleAndLeavesTheDcAsItWas) {
    SetBkColor(hdc_, RGB(1, 2, 3));
    SetTextColor(hdc_, RGB(4, 5, 6));
    ASSERT_TRUE(DrawInfoText(0, hdc_, &area_, 5, 0, "WWWWWWWWWWWWWWWW", FALSE));
    expect_picture(0, 0, frame_around('?'));
    bool only_face = false;
    int first_x = 0;
    EXPECT_GT(ink(&only_face, &first_x), 20);
    EXPECT_TRUE(only_face) << "the inner rectangle holds the text on the face";
    EXPECT_GE(first_x, 3 + 5) << "the text starts at its offset";
    EXPECT_EQ(GetBkColor(hdc_), RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(hdc_), RGB(4, 5, 6));
    dump_if_failed();
}

TEST_F(InformationPicture, EachPageShowsItsTextOrTheBareArea) {
    dwFreeMemory = 640u << 10;
    wFreeGdi = 75;
    wFreeUser = 80;
    struct Case {
        int16_t page;
        bool text;
    } cases[] = {{2, true}, {0, false}, {7, false}};  // the memory page; pages of nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Left-over text shows where the area is not repainted.
        ASSERT_TRUE(DrawInfoText(0, hdc_, &area_, 0, 0, "WWWWWW", FALSE));
        CurrentInfPage = c.page;
        ASSERT_TRUE(PaintInformation(0, hdc_, &area_, POINT{0, 0}, FALSE));
        bool only_face = false;
        int first_x = 0;
        int n = ink(&only_face, &first_x);
        if (c.text) {
            EXPECT_GT(n, 20);
            EXPECT_TRUE(only_face);
            EXPECT_GE(first_x, 3 + 2) << "two pixels in";
            expect_picture(0, 0, frame_around('?'));
        } else {
            expect_picture(0, 0, frame_around('f'));
            EXPECT_EQ(n, 0) << "the bare area";
        }
    }
    dump_if_failed();
}

TEST_F(InformationPicture, AnAreaNotInTheDisplayOrderIsNotDrawn) {
    ASSERT_TRUE(DrawInfoText(0, hdc_, &area_, 0, 0, "WWWWWW", FALSE));
    ASSERT_TRUE(ParseDisplayOrder("1234"));
    CurrentInfPage = 0;
    ASSERT_TRUE(PaintInformation(0, hdc_, &area_, POINT{0, 0}, FALSE));
    bool only_face = false;
    int first_x = 0;
    EXPECT_GT(ink(&only_face, &first_x), 0) << "what was there stays";
}

}  // namespace
