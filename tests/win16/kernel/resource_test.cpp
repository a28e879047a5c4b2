// resource_test.cpp — the program's compiled resources found through the
// KERNEL resource calls: every dialog, every text, the icons in their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "support/cp932.h"
#include "kernel/cp932.h"
#include "kernel/resource.h"
#include "resources/resource.h"
#include "user/dlgtemplate.h"
#include "win16/kernel.h"

namespace {

// Compares the program's compiled-in resources with tables written by hand, and checks the lookup
// calls and the template parser that deliver them. Dialogs go through load_dialog(), which chains
// the KERNEL calls into the parser; expected texts pass through cp932() first, because the
// resources hold CP932 bytes. Icons and malformed data are checked one level lower, on the entries
// of the resource directory. That directory is shared state: the last test swaps in its own and
// has to put the program's back, or later lookups would see the wrong one.
constexpr DWORD kWsPopup = 0x80000000, kWsVisible = 0x10000000, kWsDisabled = 0x08000000;
constexpr DWORD kWsCaption = 0x00C00000, kWsSysMenu = 0x00080000, kWsVScroll = 0x00200000;
constexpr DWORD kWsGroup = 0x00020000, kWsTabStop = 0x00010000, kWsChild = 0x40000000;
constexpr DWORD kDsModalFrame = 0x80, kDsSysModal = 0x02, kDsSetFont = 0x40;

using qvtest::cp932;

// Puts a little-endian word together byte by byte, so p may be at an odd address: 0x34, 0x12 gives
// 0x1234. There is no bounds check; the caller must know that two bytes are there.
WORD rd16(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }
// Low word first, then the high word. The cast before the shift keeps the upper half in unsigned
// arithmetic.
DWORD rd32(const BYTE* p) { return DWORD(rd16(p)) | (DWORD(rd16(p + 2)) << 16); }

// Returns false alike for a missing dialog, a failed lock and a refused template, so a failed
// assertion on it doesn't say which step went wrong.
bool load_dialog(LPCSTR name, w16::DialogTemplate* out) {
    HRSRC h = FindResource(1, name, RT_DIALOG);
    if (!h) return false;
    const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(1, h)));
    // The parser gets the resource's exact size as its limit, and a null p is never handed to it.
    return p && w16::dialog_template_parse(p, SizeofResource(1, h), out);
}

// The first match wins. The unnamed labels share 0xFFFF, so only the first of those can be reached
// this way. The result points into d.items and is valid only as long as d is alive and its items
// stay unchanged.
const w16::DialogItem* item_by_id(const w16::DialogTemplate& d, WORD id) {
    for (const w16::DialogItem& it : d.items)
        if (it.id == id) return &it;
    return nullptr;
}

// ---- Dialogs -----------------------------------------------------------------

struct DialogCase {
    // Must be a string name, not a number made into a pointer: the tests also print it in their
    // traces.
    LPCSTR name;
    // Written in the source's encoding and converted with cp932() at the comparison.
    const char* caption;
    SHORT cx, cy;
    // Compared as a whole, so an extra bit in the template fails just as a missing one does.
    DWORD style;
    std::vector<WORD> ids;  // in tab order; 0xFFFF for the unnamed labels
};

// Comes to 0x80C800C0. IDD_WARN is the one row below that adds bits to it.
const DWORD kModal = kDsModalFrame | kWsPopup | kWsCaption | kWsSysMenu | kDsSetFont;
// The id of labels that no code addresses. It may occur several times in one dialog, as in
// IDD_WARN.
const WORD N = 0xFFFF;

// A control added, removed or moved in a dialog has to be changed here too, at the same position
// in the id list.
const DialogCase kDialogs[] = {
    {IDD_ABOUT, "Quorvelについて", 170, 150, kModal, {N, 1004, 1005, 1, 1001}},
    {IDD_APLI, "アプリケーション情報の設定", 330, 170, kModal,
     {N, 1501, 1503, 1502, 1505, 1504, 1507, 1506, 1509, 1508, 1522, 1521, 1511, 1510, 1513, 1512, 1519, 1520,
      1523, 1514, 1515, 1516, 1517, 1518, 1, 2, 1524, 1525}},
    {IDD_CMDLIN, "ファイル名を指定して実行", 320, 85, kModal,
     {N, 1301, N, 1302, N, 1303, 1304, 1305, 1306, 1, 2, 1307}},
    {IDD_LAUNCH, "ランチャー設定", 165, 185, kModal,
     {N, 1701, 1702, 1703, 1704, 1705, 1706, 1707, 1708, 1, 2}},
    {IDD_PARAM, "コマンドラインの入力", 270, 70, kModal, {1401, 1402, N, 1403, 1, 2, 3}},
    {IDD_SETUP, "Quorvelの設定", 360, 180, kModal,
     {1811, 1812, N,    1802, 1803, 1804, 1805, N,    1817, 1818, N,    1823, 1824, N,    1829, 1830, 1810,
      1813, 1816, 1814, 1815, 1825, 1828, 1826, 1827, 1801, 1806, 1807, 1819, 1822, 1820, 1821, 1808, 1809,
      1, 2}},
    {IDD_TOOLBAR, "Tool Bar詳細設定", 330, 130, kModal,
     {N, 1601, N, 1602, 1603, 1604, 1605, 1606, 1607, 1608, 1609, 1, 2}},
    {IDD_WARN, "Warning !!", 210, 105, kModal | kWsVisible | kDsSysModal, {N, N, N, 1901, 1902, 1903, 1904, 1}},
};

// Checks the frame of each dialog and the sequence of its controls; the details of single controls
// are left to the kControls table.
TEST(ProgramResources, EveryDialogIsFoundAndParsesAsTheBarNeedsIt) {
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.name);
        w16::DialogTemplate d;
        // A fatal check: the values below would mean nothing without a parsed template. It ends
        // the whole test, so later dialogs are not looked at.
        ASSERT_TRUE(load_dialog(c.name, &d));
        EXPECT_EQ(d.caption, cp932(c.caption));
        EXPECT_EQ(d.cx, c.cx);
        EXPECT_EQ(d.cy, c.cy);
        EXPECT_EQ(d.style, c.style);
        EXPECT_TRUE(d.has_font);
        EXPECT_EQ(d.point_size, 10);
        EXPECT_EQ(d.face, "system");
        std::vector<WORD> ids;
        for (const w16::DialogItem& it : d.items) {
            ids.push_back(it.id);
            // Comparing with both bits, rather than testing for nonzero, catches a control that
            // has only one of them.
            EXPECT_EQ(it.style & (kWsChild | kWsVisible), kWsChild | kWsVisible);
        }
        // Comparing the vectors covers number, values and order at once, and the order is the tab
        // order.
        EXPECT_EQ(ids, c.ids);
    }
}

// One expected control. The two style fields are checked differently: low_style must match
// exactly, while ws_set names only the bits that have to be present.
struct ControlCase {
    LPCSTR dialog;
    WORD id;
    const char* class_name;
    // The lower 16 bits, whose meaning depends on the class: 0x0003 is an icon for a STATIC but an
    // automatic check box for a BUTTON.
    DWORD low_style;  // the class's own style bits
    // Other window styles may be set as well without failing. A row with 0 here therefore checks
    // none of them.
    DWORD ws_set;     // window styles that must be set
    // In dialog units, as stored in the template, not in pixels.
    SHORT x, y, cx, cy;
    const char* text;  // nullptr: not checked
};

// A control of every kind the dialogs use, with the styles their behaviour
// depends on.
const ControlCase kControls[] = {
    {IDD_ABOUT, 1004, "STATIC", 0x0001, 0, 40, 10, 90, 10, "Quorvel"},
    {IDD_ABOUT, 1005, "STATIC", 0x0002, 0, 40, 20, 90, 10, "version 0.92b"},
    {IDD_ABOUT, 1, "BUTTON", 0x0001, kWsTabStop, 114, 130, 45, 15, "OK"},
    {IDD_ABOUT, 1001, "BUTTON", 0x0000, kWsTabStop, 62, 130, 45, 15, "ﾍﾙﾌﾟ(&H)"},
    {IDD_APLI, 1501, "EDIT", 0x0080, kWsTabStop, 90, 10, 175, 12, ""},
    {IDD_APLI, 1510, "LISTBOX", 0x1011, kWsVScroll, 50, 105, 32, 60, ""},
    {IDD_APLI, 1512, "COMBOBOX", 0x0003, kWsTabStop, 145, 105, 50, 40, ""},
    {IDD_APLI, 1519, "BUTTON", 0x0003, kWsTabStop, 90, 125, 115, 10, "常にｺﾏﾝﾄﾞﾗｲﾝ入力を行う(&L)"},
    {IDD_APLI, 1514, "BUTTON", 0x0007, 0, 210, 101, 55, 60, "実行状態(&S)"},
    {IDD_APLI, 1515, "BUTTON", 0x0009, kWsGroup, 220, 113, 35, 10, "通常"},
    {IDD_APLI, 1525, "BUTTON", 0x0000, kWsTabStop, 275, 79, 50, 15, "削除(&X)"},
    {IDD_CMDLIN, 1301, "COMBOBOX", 0x0042, kWsVScroll, 100, 10, 150, 45, ""},
    {IDD_CMDLIN, 1306, "BUTTON", 0x0009, 0, 195, 60, 40, 10, "非表示"},
    {IDD_LAUNCH, 1701, "LISTBOX", 0x0011, kWsVScroll | kWsTabStop, 10, 25, 90, 90, ""},
    {IDD_LAUNCH, 1702, "BUTTON", 0x0000, 0, 110, 25, 40, 13, "↑(&U)"},
    {IDD_PARAM, 1401, "STATIC", 0x0003, 0, 10, 10, 21, 20, ""},
    {IDD_PARAM, 1402, "STATIC", 0x0000, 0, 35, 10, 130, 10, "アプリケーション名称"},
    {IDD_PARAM, 3, "BUTTON", 0x0000, 0, 210, 48, 50, 15, "中止"},
    {IDD_SETUP, 1812, "BUTTON", 0x0003, 0, 20, 15, 120, 10, "ゆっくり移動する"},
    {IDD_SETUP, 1813, "BUTTON", 0x0003, kWsDisabled, 145, 5, 140, 10, "吹き出しによる表示を行う(&B)"},
    {IDD_SETUP, 1815, "SCROLLBAR", 0x0000, kWsDisabled, 200, 27, 50, 9, ""},
    {IDD_SETUP, 1817, "STATIC", 0x0002, 0, 25, 77, 30, 10, "99桁"},
    {IDD_SETUP, 1826, "STATIC", 0x0002, 0, 160, 69, 30, 10, "99%"},
    {IDD_SETUP, 1828, "BUTTON", 0x0007, 0, 145, 57, 120, 27, "ﾘｿｰｽ残量"},
    {IDD_SETUP, 1830, "SCROLLBAR", 0x0000, 0, 65, 141, 50, 9, ""},
    {IDD_TOOLBAR, 1608, "BUTTON", 0x0000, kWsDisabled, 260, 85, 60, 15, "表示色設定(&C)"},
    {IDD_TOOLBAR, 1602, "LISTBOX", 0x0011, 0, 160, 25, 90, 100, ""},
    {IDD_WARN, 1901, "BUTTON", 0x0009, kWsGroup, 10, 55, 120, 10, "このまま何とかごまかす(&I)"},
    {IDD_WARN, 1, "BUTTON", 0x0001, kWsGroup, 150, 80, 50, 15, "OK"},
};

// Each row loads and parses its dialog anew, so the rows are independent and can stand in any
// order.
TEST(ProgramResources, ControlsHaveTheirClassStylePlaceAndText) {
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(std::string(c.dialog) + " control " + std::to_string(c.id));
        w16::DialogTemplate d;
        ASSERT_TRUE(load_dialog(c.dialog, &d));
        // The pointer refers to the local d, so both have to stay within this pass of the loop.
        const w16::DialogItem* it = item_by_id(d, c.id);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->class_name, c.class_name);
        // The mask drops the WS_ bits from 0x00010000 up, such as kWsTabStop and kWsGroup, which
        // would otherwise spoil the exact comparison.
        EXPECT_EQ(it->style & 0xFFFF, c.low_style);
        EXPECT_EQ(it->style & c.ws_set, c.ws_set);
        EXPECT_EQ(it->x, c.x);
        EXPECT_EQ(it->y, c.y);
        EXPECT_EQ(it->cx, c.cx);
        EXPECT_EQ(it->cy, c.cy);
        // A control's text can also be a resource number. In that case comparing the string below
        // would not be meaningful.
        EXPECT_FALSE(it->text_is_ordinal);
        if (c.text) {
            EXPECT_EQ(it->text, cp932(c.text));
        }
    }
}

// Picks the controls by position because the icon labels have the shared id 0xFFFF. A control
// inserted before them in the dialog changes the index.
TEST(ProgramResources, StaticIconsNameTheirIcons) {
    struct {
        LPCSTR dialog;
        size_t index;
        const char* icon;
    } cases[] = {{IDD_ABOUT, 0, IDI00_QUORVL}, {IDD_WARN, 0, IDI03_DANGER}};
    for (const auto& c : cases) {
        w16::DialogTemplate d;
        ASSERT_TRUE(load_dialog(c.dialog, &d));
        const w16::DialogItem& it = d.items.at(c.index);
        // The class is checked by its atom here, the one-byte code a template uses for the
        // predefined classes.
        EXPECT_EQ(it.class_atom, w16::kDlgClassStatic);
        EXPECT_EQ(it.style & 0xF, 0x3u);  // SS_ICON
        EXPECT_EQ(it.text, c.icon);
        // Takes the name from the template itself, not from the table, and proves that it leads to
        // an icon group.
        EXPECT_NE(FindResource(1, it.text.c_str(), RT_GROUP_ICON), 0);
    }
}

// Every truncation of a real template is refused, and nothing is read beyond
// it (the sanitizer build watches the reads).
TEST(DialogTemplate, EveryTruncatedTemplateIsRefused) {
    for (const DialogCase& c : kDialogs) {
        // Goes to the directory entry directly, since the test needs the raw bytes and their size
        // in order to cut them.
        const w16::ResourceEntry* e = w16::resource_find(c.name, RT_DIALOG);
        ASSERT_NE(e, nullptr);
        // Runs from zero bytes to one byte short of the whole. The full size is left out because
        // that template is valid.
        for (DWORD n = 0; n < e->size; ++n) {
            // The copy has exactly n bytes in its own allocation. Reading past the cut in the
            // original would still hit valid resource data and go unnoticed by the sanitizer.
            std::vector<BYTE> cut(e->data, e->data + n);
            w16::DialogTemplate d;
            EXPECT_FALSE(w16::dialog_template_parse(cut.data(), cut.size(), &d)) << c.name << " cut at " << n;
        }
    }
}

// Covers the forms of the template format that this hand-made example spells out: a menu given by
// number, a class given by name, a text given by number and creation data after a control.
TEST(DialogTemplate, ReadsOrdinalsNamedClassesAndCreationData) {
    // All fields are packed without padding, with words little-endian. The style lacks kDsSetFont,
    // so the first control follows the caption at once; with that bit set, a point size and a face
    // name would have to come between them.
    const BYTE t[] = {
        0x00, 0x00, 0x00, 0x80,  // WS_POPUP, no font
        2,                       // two controls
        1, 0, 2, 0, 100, 0, 50, 0,
        0xFF, 7, 0,              // menu number 7
        'M', 'y', 0,             // class "My"
        'C', 0,                  // caption
        // a static icon by number
        10, 0, 20, 0, 0, 0, 0, 0, 0x34, 0x12, 0x03, 0, 0, 0x50, 0x82, 0xFF, 0x05, 0x00, 0,
        // a control of a named class with two bytes of creation data
        0xFE, 0xFF, 0, 0, 8, 0, 8, 0, 9, 0, 0, 0, 0, 0x50, 'G', 'A', 'U', 'G', 'E', 0, 'x', 0, 2, 0xAA, 0xBB,
    };
    w16::DialogTemplate d;
    ASSERT_TRUE(w16::dialog_template_parse(t, sizeof t, &d));
    // The 0xFF byte announces a number instead of a string; the word after it is 7.
    EXPECT_TRUE(d.menu_is_ordinal);
    EXPECT_EQ(d.menu_ordinal, 7);
    EXPECT_EQ(d.class_name, "My");
    EXPECT_EQ(d.caption, "C");
    EXPECT_FALSE(d.has_font);
    ASSERT_EQ(d.items.size(), 2u);
    // From the bytes 0x34, 0x12, low byte first.
    EXPECT_EQ(d.items[0].id, 0x1234);
    // The template holds only the byte 0x82; the parser supplies the class name for it.
    EXPECT_EQ(d.items[0].class_name, "STATIC");
    EXPECT_TRUE(d.items[0].text_is_ordinal);
    EXPECT_EQ(d.items[0].text_ordinal, 5);
    // The coordinates are signed: the bytes 0xFE, 0xFF form 0xFFFE, which is -2.
    EXPECT_EQ(d.items[1].x, -2);
    // Atom 0 marks a class given by name.
    EXPECT_EQ(d.items[1].class_atom, 0);
    EXPECT_EQ(d.items[1].class_name, "GAUGE");
    EXPECT_EQ(d.items[1].text, "x");
    // The count byte 2 says how many bytes follow, and it isn't part of the data itself. The
    // static control before has a count of 0.
    EXPECT_EQ(d.items[1].create_data, (std::vector<BYTE>{0xAA, 0xBB}));
}

// ---- Texts -------------------------------------------------------------------

struct TextCase {
    // Some rows build the id from a base plus an offset, so those texts depend on their numbering
    // as well as on their wording.
    UINT id;
    const char* text;
};

// The line breaks and the printf conversions, such as %luk and %%, belong to the stored text.
// LoadString is expected to return them unchanged.
const TextCase kTexts[] = {
    {IDS_APPNAME, "Quorvel"},
    {IDS_NOMEMORY, "メモリ不足のため継続できません"},
    {IDS_CREATEWINDOW_FAILED, "ウィンドウの作成に失敗しました"},
    {IDS_CREATEWINDOW_CAPTION, "CreateWindow"},
    {IDS_LOGOFF_TEXT, "Win16ではサポートされていません\nQuorvel 32をご使用下さい"},
    {IDS_LOGOFF_CAPTION, "Windowsをログオフ"},
    {IDS_RELOGIN_CAPTION, "Windowsへ再ログイン"},
    {IDS_ASK_EXIT_LAUNCHER, "Quorvelを終了します"},
    {IDS_ASK_EXIT_WINDOWS, "Windowsを終了します"},
    {IDS_ASK_RESTART_WINDOWS, "Windowsを再起動します"},
    {IDS_ASK_RESTART_SYSTEM, "SYSTEMを再起動します"},
    {IDS_SYSMENU_SETUP, "Quorvelの設定(&E)"},
    {IDS_SYSMENU_LAUNCHER, "ランチャーの設定(&L)"},
    {IDS_SYSMENU_RUN, "ﾌｧｲﾙ名を指定して実行(&C)"},
    {IDS_SYSMENU_EXITWINDOWS, "Windowsの終了(&X)"},
    {IDS_SYSMENU_RESTARTWINDOWS, "Windowsの再起動(&R)"},
    {IDS_SYSMENU_REBOOT, "SYSTEMの再起動(&S)"},
    {IDS_MENU_MINIMIZE, "アイコン化(&N)"},
    {IDS_MENU_SETUP, "Quorvelの設定(&S)"},
    {IDS_MENU_LAUNCHER, "ランチャーの設定(&L)"},
    {IDS_MENU_TOOLBAR, "ツールバー詳細の設定(&T)"},
    {IDS_MENU_RUN, "ﾌｧｲﾙ名を指定して実行(&C)"},
    {IDS_MENU_EXITWINDOWS, "Windowsの終了"},
    {IDS_MENU_RESTARTWINDOWS, "Windowsの再起動"},
    {IDS_MENU_REBOOT, "SYSTEMの再起動"},
    {IDS_MENU_EXIT, "Quorvelの終了(&X)"},
    {IDS_TASKMENU_SWITCH, "ｱﾌﾟﾘｹｰｼｮﾝの切り替え(&S)"},
    {IDS_TASKMENU_CLOSE, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&E)"},
    {IDS_TASKMENU_RESTORE, "元の大きさに戻す(&O)"},
    {IDS_TASKMENU_MAXIMIZE, "ｳｨﾝﾄﾞｳの最大化(&M)"},
    {IDS_TASKMENU_MINIMIZE, "ｳｨﾝﾄﾞｳのｱｲｺﾝ化(&I)"},
    {IDS_TASKMENU_HIDE, "ｳｨﾝﾄﾞｳを隠す(&H)"},
    {IDS_TASKMENU_CASCADE, "ｳｨﾝﾄﾞｳを重ねて表示(&C)"},
    {IDS_TASKMENU_TILE, "ｳｨﾝﾄﾞｳを並べて表示(&T)"},
    {IDS_TOOL_BASE + 1, "Quorvelの終了"},
    {IDS_TOOL_BASE + 2, "Quorvelの設定"},
    {IDS_TOOL_BASE + 3, "ランチャーリストの設定"},
    {IDS_TOOL_BASE + 4, "ツールバー詳細の設定"},
    {IDS_TOOL_BASE + 5, "ﾌｧｲﾙ名を指定して実行"},
    {IDS_TOOL_BASE + 6, "Windowsの終了"},
    {IDS_TOOL_BASE + 7, "Windowsの再起動"},
    {IDS_TOOL_BASE + 8, "SYSTEMの再起動"},
    {IDS_TOOL_BASE + 9, "Windowsのログオフ"},
    {IDS_TOOL_BASE + 10, "アプリケーション"},
    {IDS_TOOL_BASE + 11, "アプリページ切替"},
    {IDS_TOOL_BASE + 12, "タスクリストの表示"},
    {IDS_TOOL_BASE + 13, "Quorvelについて"},
    {IDS_TOOL_BASE + 14, "インフォメーション"},
    {IDS_INI_CAPTION, ".iniファイルの読み込み"},
    {IDS_INI_MISSING, ".iniファイルが存在しないため標準値で起動します\n終了時に起動ディレクトリに.iniファイルが作成されます"},
    {IDS_INI_NOVERSION, ".iniファイルにVersion=の項目が存在しません\nHISTORY.TXTをお読み下さい"},
    {IDS_INI_OLDVERSION, ".iniファイルが旧形式のため動作に支障をきたす恐れがあります\nHISTORY.TXTをお読み下さい"},
    {IDS_PAGE1_TITLE, "常に表示するアプリケーション"},
    {IDS_NO_ROOM, "アプリケーションボタンを表示できるだけの領域がありません。\nボタンサイズを小さくするか、"
                  "インフォメーション表示桁数を少なくして下さい。"},
    {IDS_SEPARATOR_ROW, "----------------"},
    {IDS_INFO_MEMORY, "M:%luk G:%d%% U:%d%%"},
    {IDS_DENSITY_BASE + 1, "濃い"},
    {IDS_DENSITY_BASE + 2, "薄い"},
    {IDS_DENSITY_BASE + 3, "通常"},
    {IDS_LAUNCH_CAPTION, "アプリケーションの実行"},
    {IDS_BROWSE_PROGRAM_TITLE, "実行ファイルの参照"},
    {IDS_BROWSE_ICON_TITLE, "アイコンファイルの参照"},
    {IDS_FILTER_PROGRAM, "実行ファイル"},
    {IDS_FILTER_PROGRAM_PATTERN, "*.exe;*.com;*.bat;*.pif"},
    {IDS_FILTER_ICON, "アイコンファイル"},
    {IDS_FILTER_ICON_PATTERN, "*.exe;*.dll;*.ico"},
    {IDS_FILTER_ALL, "すべてのファイル"},
    {IDS_FILTER_ALL_PATTERN, "*.*"},
    {IDS_ENTRY_CAPTION, "アプリケーション登録情報の設定"},
    {IDS_PARAMS_IGNORED, "パラメータ部は無視されます"},
    {IDS_NOT_PROGRAM, "実行形式ファイルではないと思われますので\nパラメータ部分は無視されます"},
    {IDS_ASK_DELETE, "%s\nを削除しますか？"},
    {IDS_TOOLBAR_FULL, "これ以上登録することはできません\nセパレータを減らして下さい"},
    {IDS_CANNOT_HIDE, "このアイテムは非表示にすることができません"},
    {IDS_FMT_SECONDS, "%d 秒"},
    {IDS_FMT_COLUMNS, "%d 桁"},
    {IDS_FMT_COUNT, "%d 個"},
    {IDS_FMT_DOT, "%d dot"},
    {IDS_FMT_PERCENT, "%d %%"},
    {IDS_CTL3D_ON, "CTL3Dは次回起動時より有効となります"},
    {IDS_CTL3D_OFF, "CTL3Dは次回起動時より無効となります"},
    {IDS_VERSION_FORMAT, "version %s"},
};

// The length is checked apart from the content, because std::string(buf) stops at the first zero
// byte and would not show a wrong return value.
TEST(ProgramResources, EveryTextLoadsInCp932) {
    for (const TextCase& c : kTexts) {
        // Has to hold the longest text plus its terminator; a longer one would be cut and fail the
        // comparison.
        char buf[256];
        int n = LoadString(1, c.id, buf, sizeof buf);
        std::string want = cp932(c.text);
        EXPECT_EQ(n, int(want.size())) << "text " << c.id;
        EXPECT_EQ(std::string(buf), want) << "text " << c.id;
    }
}

// The launch messages by ShellExecute code: the codes without a text give
// the empty text, 22 to 30 share one.
TEST(ProgramResources, LaunchMessagesFollowTheReturnCode) {
    // The codes up to 31 that are not listed, for instance 1, 5 and 16 to 20, must give a length
    // of 0.
    const std::vector<UINT> with_text = {0, 2, 3, 4, 8, 10, 11, 12, 14, 15, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    char unexpected[256], buf[256];
    // The shared message is fetched into a buffer of its own first, as the loop overwrites buf on
    // each pass.
    ASSERT_GT(LoadString(1, IDS_SHELLERR_BASE + 22, unexpected, sizeof unexpected), 0);
    EXPECT_EQ(std::string(unexpected), cp932("予期せぬエラーが発生しました"));
    for (UINT code = 0; code <= 31; ++code) {
        bool has = std::find(with_text.begin(), with_text.end(), code) != with_text.end();
        int n = LoadString(1, IDS_SHELLERR_BASE + code, buf, sizeof buf);
        // Works in both directions: a missing text fails, and so does a text for a code that
        // should have none.
        EXPECT_EQ(n > 0, has) << "code " << code;
        if (code >= 22 && code <= 30) {
            EXPECT_STREQ(buf, unexpected) << "code " << code;
        }
    }
    // One specific message is compared in full, which would reveal texts that exist but are
    // shifted to a neighbouring code.
    ASSERT_GT(LoadString(1, IDS_SHELLERR_BASE + 2, buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), cp932("ファイルが見つかりませんでした"));
}

// The size passed in counts the terminator. With 8, the seven letters just fit. With 9 there is
// one byte to spare, but the next character needs two, so the result is still 7. With 10 that
// character fits and the result is 9.
TEST(LoadString, CutsBeforeACharacterThatDoesNotFitAndTerminates) {
    std::string full = cp932("Quorvelの終了(&X)");  // "Quorvel" then a double-byte character
    struct {
        // The full text has 17 bytes: seven letters, three double-byte characters and four more
        // single bytes. The last case therefore passes 18 and expects 17.
        int cb;
        int want;
    } cases[] = {{1, 0}, {8, 7}, {9, 7}, {10, 9}, {int(full.size()) + 1, int(full.size())}};
    for (const auto& c : cases) {
        char buf[64];
        // Fills the buffer with a known byte so that the check behind the limit can see a stray
        // write. The buffer must be larger than every cb used.
        std::memset(buf, 'Z', sizeof buf);
        int n = LoadString(1, IDS_MENU_EXIT, buf, c.cb);
        EXPECT_EQ(n, c.want) << "cb " << c.cb;
        EXPECT_EQ(std::string(buf), full.substr(0, size_t(c.want))) << "cb " << c.cb;
        EXPECT_EQ(buf[c.cb], 'Z') << "written beyond the buffer, cb " << c.cb;
    }
}

TEST(LoadString, AMissingTextGivesZeroAndAnEmptyBuffer) {
    // Starts out full, so that text left standing by a failed call would show.
    char buf[8] = "xxxxxxx";
    EXPECT_EQ(LoadString(1, 9999, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    // This id does have a text; the 0 comes from the size alone, and in the next call from the
    // null buffer.
    EXPECT_EQ(LoadString(1, IDS_APPNAME, buf, 0), 0);
    EXPECT_EQ(LoadString(1, IDS_APPNAME, nullptr, 8), 0);
}

// ---- Icons and the bitmap -------------------------------------------------------

const char* const kIconOrder[] = {
    IDI00_QUORVL, IDI01_APLIQ, IDI02_CAUTION, IDI03_DANGER, IDI04_SEPARA, IDI05_PAGE, IDI06_END,
    IDI07_DOS,    IDI08_WIN,   IDI09_SYS,     IDI10_LOG,    IDI11_SET,    IDI12_APP,  IDI13_TBL,
    IDI14_CMD,    IDI15_INF,   IDI16_PAG,     IDI17_TSK,    IDI18_HLPUP,  IDI19_HLPDN,
};

// An icon's index is its position in kIconOrder, so inserting one in the middle renumbers those
// after it.
TEST(ProgramResources, IconsAreNumberedInTheirFixedOrder) {
    // Fatal, because with a different count the walk by index could not match the table.
    ASSERT_EQ(w16::resource_icon_count(), int(std::size(kIconOrder)));
    for (int n = 0; n < int(std::size(kIconOrder)); ++n) {
        const w16::ResourceEntry* g = w16::resource_icon_by_index(n);
        ASSERT_NE(g, nullptr) << n;
        EXPECT_STREQ(g->name, kIconOrder[n]) << n;
        // Compares addresses: lookup by index and by name must arrive at the same directory entry,
        // not merely at equal data.
        EXPECT_EQ(g, w16::resource_find(kIconOrder[n], RT_GROUP_ICON));
    }
    // The two constants have to lead to the entries at positions 4 and 5 of the table.
    EXPECT_STREQ(w16::resource_icon_by_index(ICON_INDEX_SEPARATOR)->name, IDI04_SEPARA);
    EXPECT_STREQ(w16::resource_icon_by_index(ICON_INDEX_PAGE)->name, IDI05_PAGE);
    // One step outside at either end gives null: -1 below, and 20 above for the 20 icons.
    EXPECT_EQ(w16::resource_icon_by_index(-1), nullptr);
    EXPECT_EQ(w16::resource_icon_by_index(int(std::size(kIconOrder))), nullptr);
}

// Each icon is a 32 x 32 DIB with its XOR and AND masks, sized as its
// group directory says.
TEST(ProgramResources, IconImagesAre32By32DibsWithBothMasks) {
    // Follows each icon from its group directory to the image it refers to, and compares the sizes
    // and bit depths that both of them record.
    for (const char* name : kIconOrder) {
        SCOPED_TRACE(name);
        const w16::ResourceEntry* group = w16::resource_find(name, RT_GROUP_ICON);
        ASSERT_NE(group, nullptr);
        // A header of 6 bytes and a single entry of 14. That is why the offsets below start with 6
        // and then add the position within the entry.
        ASSERT_EQ(group->size, 6u + 14u);
        EXPECT_EQ(group->data[6], 32);  // the one image's width and height
        EXPECT_EQ(group->data[7], 32);
        const w16::ResourceEntry* image = w16::resource_group_icon_image(group, 32, 32, 24);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(rd32(group->data + 6 + 8), image->size);
        const BYTE* h = image->data;
        int bpp = rd16(h + 14);
        EXPECT_EQ(rd32(h), 40u);
        EXPECT_EQ(rd32(h + 4), 32u);
        // An icon's DIB header gives twice the real height, as the two masks are stored one above
        // the other.
        EXPECT_EQ(rd32(h + 8), 64u);  // XOR and AND images
        EXPECT_TRUE(bpp == 4 || bpp == 8 || bpp == 24) << bpp;
        EXPECT_EQ(rd16(group->data + 6 + 6), bpp);
        // Four bytes for each of the 2^bpp colours: 64 bytes at 4 bits and 1024 at 8. There is no
        // palette at 24 bits.
        DWORD palette = bpp <= 8 ? (4u << bpp) : 0;
        // Rows are padded to whole 32-bit units, so the division has to come before the
        // multiplication. At 4 bits a row is (128 + 31) / 32 * 4 = 16 bytes, and 32 rows make 512.
        // The AND mask has one bit per pixel, 4 bytes per row, 128 in all.
        DWORD xor_bytes = DWORD((32 * bpp + 31) / 32 * 4 * 32), and_bytes = 4 * 32;
        // For a 4-bit icon this is 40 + 64 + 512 + 128 = 744 bytes. An exact match rules out both
        // a missing mask and trailing bytes.
        EXPECT_EQ(image->size, 40 + palette + xor_bytes + and_bytes);
    }
}

TEST(ProgramResources, TheAboutBitmapIsAn8BitDib128By32) {
    HRSRC h = FindResource(1, IDB_HASKWIND, RT_BITMAP);
    ASSERT_NE(h, 0);
    const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(1, h)));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(rd32(p), 40u);
    EXPECT_EQ(rd32(p + 4), 128u);
    // The plain height, not doubled as in an icon, since a bitmap has no mask.
    EXPECT_EQ(rd32(p + 8), 32u);
    EXPECT_EQ(rd16(p + 14), 8);
    // Header, 256 palette entries of 4 bytes and the pixels: 40 + 1024 + 4096 = 5160. A row of 128
    // bytes is already a multiple of 4 and needs no padding.
    EXPECT_EQ(SizeofResource(1, h), 40u + 256 * 4 + 128 * 32);
}

// ---- The resource calls ------------------------------------------------------------

TEST(FindResource, NamesAreCaseInsensitiveAndNumbersTakeBothForms) {
    HRSRC upper = FindResource(1, "IDD_WARN", RT_DIALOG);
    ASSERT_NE(upper, 0);
    EXPECT_EQ(FindResource(1, "idd_Warn", RT_DIALOG), upper);
    // RT_DIALOG is the number 5, so the type may be written as "#5" just like a name.
    EXPECT_EQ(FindResource(1, "IDD_WARN", "#5"), upper);
    // The type is part of the key: the same name under another type is not found.
    EXPECT_EQ(FindResource(1, "IDD_WARN", RT_BITMAP), 0);
    // The whole name has to match; a shared beginning is not enough.
    EXPECT_EQ(FindResource(1, "IDD_WARNING", RT_DIALOG), 0);
    EXPECT_EQ(FindResource(1, nullptr, RT_DIALOG), 0);
    EXPECT_EQ(FindResource(1, "IDD_WARN", nullptr), 0);
    // Icon images are numbered from 1 in script order; "#n" is the number n.
    HRSRC first = FindResource(1, MAKEINTRESOURCE(1), RT_ICON);
    ASSERT_NE(first, 0);
    EXPECT_EQ(FindResource(1, "#1", RT_ICON), first);
    EXPECT_EQ(FindResource(1, "#1x", RT_ICON), 0);  // a name, and there is none
    // The number 0 becomes a null pointer, so this is the same as passing no name.
    EXPECT_EQ(FindResource(1, MAKEINTRESOURCE(0), RT_ICON), 0);
}

// Follows one resource through find, load, lock and free, then gives the calls handles that are
// zero, made up or of the wrong kind.
TEST(LoadResource, HandlesAreCheckedAndFreeingNeverFails) {
    HRSRC h = FindResource(1, IDD_ABOUT, RT_DIALOG);
    ASSERT_NE(h, 0);
    HGLOBAL g = LoadResource(1, h);
    ASSERT_NE(g, 0);
    // The lock returns the address of the directory's own data, not of a copy.
    EXPECT_EQ(LockResource(g), w16::resource_find(IDD_ABOUT, RT_DIALOG)->data);
    // FALSE is the success value of this call; the zero handle below gives TRUE.
    EXPECT_EQ(FreeResource(g), FALSE);
    EXPECT_EQ(LoadResource(1, 0), 0);
    EXPECT_EQ(LoadResource(1, 0x1FFF), 0);
    EXPECT_EQ(LockResource(h), nullptr);  // an HRSRC is not a loaded resource
    EXPECT_EQ(LockResource(0), nullptr);
    EXPECT_EQ(FreeResource(0), TRUE);
    EXPECT_EQ(SizeofResource(1, 0), 0u);
}

// ---- Malformed directories (another program's resources may be broken) ---------

TEST(ResourceDirectory, MalformedGroupsAndStringBlocksAreRefused) {
    // The count at offset 4 says two, which takes 6 + 2 * 14 = 34 bytes, but only 14 are there.
    const BYTE group_too_short[] = {0, 0, 1, 0, 2, 0, 32, 32, 16, 0, 1, 0, 4, 0};  // two entries promised
    // Well formed in itself with its 20 bytes, but the entry refers to image 99, which this
    // directory doesn't contain.
    const BYTE group_missing_image[] = {0, 0, 1, 0, 1, 0, 32, 32, 16, 0, 1, 0, 4, 0, 0x10, 0, 0, 0, 99, 0};
    // A string block is a run of length bytes, each followed by its text. The two zeros are the
    // empty strings 0 and 1.
    const BYTE strings_cut[] = {0, 0, 5, 'a', 'b'};  // string 2 promises 5 bytes, has 2
    // The leading numbers are the resource types: 14 is a group icon, 6 a string block. Block 1
    // holds the ids 0 to 15.
    const w16::ResourceEntry entries[] = {
        {14, nullptr, 0, "SHORT", group_too_short, sizeof group_too_short},
        {14, nullptr, 0, "MISSING", group_missing_image, sizeof group_missing_image},
        {6, nullptr, 1, nullptr, strings_cut, sizeof strings_cut},
    };
    // Positions in entries, in icon order. There are only three entries, so 7 points past the end.
    const WORD groups[] = {0, 1, 7};
    const w16::ResourceDirectory dir = {entries, 3, groups, 3};
    // Replaces the directory for all lookups until it is set again. The data is local to this test
    // and must not stay installed after it returns.
    w16::resource_use_directory(&dir);
    EXPECT_EQ(w16::resource_group_icon_image(w16::resource_find("SHORT", RT_GROUP_ICON), 32, 32, 8), nullptr);
    EXPECT_EQ(w16::resource_group_icon_image(w16::resource_find("MISSING", RT_GROUP_ICON), 32, 32, 8), nullptr);
    EXPECT_EQ(w16::resource_icon_by_index(2), nullptr);  // its index lies outside the directory
    char buf[16];
    EXPECT_EQ(LoadString(1, 2, buf, sizeof buf), 0);
    // Id 40 belongs to block 40 / 16 + 1 = 3, which doesn't exist here, so this is a missing block
    // and not a damaged one.
    EXPECT_EQ(LoadString(1, 40, buf, sizeof buf), 0);
    // Null brings the program's own directory back. The checks above are EXPECT and not ASSERT, so
    // a failure among them can't leave the test before this line.
    w16::resource_use_directory(nullptr);
    EXPECT_NE(FindResource(1, IDD_ABOUT, RT_DIALOG), 0);
}

}  // namespace
