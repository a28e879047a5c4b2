// bar_picture_test.cpp — the bar's own drawing sequences, pixel by pixel.
//
// The routines below make the same GDI calls, in the same order, as the
// bar's bevel, button frame and button icon routines; the pictures are what
// the bar must look like.
#include <string>
#include <vector>

#include "gdi_fixture.h"

namespace {

using qvtest::GdiCanvas;

// Replays a bar's drawing calls on a small blue canvas and compares the pixels with pictures made
// of letters: '#' black, '.' white, 'f' light grey, 'g' dark grey, 'b' the blue left untouched. A
// button is built in order: frame, then state, then icon, each painting over part of the one
// before. The routines share the pens and brushes in c_ and put back what they deselect, so that
// TearDown can delete them. Further tests make object creation fail and check that nothing is left
// behind.
constexpr int S = 16;  // ButtonSize

// SetUp creates these and TearDown deletes them. Bar and button have separate objects even where
// the colours are equal.
struct Colours {
    HBRUSH bk_face, btn_face;
    HPEN outline, bk_hilight, bk_shadow, btn_hilight, btn_shadow;
};

class GdiBarPicture : public GdiCanvas {
protected:
    void SetUp() override {
        // 21 x 21: button_frame draws its light edge at x + S + 4, which is column 20.
        make(S + 5, S + 5, RGB(0, 0, 255));
        c_.bk_face = CreateSolidBrush(RGB(192, 192, 192));
        c_.btn_face = CreateSolidBrush(RGB(192, 192, 192));
        c_.outline = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        c_.bk_hilight = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        c_.bk_shadow = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
        c_.btn_hilight = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        c_.btn_shadow = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    }
    void TearDown() override {
        for (HGDIOBJ o : {(HGDIOBJ)c_.bk_face, (HGDIOBJ)c_.btn_face, (HGDIOBJ)c_.outline,
                          (HGDIOBJ)c_.bk_hilight, (HGDIOBJ)c_.bk_shadow, (HGDIOBJ)c_.btn_hilight,
                          (HGDIOBJ)c_.btn_shadow}) {
            // GDI will not delete a pen or brush that is still selected into a DC, so this also
            // catches a routine that failed to restore one.
            EXPECT_TRUE(DeleteObject(o));
        }
        GdiCanvas::TearDown();
    }

    // LineTo leaves out its end point but moves the position there, so each corner takes the pen
    // of the line that starts at it. At 8 x 5 the top line covers columns 0 to 6, and the dark pen
    // begins at (7, 0); the light pen takes over at (0, 4).
    void bar_background(int w, int h) {
        RECT r{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)};
        FillRect(hdc_, &r, c_.bk_face);
        HGDIOBJ old = SelectObject(hdc_, c_.bk_hilight);
        MoveTo(hdc_, 0, 0);
        LineTo(hdc_, w - 1, 0);
        SelectObject(hdc_, c_.bk_shadow);
        LineTo(hdc_, w - 1, h - 1);
        LineTo(hdc_, 0, h - 1);
        SelectObject(hdc_, c_.bk_hilight);
        LineTo(hdc_, 0, 0);
        SelectObject(hdc_, old);
    }
    void outlined_face(int x, int y) {
        HGDIOBJ op = SelectObject(hdc_, c_.outline);
        HGDIOBJ ob = SelectObject(hdc_, c_.btn_face);
        // Rectangle leaves out its right and bottom coordinates, so the box covers 20 x 20 pixels,
        // 0 to 19.
        Rectangle(hdc_, x, y, x + S + 4, y + S + 4);
        SelectObject(hdc_, ob);
        SelectObject(hdc_, op);
    }
    void button_frame(int x, int y) {
        outlined_face(x, y);
        HGDIOBJ old = SelectObject(hdc_, c_.btn_hilight);
        // The light edge runs down column 20 and back along row 20, just outside the box. It
        // starts at y + 1 and stops short of x, which leaves the top-right and bottom-left corners
        // blue.
        MoveTo(hdc_, x + S + 4, y + 1);
        LineTo(hdc_, x + S + 4, y + S + 4);
        LineTo(hdc_, x, y + S + 4);
        SelectObject(hdc_, old);
    }
    // Repaints the whole face first, which wipes out the old icon and edge. Raised and pressed
    // draw the same top and left line and differ only in its pen.
    void button_state(int x, int y, bool pressed) {
        outlined_face(x, y);
        HGDIOBJ old = SelectObject(hdc_, pressed ? c_.btn_shadow : c_.btn_hilight);
        MoveTo(hdc_, x + S + 2, y + 1);
        LineTo(hdc_, x + 1, y + 1);
        LineTo(hdc_, x + 1, y + S + 3);
        SelectObject(hdc_, old);
    }
    void button_icon(int x, int y, HICON icon, int mode) {
        HDC mem = CreateCompatibleDC(hdc_);
        // Made compatible with hdc_, not mem: a new memory DC holds a monochrome bitmap, and one
        // compatible with it would lose the colours.
        HBITMAP bmp = CreateCompatibleBitmap(hdc_, 32, 32);
        HGDIOBJ old = SelectObject(mem, bmp);
        RECT all{0, 0, 32, 32};
        // The icon's transparent pixels let this colour through, so the stretched copy blends with
        // the button.
        FillRect(mem, &all, c_.btn_face);
        DrawIcon(mem, 0, 0, icon);
        SetStretchBltMode(hdc_, mode);
        StretchBlt(hdc_, x, y, S, S, mem, 0, 0, 32, 32, SRCCOPY);
        // The bitmap must leave the DC before it can be deleted.
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
    }
    // A 32 x 32 icon: a black square over 8..23, transparent around it.
    HICON square_icon() {
        // AND 1 with XOR 0 shows the screen; AND 0 with XOR 0 is black.
        std::vector<uint8_t> and_bits(32 * 4, 0xFF), xor_bits(32 * 4, 0x00);
        // A row is 4 bytes of 8 pixels; clearing bytes 1 and 2 makes pixels 8 to 23 opaque.
        for (int y = 8; y < 24; ++y) and_bits[y * 4 + 1] = and_bits[y * 4 + 2] = 0x00;
        return CreateIcon(0, 32, 32, 1, 1, and_bits.data(), xor_bits.data());
    }
    Colours c_{};
};

TEST_F(GdiBarPicture, BarBevelIsLightTopLeftAndDarkBottomRight) {
    make(8, 5, RGB(0, 0, 255));
    bar_background(8, 5);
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

// Halving 32 to 16 brings the icon's square from 8..23 to 4..11; drawn at offset 2, it lands on
// rows and columns 6 to 13.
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

// The square sits one pixel further right and down than in the raised picture, at 7 to 14, and the
// inner edge is dark.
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

TEST_F(GdiBarPicture, ButtonAtSize16InBothStates) {
    HICON icon = square_icon();
    ASSERT_NE(icon, 0);
    struct Case {
        bool pressed;
        const std::vector<std::string>* picture;
    } cases[] = {{false, &kRaised}, {true, &kPressed}};
    // Raised comes first, so the loop ends on the pressed picture that the redraw below has to
    // cover.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed ? "pressed" : "raised");
        // The blue corners in the pictures show only if the canvas is cleared before the frame is
        // drawn.
        clear(RGB(0, 0, 255));
        button_frame(0, 0);
        button_state(0, 0, c.pressed);
        int at = c.pressed ? 3 : 2;
        button_icon(at, at, icon, COLORONCOLOR);
        expect_picture(0, 0, *c.picture);
    }
    // Raised over pressed needs no erase: the state routine repaints the face.
    button_state(0, 0, false);
    button_icon(2, 2, icon, COLORONCOLOR);
    expect_picture(0, 0, kRaised);
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(GdiBarPicture, AnIconWhoseMemoryDcCannotBeMadeLeavesTheFaceAndLeaksNothing) {
    HICON icon = square_icon();
    button_frame(0, 0);
    button_state(0, 0, false);
    // Taken with the icon already made, so what button_icon leaves behind would show as a
    // difference.
    int live = w16::live_count(w16::Live::kGdiObjects);
    // The first object button_icon asks for is the memory DC; the second, failed further down, is
    // its bitmap.
    w16::fail_nth(w16::Fault::kGdiObject, 1);
    button_icon(2, 2, icon, COLORONCOLOR);
    EXPECT_EQ(w16::live_count(w16::Live::kGdiObjects), live);
    std::vector<std::string> bare = kRaised;
    // Turns the black square, 8 rows of 8 pixels from (6, 6), back into face colour: the raised
    // button without its icon.
    for (int y = 6; y < 14; ++y) bare[y].replace(6, 8, 8, 'f');
    expect_picture(0, 0, bare);
    // Without its bitmap the memory DC still holds its 1 x 1 one: whatever
    // that shows, nothing is left behind.
    w16::fail_nth(w16::Fault::kGdiObject, 2);
    button_icon(2, 2, icon, COLORONCOLOR);
    w16::fail_nth(w16::Fault::kGdiObject, 0);
    EXPECT_EQ(w16::live_count(w16::Live::kGdiObjects), live);
    DestroyIcon(icon);
}

TEST_F(GdiBarPicture, IconTransparencyShowsTheFaceColour) {
    HICON icon = square_icon();
    // Replaces the canvas with one of the icon's own size. Nothing is stretched here, so the
    // square stays at 8 to 23.
    make(32, 32, RGB(0, 0, 255));
    RECT all{0, 0, 32, 32};
    FillRect(hdc_, &all, c_.btn_face);
    DrawIcon(hdc_, 0, 0, icon);
    std::vector<std::string> want(32, std::string(32, 'f'));
    for (int y = 8; y < 24; ++y) want[y].replace(8, 16, 16, '#');
    expect_picture(0, 0, want);
    DestroyIcon(icon);
}

}  // namespace
