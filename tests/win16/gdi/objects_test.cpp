// objects_test.cpp — DCs and objects: selection, deletion, the finite heap, failures.
#include <vector>

#include "gdi/gdi_heap.h"
#include "gdi/surface.h"
#include "support/picture.h"

namespace {

using qvtest::GdiCanvas;

TEST(GdiObjects, SelectObjectReturnsThePreviousObjectOfEachKind) {
    HDC dc = CreateCompatibleDC(0);
    ASSERT_NE(dc, 0);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    // A new DC starts with the stock black pen and white brush, so those are what the first
    // selections hand back.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    // Selecting stock objects returns the test's own pen and brush, which also frees both of them
    // for the deletes below.
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(SelectObject(dc, GetStockObject(LTGRAY_BRUSH)), brush);
    // A number that is no object handle selects nothing and returns 0.
    EXPECT_EQ(SelectObject(dc, 0x1234), 0);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteDC(dc);
}

TEST(GdiObjects, DeleteObjectRefusesStockAndSelectedObjects) {
    HDC dc = CreateCompatibleDC(0);
    HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
    HBITMAP bmp = CreateCompatibleBitmap(0, 4, 4);
    SelectObject(dc, brush);
    HGDIOBJ old_bmp = SelectObject(dc, bmp);
    // Three refusals with two reasons: the first brush is a stock object, the other two objects
    // are still selected into dc.
    EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(bmp));
    // Deselecting is all that is needed to make the same two deletes succeed. The refused attempts
    // above must not have damaged the objects.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, old_bmp);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_FALSE(DeleteObject(bmp)) << "a second delete of the same handle";
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, ABitmapIsSelectedIntoOneDcAtATime) {
    HDC a = CreateCompatibleDC(0), b = CreateCompatibleDC(0);
    HBITMAP bmp = CreateCompatibleBitmap(0, 2, 2);
    HGDIOBJ old_a = SelectObject(a, bmp);
    ASSERT_NE(old_a, 0);
    // While a holds the bitmap, b must refuse it. Once a has its old bitmap back, the same call
    // succeeds, so the refusal comes from the selection and not from the bitmap.
    EXPECT_EQ(SelectObject(b, bmp), 0);
    SelectObject(a, old_a);
    HGDIOBJ old_b = SelectObject(b, bmp);
    EXPECT_NE(old_b, 0);
    SelectObject(b, old_b);
    DeleteObject(bmp);
    DeleteDC(a);
    DeleteDC(b);
}

TEST(GdiObjects, CompatibleBitmapOfAFreshMemoryDcIsMonochrome) {
    HDC dc = CreateCompatibleDC(0);
    // A fresh memory DC holds a monochrome bitmap, and a compatible bitmap takes its format from
    // there. Passing 0 instead of a DC means the screen, which gives colour.
    HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
    HBITMAP color = CreateCompatibleBitmap(0, 8, 8);
    BITMAP bm{};
    // GetObject returns the number of bytes it filled in, so a full structure is checked before
    // its fields are read.
    ASSERT_EQ(GetObject(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    ASSERT_EQ(GetObject(color, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_GT(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidth, 8);
    DeleteObject(mono);
    DeleteObject(color);
    DeleteDC(dc);
}

TEST(GdiObjects, BitmapsBeyondTheLimitsAreRefused) {
    // A zero side, a negative side, a side that is too long although the area is small, and an
    // area that is too large: 16384 x 16384 is 268435456 pixels, or 1 GiB at 32 bits each.
    const int sizes[][2] = {{0, 5}, {-3, 5}, {20000, 1}, {16384, 16384}};
    for (const auto& s : sizes) {
        HBITMAP h = CreateBitmap(s[0], s[1], 1, 32, nullptr);
        EXPECT_EQ(h, 0) << s[0] << " x " << s[1];
        // Only reached with a handle when the check above has failed; it keeps the stray bitmap
        // from upsetting the object counts of later tests.
        if (h) DeleteObject(h);
    }
}

TEST(GdiHeap, FreeShareMovesWithObjectsAndCreationFailsCleanlyWhenFull) {
    // Both figures are taken before anything is made. Earlier tests may have left objects alive,
    // so the end is compared with these and not with 100 percent and 0.
    int start = w16::gdi_heap_free_percent();
    int live = w16::live_count(w16::Live::kGdiObjects);
    std::vector<HBRUSH> brushes;
    // Makes brushes until one comes back as 0. The cap of 100000 ends the test if creation never
    // fails, where the loop would otherwise run on.
    for (;;) {
        HBRUSH b = CreateSolidBrush(RGB(9, 9, 9));
        if (!b) break;
        brushes.push_back(b);
        ASSERT_LT(brushes.size(), 100000u) << "the heap never fills";
    }
    // The share is a whole number, so below 1 means it has dropped to 0.
    EXPECT_LT(w16::gdi_heap_free_percent(), 1);
    // Everything that makes an object fails now, without harm.
    EXPECT_EQ(CreateCompatibleDC(0), 0);
    EXPECT_EQ(CreatePen(PS_SOLID, 1, 0), 0);
    LOGFONT lf{};
    EXPECT_EQ(CreateFontIndirect(&lf), 0);
    for (HBRUSH b : brushes) EXPECT_TRUE(DeleteObject(b));
    // An exact match shows two things: every brush gave back what it took, and the DC, pen and
    // font that could not be made kept nothing of the heap.
    EXPECT_EQ(w16::gdi_heap_free_percent(), start);
    EXPECT_EQ(w16::live_count(w16::Live::kGdiObjects), live);
    // A heap that has been full has to work again. Even this single small object must show as less
    // than 100 percent free.
    HBRUSH again = CreateSolidBrush(0);
    EXPECT_NE(again, 0);
    EXPECT_LT(w16::gdi_heap_free_percent(), 100);
    DeleteObject(again);
}

TEST(GdiHeap, InjectedFailuresHitTheNthObjectOrTheNthFont) {
    // Counting starts with this call, so the first brush succeeds and the second fails. The third
    // succeeds again, because the fault strikes once and is then spent.
    w16::fail_nth(w16::Fault::kGdiObject, 2);
    HBRUSH first = CreateSolidBrush(0);
    HBRUSH second = CreateSolidBrush(0);
    HBRUSH third = CreateSolidBrush(0);
    EXPECT_NE(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_NE(third, 0);
    DeleteObject(first);
    DeleteObject(third);

    LOGFONT lf{};
    lf.lfHeight = 16;
    // With the font fault only fonts are counted: f1 is the first, the pen between them is
    // skipped, and f2 is the second and fails.
    w16::fail_nth(w16::Fault::kFont, 2);
    HFONT f1 = CreateFontIndirect(&lf);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);  // not a font: does not count
    HFONT f2 = CreateFontIndirect(&lf);
    HFONT f3 = CreateFontIndirect(&lf);
    EXPECT_NE(f1, 0);
    EXPECT_NE(pen, 0);
    EXPECT_EQ(f2, 0);
    EXPECT_NE(f3, 0);
    DeleteObject(f1);
    DeleteObject(f3);
    DeleteObject(pen);
}

TEST(GdiWindowDc, DrawsAtTheOriginInsideTheClipAndMarksTheSurfaceDirty) {
    w16::Surface s;
    w16::surface_resize(&s, 40, 30);
    // The clip is given in surface pixels, not relative to the origin (5, 8), and its right and
    // bottom edges lie outside it.
    RECT clip{10, 10, 30, 20};
    HDC dc = w16::gdi_open_window_dc(&s, 5, 8, clip);
    ASSERT_NE(dc, 0);
    // In logical coordinates; shifted by the origin it runs from -95 to 105 across and from -92 to
    // 108 down. That covers the whole clip, so the dirty rectangle must come out equal to the
    // clip.
    RECT all{-100, -100, 100, 100};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ASSERT_TRUE(s.has_dirty);
    EXPECT_EQ(s.dirty.left, 10);
    EXPECT_EQ(s.dirty.top, 10);
    EXPECT_EQ(s.dirty.right, 30);
    EXPECT_EQ(s.dirty.bottom, 20);
    // Pixels are indexed as row * 40 + column. The four checks are a pixel just above the clip,
    // its first pixel, its last pixel at (29, 19), and one just below.
    EXPECT_EQ(s.pixels[9 * 40 + 15], 0u);
    EXPECT_EQ(s.pixels[10 * 40 + 10], 0xFFFFFFu);
    EXPECT_EQ(s.pixels[19 * 40 + 29], 0xFFFFFFu);
    EXPECT_EQ(s.pixels[20 * 40 + 29], 0u);
    // Logical (0, 0) is the client origin (5, 8).
    EXPECT_EQ(GetPixel(dc, 5, 2), RGB(255, 255, 255));
    // Logical (4, 2) is surface pixel (9, 10), one column left of the clip. GetPixel reports such
    // a point as 0xFFFFFFFF, which is no colour.
    EXPECT_EQ(GetPixel(dc, 4, 2), 0xFFFFFFFFu) << "outside the clip";
    // The clip box comes back in logical coordinates: 10 - 5 = 5 and 10 - 8 = 2.
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 2);
    EXPECT_FALSE(DeleteDC(dc)) << "window DCs are released, not deleted";
    // The DC draws into s, so it is closed while s still exists.
    w16::gdi_close_window_dc(dc);
}

TEST(GdiSurface, ResizeKeepsPixelsThatStillFitAndNewOnesAreBlack) {
    w16::Surface s;
    w16::surface_resize(&s, 3, 2);
    // Numbers the pixels 1 2 3 / 4 5 6. Cutting the width to 2 must keep 1 2 / 4 5, moved to their
    // new places in the array, and the added third row is 0.
    for (size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = static_cast<uint32_t>(i + 1);
    w16::surface_mark_dirty(&s, RECT{1, 0, 3, 2});
    w16::surface_resize(&s, 2, 3);
    EXPECT_EQ(s.pixels, (std::vector<uint32_t>{1, 2, 4, 5, 0, 0}));
    EXPECT_TRUE(s.has_dirty);
    EXPECT_EQ(s.dirty.right, 2) << "the dirty part is limited to the new size";
    // With no pixels left nothing can be dirty, so the mark goes as well.
    w16::surface_resize(&s, 0, 0);
    EXPECT_FALSE(s.has_dirty);
}

TEST(GdiDc, SaveAndRestoreBringBackObjectsAndColours) {
    HDC dc = CreateCompatibleDC(0);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 0, 0));
    int level = SaveDC(dc);
    ASSERT_GT(level, 0);
    SelectObject(dc, pen);
    SetTextColor(dc, RGB(0, 0, 255));
    // 7 is none of the named stretch modes. It is taken all the same, which gives the restore
    // something to undo.
    SetStretchBltMode(dc, 7);
    // -1 means the most recently saved state. It is also the only one here, so asking for level 1
    // further down has to fail.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
    // Selecting the black pen returns the pen that was selected until now; getting the black pen
    // back proves that the restore had already put it there.
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(pen)) << "no longer selected after the restore";
    EXPECT_FALSE(RestoreDC(dc, 1));
    DeleteDC(dc);
}

TEST(GdiDc, ModesAndCapsAsTheBarReadsThem) {
    HDC dc = CreateCompatibleDC(0);
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
    // An unsupported mapping mode returns 0 and leaves the old mode in force.
    EXPECT_EQ(SetMapMode(dc, MM_LOMETRIC), 0);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    // The setters return the previous value. This one accepts any number, whereas SetBkMode
    // further down turns away 9 with a result of 0.
    EXPECT_EQ(SetStretchBltMode(dc, 42), BLACKONWHITE);
    EXPECT_EQ(GetStretchBltMode(dc), 42) << "a mode outside 1..3 is kept as given";
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, 9), 0);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_GE(GetDeviceCaps(dc, BITSPIXEL), 8);
    DeleteDC(dc);
}

TEST(GdiSysColor, WindowsDefaultsForTheColoursTheBarUses) {
    struct Case {
        int index;
        COLORREF want;
    } cases[] = {
        {COLOR_MENU, RGB(255, 255, 255)},      {COLOR_MENUTEXT, RGB(0, 0, 0)},
        {COLOR_HIGHLIGHT, RGB(0, 0, 128)},     {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
        {COLOR_BTNFACE, RGB(192, 192, 192)},   {COLOR_BTNSHADOW, RGB(128, 128, 128)},
        {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, {COLOR_WINDOW, RGB(255, 255, 255)},
        {COLOR_WINDOWTEXT, RGB(0, 0, 0)},      {COLOR_ACTIVECAPTION, RGB(0, 0, 128)},
        {-1, 0},                               {21, 0},
    };
    // The indexes -1 and 21 lie just outside the known range, which ends at COLOR_BTNHIGHLIGHT
    // with 20. They give 0, which cannot be told from black.
    for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.index), c.want) << c.index;
}

}  // namespace
