// toolbardlg_test.cpp — the toolbar-detail dialog in the running bar: the
// rows it opens with, what each button does to the two lists and what it
// refuses, the row limit, the font with OK and Cancel, and the order and
// picture of the bar after OK.
#include "dialogs/toolbardlg.h"

#include <cstring>
#include <string>
#include <vector>

#include "../bar_fixture.h"
#include "bar_steps.h"
#include "base/barids.h"
#include "base/geometry.h"
#include "base/texts.h"
#include "harness/harness_controls.h"
#include "harness/harness_dialogs.h"
#include "resources/resource.h"
#include "settings/displayorder.h"
#include "settings/settings.h"
#include "toolbar/toolitems.h"
#include "win16/commdlg.h"

using w16::Harness;

namespace {

// The dialog's resource name; the helpers below and most steps find the window and its controls by
// it, so it has to match the template.
constexpr const char* kDlg = "IDD_TOOLBAR";
// A separator row carries TI_SEPARATOR as its item data, so S can stand among the kind numbers in
// the expected rows.
constexpr DWORD S = TI_SEPARATOR;

// The default order "1234*5*678**A**B*D*E" as row data: a digit is its own kind, A to E are 10 to
// 14, and each star is a separator. Rows count from 0, so row 4 is a separator, row 12 is kind 10,
// row 15 is kind 11 and row 19 is kind 14. Kinds 9 and 12 are absent and open in the hidden list.
const std::vector<DWORD> kDefaultShown = {1, 2, 3, 4, S, 5, S, 6, 7, 8, S, S, 10, S, S, 11, S, 13, S, 14};

// Opens the dialog as the bar's tool popup menu does, or with a click on
// the tool item.
void open_dialog(Harness& h, bool from_tool_item = false) {
    qvtest::open_from_bar(h, kDlg, IDM_TOOLBAR, TI_TOOLBAR,
                          from_tool_item ? qvtest::Way::kToolItem : qvtest::Way::kMenu);
}

// Compares item data, not the text drawn. Call it from a step while the dialog is open, since the
// list is looked up in the live window.
std::vector<DWORD> rows(int id) { return w16::list_info(kDlg, id).data; }

std::string display_text() {
    // The order takes one character per entry and its last slot is the 0 end, so a buffer of
    // DISPLAY_SLOTS also has room for the terminator.
    char sz[DISPLAY_SLOTS];
    FormatDisplayOrder(sz);
    return sz;
}

class ToolbarDialog : public BarFixture {};

TEST_F(ToolbarDialog, OpensWithTheDisplayOrderAndTheHiddenKindsAndWritesTheCheckpoint) {
    write_ini("");
    Harness h;
    // Fixes the screen size before the bar starts, because the centring checked below is worked
    // out from cxScreen and cyScreen.
    h.screen(640, 480);
    open_dialog(h, true);
    w16::dump_dialog(h, kDlg, qvtest::look_path("toolbar.png"));
    h.check([this](Harness& hh) {
        EXPECT_EQ(kDefaultShown, rows(IDC_TB_SHOWN));
        EXPECT_EQ((std::vector<DWORD>{9, 12}), rows(IDC_TB_HIDDEN));
        // Both lists open with row 0 selected. The button cases in the next test rely on this when
        // they press a button without picking a row first.
        EXPECT_EQ(0, w16::list_info(kDlg, IDC_TB_SHOWN).selected);
        EXPECT_EQ(0, w16::list_info(kDlg, IDC_TB_HIDDEN).selected);
        EXPECT_TRUE(w16::control(kDlg, IDC_TB_SHOWN).focused);
        EXPECT_FALSE(w16::control(kDlg, IDC_TB_COLOUR).enabled);
        RECT rc = hh.info(w16::find_dialog(kDlg)).rect;
        EXPECT_EQ((cxScreen - (rc.right - rc.left)) / 2, rc.left);
        EXPECT_EQ((cyScreen - (rc.bottom - rc.top)) / 2, rc.top);
        EXPECT_NE(std::string::npos, read_ini().find("Display=1234*5*678**A**B*D*E"))
            << "the settings are written when the dialog opens";
    });
    w16::click_control(h, kDlg, IDCANCEL);
    // The wait lets the dialog close before the step looks for it; Cancel must leave the order as
    // it was.
    h.wait(50).check([](Harness&) {
        EXPECT_EQ(0, w16::find_dialog(kDlg));
        EXPECT_EQ("1234*5*678**A**B*D*E", display_text());
    });
    // The calls above only queue steps; this runs them. It has to come last, while the locals that
    // the steps refer to are still alive.
    qvtest::run_and_close(h);
}

// One user action on the lists: pick a row of one list, take the selection
// away, or press a button.
struct Act {
    // For the two picks arg is a row counted from 0, for kButton it is the control id, and
    // kUnselectShown ignores it.
    enum { kPickShown, kPickHidden, kUnselectShown, kButton } what;
    int arg;
};

TEST_F(ToolbarDialog, ButtonsMoveRowsAndRefuseWhatTheBarCannotDoWithout) {
    // In the first case row 3 (kind 4) and hidden row 1 (kind 12) are picked. Show puts 12 in at
    // row 4 and selects it, the hidden list keeps {9} with row 0 selected, and OK gives
    // "1234C*5...". In the last case 12 goes in at row 1 and 9 behind it at row 2; the third press
    // finds the hidden list empty and changes nothing.
    struct Case {
        const char* name;
        std::vector<Act> acts;
        std::vector<DWORD> shown, hidden;
        // The rows selected after the acts, counted from 0; -1 means that nothing is selected, as
        // in an emptied list.
        int shown_sel, hidden_sel;
        UINT refusal;  // the message box's text id; 0 when none
        const char* display;  // the order after OK
    } cases[] = {
        {"kind 12 shown after row 3",
         {{Act::kPickShown, 3}, {Act::kPickHidden, 1}, {Act::kButton, IDC_TB_SHOW}},
         {1, 2, 3, 4, 12, S, 5, S, 6, 7, 8, S, S, 10, S, S, 11, S, 13, S, 14}, {9}, 4, 0, 0,
         "1234C*5*678**A**B*D*E"},
        {"with no shown row selected a kind goes in as row 1",
         {{Act::kUnselectShown, 0}, {Act::kButton, IDC_TB_SHOW}},
         {1, 9, 2, 3, 4, S, 5, S, 6, 7, 8, S, S, 10, S, S, 11, S, 13, S, 14}, {12}, 1, 0, 0,
         "19234*5*678**A**B*D*E"},
        {"the exit item stays", {{Act::kPickShown, 0}, {Act::kButton, IDC_TB_HIDE}},
         kDefaultShown, {9, 12}, 0, 0, IDS_CANNOT_HIDE, "1234*5*678**A**B*D*E"},
        {"the application area stays", {{Act::kPickShown, 12}, {Act::kButton, IDC_TB_HIDE}},
         kDefaultShown, {9, 12}, 12, 0, IDS_CANNOT_HIDE, "1234*5*678**A**B*D*E"},
        {"the page switch stays", {{Act::kPickShown, 15}, {Act::kButton, IDC_TB_HIDE}},
         kDefaultShown, {9, 12}, 15, 0, IDS_CANNOT_HIDE, "1234*5*678**A**B*D*E"},
        {"a hidden separator is gone", {{Act::kPickShown, 4}, {Act::kButton, IDC_TB_HIDE}},
         {1, 2, 3, 4, 5, S, 6, 7, 8, S, S, 10, S, S, 11, S, 13, S, 14}, {9, 12}, 4, 0, 0,
         "12345*678**A**B*D*E"},
        {"a hidden kind goes to its place by kind", {{Act::kPickShown, 19}, {Act::kButton, IDC_TB_HIDE}},
         {1, 2, 3, 4, S, 5, S, 6, 7, 8, S, S, 10, S, S, 11, S, 13, S}, {9, 12, 14}, 18, 2, 0,
         "1234*5*678**A**B*D*"},
        {"a separator behind row 2", {{Act::kPickShown, 2}, {Act::kButton, IDC_TB_SEPARATOR}},
         {1, 2, 3, S, 4, S, 5, S, 6, 7, 8, S, S, 10, S, S, 11, S, 13, S, 14}, {9, 12}, 3, 0, 0,
         "123*4*5*678**A**B*D*E"},
        {"a separator needs a selected row", {{Act::kUnselectShown, 0}, {Act::kButton, IDC_TB_SEPARATOR}},
         kDefaultShown, {9, 12}, -1, 0, 0, "1234*5*678**A**B*D*E"},
        {"up", {{Act::kPickShown, 1}, {Act::kButton, IDC_TB_UP}},
         {2, 1, 3, 4, S, 5, S, 6, 7, 8, S, S, 10, S, S, 11, S, 13, S, 14}, {9, 12}, 0, 0, 0,
         "2134*5*678**A**B*D*E"},
        {"up from the first row", {{Act::kPickShown, 0}, {Act::kButton, IDC_TB_UP}},
         kDefaultShown, {9, 12}, 0, 0, 0, "1234*5*678**A**B*D*E"},
        {"down", {{Act::kPickShown, 0}, {Act::kButton, IDC_TB_DOWN}},
         {2, 1, 3, 4, S, 5, S, 6, 7, 8, S, S, 10, S, S, 11, S, 13, S, 14}, {9, 12}, 1, 0, 0,
         "2134*5*678**A**B*D*E"},
        {"down from the last row", {{Act::kPickShown, 19}, {Act::kButton, IDC_TB_DOWN}},
         kDefaultShown, {9, 12}, 19, 0, 0, "1234*5*678**A**B*D*E"},
        {"the last hidden kind shown, then nothing more to show",
         {{Act::kPickHidden, 1}, {Act::kButton, IDC_TB_SHOW}, {Act::kButton, IDC_TB_SHOW},
          {Act::kButton, IDC_TB_SHOW}},
         {1, 12, 9, 2, 3, 4, S, 5, S, 6, 7, 8, S, S, 10, S, S, 11, S, 13, S, 14}, {}, 2, -1, 0,
         "1C9234*5*678**A**B*D*E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops profile data kept from the case before, so that this bar really starts from the
        // empty INI file and the default order.
        w16::profile_forget_all();
        write_ini("");
        Harness h;
        open_dialog(h);
        // The answering step fills this in later through the pointer, so it is declared outside
        // the loop over the acts and lives until run_and_close.
        w16::MessageBoxFacts seen;
        for (const Act& a : c.acts) {
            switch (a.what) {
            case Act::kPickShown: w16::pick_list_item(h, kDlg, IDC_TB_SHOWN, a.arg); break;
            case Act::kPickHidden: w16::pick_list_item(h, kDlg, IDC_TB_HIDDEN, a.arg); break;
            case Act::kUnselectShown:
                // Picking can only choose a row, so the selection is taken away by message:
                // LB_SETCURSEL with -1 clears it. The window is looked up inside the step because
                // the dialog does not exist yet when the step is queued.
                h.call([](Harness&) {
                    SendDlgItemMessage(w16::find_dialog(kDlg), IDC_TB_SHOWN, LB_SETCURSEL, (WPARAM)-1, 0);
                });
                break;
            case Act::kButton: w16::click_control(h, kDlg, a.arg); break;
            }
        }
        // A refusal's message box has to be answered before the lists are checked. It is queued
        // only when a box is expected, since otherwise there would be nothing to answer.
        if (c.refusal) w16::answer_message_box(h, IDOK, &seen);
        h.check([&](Harness&) {
            EXPECT_EQ(c.shown, rows(IDC_TB_SHOWN));
            EXPECT_EQ(c.hidden, rows(IDC_TB_HIDDEN));
            EXPECT_EQ(c.shown_sel, w16::list_info(kDlg, IDC_TB_SHOWN).selected);
            EXPECT_EQ(c.hidden_sel, w16::list_info(kDlg, IDC_TB_HIDDEN).selected);
            if (c.refusal) {
                EXPECT_STREQ(AppText(c.refusal), seen.text.c_str());
                EXPECT_STREQ("Quorvel", seen.caption.c_str());
                EXPECT_EQ((UINT)(MB_OK | MB_ICONEXCLAMATION), seen.style & (MB_TYPEMASK | MB_ICONMASK));
            }
            EXPECT_EQ("1234*5*678**A**B*D*E", display_text()) << "nothing changes before OK";
        });
        w16::click_control(h, kDlg, IDOK);
        // Only now may the new order reach the bar; the same acts left display_text() unchanged in
        // the check before OK.
        h.wait(50).check([&](Harness&) {
            EXPECT_EQ(0, w16::find_dialog(kDlg));
            EXPECT_EQ(c.display, display_text());
            // A left edge of -1 marks a kind that has no place on the bar, so this ties the
            // laid-out items to the order for every kind.
            for (WORD k = TI_EXIT; k <= TI_LASTKIND; k++)
                EXPECT_EQ(IsKindDisplayed(k), ToolItems[k].rc.left != -1) << "kind " << k << " laid out";
        });
        qvtest::run_and_close(h);
    }
}

// The limit counts rows, separators included. "1A" and 60 stars make 62 rows, one more separator
// makes 63, and after that both Separator and Show are refused.
TEST_F(ToolbarDialog, SixtyThreeRowsAreTheMost) {
    // 62 rows from the INI file (the most it can give), one more separator.
    std::string display = "1A" + std::string(60, '*');
    write_ini("[ToolBar]\r\nDisplay=" + display + "\r\n");
    Harness h;
    open_dialog(h);
    h.check([](Harness&) { EXPECT_EQ(62u, rows(IDC_TB_SHOWN).size()); });
    // Row 0 is selected from the start, so the new separator goes in behind kind 1 and not at the
    // end. That is why the final order begins "1*A".
    w16::click_control(h, kDlg, IDC_TB_SEPARATOR);
    h.check([](Harness&) { EXPECT_EQ(63u, rows(IDC_TB_SHOWN).size()); });
    // The steps run later, in the dialog's loop: what they note must outlive this loop.
    const int ids[] = {IDC_TB_SEPARATOR, IDC_TB_SHOW};
    w16::MessageBoxFacts seen_boxes[2];
    for (int i = 0; i < 2; i++) {
        w16::MessageBoxFacts& seen = seen_boxes[i];
        w16::click_control(h, kDlg, ids[i]);
        w16::answer_message_box(h, IDOK, &seen);
        // The id is copied into the step because i has moved on by the time the step runs; seen is
        // a reference into the array that outlives the loop.
        h.check([&seen, id = ids[i]](Harness&) {
            SCOPED_TRACE(id);
            EXPECT_STREQ(AppText(IDS_TOOLBAR_FULL), seen.text.c_str());
            EXPECT_STREQ("Quorvel", seen.caption.c_str());
            // The icon bits are in the mask, so this also requires that the box has no icon,
            // unlike the refusal to hide an item.
            EXPECT_EQ((UINT)MB_OK, seen.style & (MB_TYPEMASK | MB_ICONMASK));
            EXPECT_EQ(63u, rows(IDC_TB_SHOWN).size());
            // Of the 14 kinds only 1 and 10 are shown, which leaves 12 hidden; a refused Show must
            // not take one away.
            EXPECT_EQ(12u, rows(IDC_TB_HIDDEN).size());
        });
    }
    w16::click_control(h, kDlg, IDOK);
    h.wait(50).check([&](Harness&) {
        EXPECT_EQ(0, DisplayOrder[DISPLAY_SLOTS - 1]) << "the order still ends with a 0 slot";
        EXPECT_EQ("1" + std::string(1, '*') + "A" + std::string(60, '*'), display_text());
    });
    qvtest::run_and_close(h);
}

// Repeated kinds are not merged on reading or on OK. Kind 1 fills two rows, and the hidden list
// holds just the 11 kinds that occur nowhere in the order.
TEST_F(ToolbarDialog, AKindTwiceShowsAsTwoRowsAndOkKeepsBoth) {
    write_ini("[ToolBar]\r\nDisplay=1A1B\r\n");
    Harness h;
    open_dialog(h);
    h.check([](Harness&) {
        EXPECT_EQ((std::vector<DWORD>{1, 10, 1, 11}), rows(IDC_TB_SHOWN));
        EXPECT_EQ((std::vector<DWORD>{2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14}), rows(IDC_TB_HIDDEN));
    });
    w16::click_control(h, kDlg, IDOK);
    h.wait(50).check([](Harness&) { EXPECT_EQ("1A1B", display_text()); });
    qvtest::run_and_close(h);
}

// The information area's picture holds a pixel of the colour.
bool info_area_shows(Harness& h, COLORREF cr) {
    HWND bar = FindWindow("QUORVL", nullptr);
    const RECT& rc = ToolItems[TI_INFO].rc;
    // A COLORREF has red in its low byte while the harness pixel has it in the high one, so
    // RGB(255, 0, 0), 0x0000FF, is looked for as 0xFF0000.
    uint32_t rgb = (uint32_t)GetRValue(cr) << 16 | (uint32_t)GetGValue(cr) << 8 | GetBValue(cr);
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            if (h.pixel(bar, x, y) == rgb) return true;
    return false;
}

// The font dialog's OK changes Font and the text colour at once, before the toolbar dialog is
// closed. Its Cancel therefore has to put both back, and its OK just keeps them.
TEST_F(ToolbarDialog, AChosenFontGoesWithCancelAndStaysWithOk) {
    write_ini("");
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        w16::profile_forget_all();
        write_ini("");
        Harness h;
        LOGFONT lfBefore{};
        open_dialog(h);
        h.check([&](Harness& hh) {
            // Taken in a step because Font holds the loaded setting only once the bar is running.
            lfBefore = Font;
            // Without red absent at the start, finding it after OK would prove nothing.
            EXPECT_FALSE(info_area_shows(hh, RGB(255, 0, 0)));
        });
        w16::click_control(h, kDlg, IDC_TB_FONT);
        // The font dialog opens on top of the toolbar dialog; its controls can be reached only
        // once it is there.
        w16::wait_for_dialog(h, "COMMDLG_FONT");
        h.check([](Harness&) {
            EXPECT_TRUE(w16::control("COMMDLG_FONT", chx1).visible) << "with the effects";
            EXPECT_EQ(0, w16::list_info("COMMDLG_FONT", cmb4).selected) << "in the text colour, black";
        });
        w16::type_into(h, "COMMDLG_FONT", cmb3, "20");
        w16::pick_combo_item(h, "COMMDLG_FONT", cmb4, 9);  // red
        w16::click_control(h, "COMMDLG_FONT", IDOK);
        h.wait(50).check([&](Harness&) {
            EXPECT_EQ(0, w16::find_dialog("COMMDLG_FONT"));
            EXPECT_NE(lfBefore.lfHeight, Font.lfHeight) << "the chosen font is the setting at once";
            EXPECT_EQ(255, ColourSet[RGB_TEXT].red);
            EXPECT_EQ(0, ColourSet[RGB_TEXT].green);
            EXPECT_EQ(0, ColourSet[RGB_TEXT].blue);
        });
        w16::click_control(h, kDlg, ok ? IDOK : IDCANCEL);
        // The picture is checked here as well as the settings, so the bar needs time to paint.
        h.wait(600).check([&](Harness& hh) {
            EXPECT_EQ(0, w16::find_dialog(kDlg));
            if (ok) {
                // 20 * 96 / 72 is 26.67, rounded to 27; the minus sign makes it a character height
                // instead of a cell height.
                EXPECT_EQ(-27, Font.lfHeight) << "20 points at 96 dpi";
                EXPECT_TRUE(info_area_shows(hh, RGB(255, 0, 0))) << "the information area in red";
            } else {
                // Compares the whole structure, bytes behind the face name included, so Cancel
                // must restore a full copy and not just the fields that were changed.
                EXPECT_EQ(0, std::memcmp(&lfBefore, &Font, sizeof Font));
                EXPECT_EQ(0, ColourSet[RGB_TEXT].red);
                EXPECT_FALSE(info_area_shows(hh, RGB(255, 0, 0)));
            }
        });
        qvtest::run_and_close(h);
    }
}

}  // namespace
