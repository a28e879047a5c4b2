// choosefont_test.cpp — ChooseFont driven through its controls: the
// installed families (Japanese ones among them), style, size typed or
// picked, the effects and colour, the initial LOGFONT, Cancel, bad sizes.
#include "commdlg_fixture.h"

#include <algorithm>
#include <cstring>

#include "win16/gdi.h"

using namespace qvtest;
using w16::Harness;

namespace {

// Scripts the font dialog through a Harness and checks what ChooseFont hands back. The steps are
// queued before the call, because the dialog they wait for exists only while ChooseFont is
// running; they read or work its controls and end with OK or Cancel. The outcome is then read from
// lf and cf, which the tests share through the fixture, and h.ok() tells whether the script itself
// ran as planned. The last test queues nothing, since its call must fail without a dialog.
constexpr const char* kDlg = "COMMDLG_FONT";

// cf.lpLogFont points at the member lf, so ChooseFont writes its answer where the test reads it.
// Assigning a new LOGFONT to lf keeps that link.
class ChooseFontTest : public CommDlgTest {
protected:
    void SetUp() override {
        CommDlgTest::SetUp();
        lf = LOGFONT{};
        cf = CHOOSEFONT{};
        cf.lStructSize = sizeof cf;
        cf.lpLogFont = &lf;
        // CF_INITTOLOGFONTSTRUCT makes the dialog start from lf. Tests that want no starting font
        // assign Flags anew without it.
        cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
        cf.nFontType = SCREEN_FONTTYPE;
    }
    BOOL choose() {
        return (BOOL)run([this] { return (int)ChooseFont(&cf); });
    }
    // The row of the face list that holds this family; -1 when none.
    static int face_row(const std::string& family) {
        // Reads the list of the open dialog, so it belongs inside a scripted step. The match is
        // exact, case included.
        std::vector<std::string> faces = w16::list_info(kDlg, cmb1).items;
        auto it = std::find(faces.begin(), faces.end(), family);
        return it == faces.end() ? -1 : (int)(it - faces.begin());
    }

    LOGFONT lf{};
    CHOOSEFONT cf{};
};

TEST_F(ChooseFontTest, ChoosesFamilyStyleSizeAndEffects) {
    // Without CF_INITTOLOGFONTSTRUCT the zeroed lf is not taken as a starting font.
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS;  // nothing to start from
    w16::wait_for_dialog(h, kDlg);
    h.check([](Harness&) {
        // A failed ASSERT leaves only this lambda; the steps queued after it stay in the script.
        ASSERT_GE(face_row("IPAGothic"), 0) << "the Japanese fonts are installed here";
        EXPECT_GE(face_row("Unifont"), 0);
        EXPECT_EQ(4u, w16::list_info(kDlg, cmb2).items.size());
        EXPECT_EQ(16u, w16::list_info(kDlg, cmb4).items.size());
        EXPECT_EQ(cp932("黒"), w16::list_info(kDlg, cmb4).items[0]);
        EXPECT_TRUE(w16::control(kDlg, chx1).visible);
    });
    h.check([](Harness&) {
        // The row is known only once the list is filled: choose it as the list's keyboard would.
        HWND dlg = w16::find_dialog(kDlg), faces = GetDlgItem(dlg, cmb1);
        // CB_SETCURSEL sends no notification to the parent, so the next line sends CBN_SELCHANGE
        // by hand; without it the dialog would not learn of the new face.
        SendMessage(faces, CB_SETCURSEL, (WPARAM)face_row("IPAGothic"), 0);
        SendMessage(dlg, WM_COMMAND, cmb1, MAKELPARAM(faces, CBN_SELCHANGE));
    });
    w16::pick_combo_item(h, kDlg, cmb2, 3);  // bold italic
    w16::type_into(h, kDlg, cmb3, "14");
    w16::click_control(h, kDlg, chx1);      // strike-out
    w16::click_control(h, kDlg, chx1 + 1);  // underline
    w16::pick_combo_item(h, kDlg, cmb4, 9);  // red
    w16::dump_dialog(h, kDlg, png_path("font.png"));
    w16::click_control(h, kDlg, IDOK);
    EXPECT_TRUE(choose());
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_STREQ("IPAGothic", lf.lfFaceName);
    // 14 * 96 / 72 = 18.67, rounded to 19; the minus sign means character height, not cell height.
    EXPECT_EQ(-19, lf.lfHeight);  // 14 points at 96 dpi: 18.67 pixels
    // iPointSize counts tenths of a point.
    EXPECT_EQ(140, cf.iPointSize);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    EXPECT_EQ(1, lf.lfItalic);
    EXPECT_EQ(1, lf.lfUnderline);
    EXPECT_EQ(1, lf.lfStrikeOut);
    EXPECT_EQ(SHIFTJIS_CHARSET, lf.lfCharSet);
    EXPECT_EQ(RGB(255, 0, 0), cf.rgbColors);
    EXPECT_EQ(SCREEN_FONTTYPE | BOLD_FONTTYPE | ITALIC_FONTTYPE, cf.nFontType);
    HFONT font = CreateFontIndirect(&lf);  // what it returns, GDI makes
    EXPECT_NE(0, font);
    if (font) DeleteObject(font);
}

TEST_F(ChooseFontTest, StartsFromTheLogFontAndReturnsItUnchangedOnOk) {
    struct Case {
        int16_t height;
        int points;
    };
    // -16 is exactly 16 * 72 / 96 = 12 points. -13 is 9.75 points, shown as 10, and must still
    // come back as -13.
    for (Case c : {Case{-16, 12}, Case{-13, 10}}) {
        Harness hh;
        // The previous round's call wrote to lf, so it is filled afresh.
        lf = LOGFONT{};
        lf.lfHeight = c.height;
        lf.lfWeight = FW_NORMAL;
        lf.lfItalic = 1;
        lf.lfUnderline = 1;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        std::strcpy(lf.lfFaceName, "VL Gothic");
        cf.rgbColors = RGB(0, 0, 128);
        w16::wait_for_dialog(hh, kDlg);
        hh.check([c](Harness&) {
            w16::ListInfo faces = w16::list_info(kDlg, cmb1);
            // Checked before use as an index: a negative value cast to size_t would point far
            // outside the list.
            ASSERT_GE(faces.selected, 0);
            EXPECT_EQ("VL Gothic", faces.items[(size_t)faces.selected]);
            EXPECT_EQ(1, w16::list_info(kDlg, cmb2).selected);  // italic
            EXPECT_EQ(std::to_string(c.points), w16::control(kDlg, cmb3).text);
            EXPECT_EQ(1u, w16::control(kDlg, chx1 + 1).checked);
            EXPECT_EQ(0u, w16::control(kDlg, chx1).checked);
            EXPECT_EQ(4, w16::list_info(kDlg, cmb4).selected);  // navy
        });
        w16::click_control(hh, kDlg, IDOK);
        // choose() would run the script of h; this round's steps are in hh.
        EXPECT_TRUE(hh.run([this](HINSTANCE, HINSTANCE, LPSTR, int) { return (int)ChooseFont(&cf); }));
        EXPECT_TRUE(hh.ok()) << hh.report();
        EXPECT_STREQ("VL Gothic", lf.lfFaceName);
        EXPECT_EQ(c.height, lf.lfHeight);
        EXPECT_EQ(c.points * 10, cf.iPointSize);
        EXPECT_EQ(1, lf.lfItalic);
        EXPECT_EQ(1, lf.lfUnderline);
        EXPECT_EQ(RGB(0, 0, 128), cf.rgbColors);
    }
}

TEST_F(ChooseFontTest, WithoutEffectsTheyAreHiddenAndNotReturned) {
    cf.Flags = CF_SCREENFONTS;
    // A marker colour: with CF_EFFECTS off, it must come back as it went in.
    cf.rgbColors = RGB(1, 2, 3);
    w16::wait_for_dialog(h, kDlg);
    h.check([](Harness&) {
        for (int id : {(int)chx1, (int)chx1 + 1, (int)cmb4, (int)grp1})
            EXPECT_FALSE(w16::control(kDlg, id).visible) << id;
    });
    w16::click_control(h, kDlg, IDOK);
    EXPECT_TRUE(choose());
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(RGB(1, 2, 3), cf.rgbColors);
    EXPECT_EQ(0, lf.lfUnderline);
    EXPECT_NE('\0', lf.lfFaceName[0]);
    EXPECT_EQ(100, cf.iPointSize);  // the default size
}

TEST_F(ChooseFontTest, BadSizeIsRefusedAndCancelKeepsTheLogFont) {
    std::strcpy(lf.lfFaceName, "VL Gothic");
    lf.lfHeight = -16;
    const LOGFONT before = lf;
    // Filled in while choose() runs, so their text is read only after it.
    w16::MessageBoxFacts not_number, out_of_range;
    w16::wait_for_dialog(h, kDlg);
    w16::type_into(h, kDlg, cmb3, "ab");
    w16::click_control(h, kDlg, IDOK);
    w16::answer_message_box(h, IDOK, &not_number);
    w16::type_into(h, kDlg, cmb3, "0");
    w16::click_control(h, kDlg, IDOK);
    w16::answer_message_box(h, IDOK, &out_of_range);
    // Both refusals must have returned the user to the dialog.
    h.check([](Harness&) { EXPECT_NE(0, w16::find_dialog(kDlg)); });
    w16::click_control(h, kDlg, IDCANCEL);
    EXPECT_FALSE(choose());
    EXPECT_TRUE(h.ok()) << h.report();
    EXPECT_EQ(cp932("サイズには数値を指定してください。"), not_number.text);
    EXPECT_NE(std::string::npos, out_of_range.text.find("1"));
    // Zero tells Cancel apart from a failure, which also returns FALSE.
    EXPECT_EQ(0u, CommDlgExtendedError());
    EXPECT_EQ(0, std::memcmp(&before, &lf, sizeof lf));
}

TEST_F(ChooseFontTest, RefusesSizeLimitsTheWrongWayRound) {
    cf.Flags |= CF_LIMITSIZE;
    cf.nSizeMin = 20;
    cf.nSizeMax = 10;
    // 20 as the minimum and 10 as the maximum must be refused before a dialog opens; no script is
    // there to close one.
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ((DWORD)CFERR_MAXLESSTHANMIN, CommDlgExtendedError());
}

}  // namespace
