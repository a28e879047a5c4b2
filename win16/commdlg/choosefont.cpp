// choosefont.cpp — ChooseFont: the font dialog.
//
// The faces are the installed scalable families as fontconfig lists them
// (those with a CP932 name that fits a LOGFONT); a Japanese family gets the
// SHIFTJIS character set. Styles are the four that GDI makes of any face;
// sizes are the usual point sizes, and any whole size may be typed. The
// sample below shows the font as CreateFontIndirect will make it, in the
// chosen colour when CF_EFFECTS offers colours.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "commdlg/commdlg_internal.h"
#include "gdi/fc_match.h"
#include "kernel/cp932.h"
#include "user/dialog.h"
#include "win16/commdlg.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace w16 {

namespace {

// Runs the modal font dialog and hands the choice back through the caller's CHOOSEFONT. ChooseFont
// checks the request and keeps the state in a local FontDlg, whose address reaches the dialog with
// WM_INITDIALOG; g_dialogs then finds it for later messages. The controls hold the current choice:
// each change rebuilds a LOGFONT from them and gives the sample window a new font. OK stores the
// final LOGFONT, size and colour in the FontDlg, and ChooseFont copies them to the caller only
// after the dialog has ended with IDOK.
constexpr WORD kChxUnderline = chx1 + 1;  // chx2
constexpr int kLogPixels = 96;            // the display's LOGPIXELSY
constexpr int kSizeMinDefault = 1;
// The largest size has three digits, which matches the text limit that on_init sets on the size
// field.
constexpr int kSizeMaxDefault = 999;
constexpr const char* kSampleClass = "QvFontSample";

struct Style {
    const char* name;  // UTF-8
    int weight;
    bool italic;
};
// The order is fixed: the index is 2 for bold plus 1 for italic, as show_initial and ChooseFont
// compute it, and it is also the row in the style combo.
const Style kStyles[] = {
    {"標準", FW_NORMAL, false},
    {"斜体", FW_NORMAL, true},
    {"太字", FW_BOLD, false},
    {"太字 斜体", FW_BOLD, true},
};

const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

struct Colour {
    COLORREF rgb;
    const char* name;  // UTF-8
};
// The row in the colour combo is used directly as an index into this table, so both must keep the
// same order.
const Colour kColours[] = {
    {RGB(0, 0, 0), "黒"},          {RGB(128, 0, 0), "栗色"},      {RGB(0, 128, 0), "緑"},
    {RGB(128, 128, 0), "オリーブ"}, {RGB(0, 0, 128), "紺"},        {RGB(128, 0, 128), "紫"},
    {RGB(0, 128, 128), "青緑"},    {RGB(128, 128, 128), "灰色"},  {RGB(192, 192, 192), "銀色"},
    {RGB(255, 0, 0), "赤"},        {RGB(0, 255, 0), "黄緑"},      {RGB(255, 255, 0), "黄"},
    {RGB(0, 0, 255), "青"},        {RGB(255, 0, 255), "赤紫"},    {RGB(0, 255, 255), "水色"},
    {RGB(255, 255, 255), "白"},
};

struct Face {
    std::string name;  // CP932
    bool japanese = false;
};

// Lives on ChooseFont's stack for as long as the dialog runs. chosen, points and colour are
// results, set when OK is accepted; until then the controls hold the state.
struct FontDlg {
    CHOOSEFONT* cf = nullptr;
    std::vector<Face> faces;  // the face combo's rows, sorted
    LOGFONT chosen{};
    int points = 10;
    COLORREF colour = 0;
    int size_min = kSizeMinDefault, size_max = kSizeMaxDefault;
    // Owned here; the sample window only borrows the handle.
    HFONT sample_font = 0;
};

// Finds the state of each open dialog. on_init adds the entry and WM_DESTROY removes it, so dlg_of
// gives null outside that span.
std::map<HWND, FontDlg*> g_dialogs;

FontDlg* dlg_of(HWND hwnd) {
    auto it = g_dialogs.find(hwnd);
    return it == g_dialogs.end() ? nullptr : it->second;
}

std::vector<Face> installed_faces() {
    std::vector<Face> out;
    std::vector<std::string> japanese = fc_list_families(true);
    for (const std::string& fam : fc_list_families(false)) {
        Face f;
        // A name of LF_FACESIZE bytes or more is skipped, since lfFaceName also needs room for the
        // terminating zero.
        if (!utf8_to_cp932(fam, &f.name) || f.name.empty() || f.name.size() >= LF_FACESIZE) continue;
        // The search compares the UTF-8 names, not the converted ones, and needs the Japanese list
        // in ascending byte order.
        f.japanese = std::binary_search(japanese.begin(), japanese.end(), fam);
        out.push_back(std::move(f));
    }
    // The row selected in the face combo, itself a sorted one, is used as an index into this list,
    // so the two orders must agree.
    std::sort(out.begin(), out.end(), [](const Face& a, const Face& b) { return lstrcmpi(a.name.c_str(), b.name.c_str()) < 0; });
    return out;
}

// ---- The sample -----------------------------------------------------------------

LRESULT sample_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, control_brush(hwnd, hdc, CTLCOLOR_STATIC));
    HFONT font = (HFONT)GetWindowWord(hwnd, 0);
    COLORREF colour = MAKELONG(GetWindowWord(hwnd, 2), GetWindowWord(hwnd, 4));
    // Without a font, as when the size field is empty, the text is drawn in the device context's
    // own font.
    HGDIOBJ old = font ? SelectObject(hdc, font) : 0;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, colour);
    std::string text = commdlg_text("AaBbYyZz あア亜");
    DrawText(hdc, text.c_str(), (int)text.size(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The font must be out of the device context before update_sample deletes it.
    if (old) SelectObject(hdc, old);
    EndPaint(hwnd, &ps);
    return 0;
}

void register_sample_class() {
    WNDCLASS wc{};
    // The class outlives a single dialog, so a second ChooseFont call finds it already registered.
    if (GetClassInfo(0, kSampleClass, &wc)) return;
    wc = WNDCLASS{};
    wc.lpfnWndProc = sample_proc;
    // Three 16-bit words: the font handle, then the two halves of the COLORREF.
    wc.cbWndExtra = 6;  // the font, the colour
    wc.lpszClassName = kSampleClass;
    // The dialog is created with the caller's instance, so the class has to be visible beyond the
    // module that registers it.
    wc.style = CS_GLOBALCLASS;
    RegisterClass(&wc);
}

// ---- Reading and showing the choice ---------------------------------------------

int combo_sel(HWND hwnd, int id) { return (int)SendDlgItemMessage(hwnd, id, CB_GETCURSEL, 0, 0); }

// The size field as points; false when it holds no whole number in range.
bool read_size(HWND hwnd, const FontDlg& d, int* points, bool* is_number) {
    char buf[16] = {};
    GetDlgItemText(hwnd, cmb3, buf, sizeof buf);
    char* end = nullptr;
    long v = std::strtol(buf, &end, 10);
    while (end && *end == ' ') ++end;
    *is_number = end != buf && end && *end == '\0';
    if (!*is_number || v < d.size_min || v > d.size_max) return false;
    *points = (int)v;
    return true;
}

// The LOGFONT of what the controls show now; false when the face or size is unusable.
bool build_logfont(HWND hwnd, FontDlg* d, LOGFONT* lf, int* points) {
    // With no style selected the combo reports a negative row, which is taken as the first style.
    int face = combo_sel(hwnd, cmb1), style = std::max(0, combo_sel(hwnd, cmb2));
    bool is_number = false;
    // Fails before anything is written, so *lf and *points keep their old values.
    if (face < 0 || face >= (int)d->faces.size() || !read_size(hwnd, *d, points, &is_number)) return false;
    *lf = LOGFONT{};
    // Points to pixels, rounded to nearest; negative because it is the character height, not the
    // cell height. 10 points give (960 + 36) / 72 = 13, so lfHeight is -13.
    lf->lfHeight = (int16_t)-((*points * kLogPixels + 36) / 72);
    lf->lfWeight = (int16_t)kStyles[style].weight;
    lf->lfItalic = kStyles[style].italic ? 1 : 0;
    // Without CF_EFFECTS the check boxes are hidden but may still be set from the caller's
    // LOGFONT, so they are not read.
    if (d->cf->Flags & CF_EFFECTS) {
        lf->lfUnderline = IsDlgButtonChecked(hwnd, kChxUnderline) ? 1 : 0;
        lf->lfStrikeOut = IsDlgButtonChecked(hwnd, chx1) ? 1 : 0;
    }
    lf->lfCharSet = d->faces[(size_t)face].japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    commdlg_copy(lf->lfFaceName, LF_FACESIZE, d->faces[(size_t)face].name);
    return true;
}

void update_sample(HWND hwnd, FontDlg* d) {
    HWND sample = GetDlgItem(hwnd, stc5);
    LOGFONT lf;
    int points = 0;
    // An unusable size, common while the user is typing, gives font 0 instead of an error.
    HFONT font = build_logfont(hwnd, d, &lf, &points) ? CreateFontIndirect(&lf) : 0;
    int colour = combo_sel(hwnd, cmb4);
    COLORREF rgb = (colour >= 0 && (d->cf->Flags & CF_EFFECTS)) ? kColours[colour].rgb : RGB(0, 0, 0);
    SetWindowWord(sample, 0, font);
    SetWindowWord(sample, 2, LOWORD(rgb));
    SetWindowWord(sample, 4, HIWORD(rgb));
    // The old font is deleted only after the sample window holds the new handle, so the window
    // never keeps a deleted one.
    if (d->sample_font) DeleteObject(d->sample_font);
    d->sample_font = font;
    InvalidateRect(sample, nullptr, TRUE);
}

// Compares without regard to case. When no face matches, the selection stays as it was, which
// show_initial relies on for its fallback.
void select_face(HWND hwnd, FontDlg* d, const char* name) {
    for (size_t i = 0; i < d->faces.size(); ++i)
        if (lstrcmpi(d->faces[i].name.c_str(), name) == 0) {
            SendDlgItemMessage(hwnd, cmb1, CB_SETCURSEL, (WPARAM)i, 0);
            return;
        }
}

// The point size a LOGFONT height means on the display: a negative height is
// the character height, a positive one the cell, whose internal leading the
// font itself tells.
int points_of(const LOGFONT& lf) {
    // The inverse of the rounding in build_logfont: -13 gives (936 + 48) / 96 = 10 points again.
    if (lf.lfHeight < 0) return (-lf.lfHeight * 72 + kLogPixels / 2) / kLogPixels;
    if (lf.lfHeight == 0) return 10;
    int height = lf.lfHeight;
    HFONT font = CreateFontIndirect(&lf);
    HDC hdc = GetDC(0);
    if (font && hdc) {
        HGDIOBJ old = SelectObject(hdc, font);
        TEXTMETRIC tm{};
        // A cell 16 high with an internal leading of 3 has characters 13 high, thus 10 points. If
        // the metrics cannot be had, the whole cell height is used.
        if (GetTextMetrics(hdc, &tm)) height = tm.tmHeight - tm.tmInternalLeading;
        SelectObject(hdc, old);
    }
    if (hdc) ReleaseDC(0, hdc);
    if (font) DeleteObject(font);
    return (height * 72 + kLogPixels / 2) / kLogPixels;
}

void show_initial(HWND hwnd, FontDlg* d) {
    const CHOOSEFONT* cf = d->cf;
    int points = 10, style = 0;
    if ((cf->Flags & CF_INITTOLOGFONTSTRUCT) && cf->lpLogFont) {
        const LOGFONT& lf = *cf->lpLogFont;
        std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
        select_face(hwnd, d, face.c_str());
        points = points_of(lf);
        // Any weight from 600 up counts as bold: weight 700 with italic gives row 3. On OK the
        // weight becomes that of the table row.
        style = (lf.lfWeight >= 600 ? 2 : 0) + (lf.lfItalic ? 1 : 0);
        CheckDlgButton(hwnd, chx1, lf.lfStrikeOut ? 1 : 0);
        CheckDlgButton(hwnd, kChxUnderline, lf.lfUnderline ? 1 : 0);
    }
    if (combo_sel(hwnd, cmb1) < 0) {
        // No face asked for (or it is not installed): the first Japanese one.
        for (size_t i = 0; i < d->faces.size(); ++i)
            if (d->faces[i].japanese) {
                SendDlgItemMessage(hwnd, cmb1, CB_SETCURSEL, (WPARAM)i, 0);
                break;
            }
        // With no Japanese face either, the first row is taken; ChooseFont has already refused an
        // empty list.
        if (combo_sel(hwnd, cmb1) < 0) SendDlgItemMessage(hwnd, cmb1, CB_SETCURSEL, 0, 0);
    }
    SendDlgItemMessage(hwnd, cmb2, CB_SETCURSEL, (WPARAM)style, 0);
    // A size outside the limits is moved to the nearer one: 72 points with limits 8 to 24 shows
    // 24.
    SetDlgItemInt(hwnd, cmb3, (UINT)std::clamp(points, d->size_min, d->size_max), FALSE);
    int colour = 0;
    // A colour that is not in the table falls back to row 0, black. The mask drops the top byte of
    // the COLORREF before comparing.
    for (size_t i = 0; i < sizeof kColours / sizeof kColours[0]; ++i)
        if (kColours[i].rgb == (cf->rgbColors & 0xFFFFFF)) colour = (int)i;
    SendDlgItemMessage(hwnd, cmb4, CB_SETCURSEL, (WPARAM)colour, 0);
}

BOOL on_init(HWND hwnd, FontDlg* d) {
    // Registered first, so that notifications sent while the controls are being filled already
    // find their state.
    g_dialogs[hwnd] = d;
    for (const Face& f : d->faces) SendDlgItemMessage(hwnd, cmb1, CB_ADDSTRING, 0, MAKELP_PTR(f.name.c_str()));
    for (const Style& s : kStyles) SendDlgItemMessage(hwnd, cmb2, CB_ADDSTRING, 0, MAKELP_PTR(commdlg_text(s.name).c_str()));
    for (int size : kSizes) {
        if (size < d->size_min || size > d->size_max) continue;
        std::string row = std::to_string(size);
        SendDlgItemMessage(hwnd, cmb3, CB_ADDSTRING, 0, MAKELP_PTR(row.c_str()));
    }
    SendDlgItemMessage(hwnd, cmb3, CB_LIMITTEXT, 3, 0);
    for (const Colour& c : kColours) SendDlgItemMessage(hwnd, cmb4, CB_ADDSTRING, 0, MAKELP_PTR(commdlg_text(c.name).c_str()));
    // The colour label and combo are hidden along with the effects.
    if (!(d->cf->Flags & CF_EFFECTS))
        for (int id : {(int)grp1, (int)chx1, (int)kChxUnderline, (int)stc4, (int)cmb4}) ShowWindow(GetDlgItem(hwnd, id), SW_HIDE);
    // The rows must exist before they can be selected, and the sample reads the selections, so
    // this order matters.
    show_initial(hwnd, d);
    update_sample(hwnd, d);
    commdlg_centre(hwnd, d->cf->hwndOwner);
    return TRUE;
}

void on_ok(HWND hwnd, FontDlg* d) {
    bool is_number = false;
    int points = 0;
    if (!read_size(hwnd, *d, &points, &is_number)) {
        char text[128];
        std::string fmt = is_number ? commdlg_text("サイズは %d から %d ポイントの範囲で指定してください。")
                                    : commdlg_text("サイズには数値を指定してください。");
        // The message for non-numeric text has no %d; snprintf ignores the surplus arguments.
        snprintf(text, sizeof text, fmt.c_str(), d->size_min, d->size_max);
        MessageBox(hwnd, text, commdlg_text("フォント").c_str(), MB_OK | MB_ICONEXCLAMATION);
        HWND size = GetDlgItem(hwnd, cmb3);
        SetFocus(size);
        // Selects the whole text, from 0 to the end, so that typing replaces the bad size. The
        // dialog stays open.
        SendMessage(size, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
        return;
    }
    // Writes straight into the result; a failure, such as no face selected, leaves it unchanged
    // and the dialog open.
    if (!build_logfont(hwnd, d, &d->chosen, &d->points)) return;
    int colour = combo_sel(hwnd, cmb4);
    d->colour = colour >= 0 ? kColours[colour].rgb : 0;
    EndDialog(hwnd, IDOK);
}

BOOL on_command(HWND hwnd, FontDlg* d, int id, int code) {
    switch (id) {
    case IDOK: on_ok(hwnd, d); return TRUE;
    case IDCANCEL: EndDialog(hwnd, IDCANCEL); return TRUE;
    case cmb1: case cmb2: case cmb4:
        if (code == CBN_SELCHANGE) update_sample(hwnd, d);
        return TRUE;
    case cmb3:
        if (code == CBN_SELCHANGE) {
            // The edit field follows the list after this notification: read the row.
            char row[16] = {};
            int i = combo_sel(hwnd, cmb3);
            // Strictly less than the buffer size, to leave room for the terminating zero.
            if (i >= 0 && SendDlgItemMessage(hwnd, cmb3, CB_GETLBTEXTLEN, (WPARAM)i, 0) < (LRESULT)sizeof row) {
                SendDlgItemMessage(hwnd, cmb3, CB_GETLBTEXT, (WPARAM)i, MAKELP_PTR(row));
                SetDlgItemText(hwnd, cmb3, row);
            }
        }
        // Comes after the row has been copied into the field, because update_sample reads the size
        // from the field's text. Typing refreshes the sample as well.
        if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) update_sample(hwnd, d);
        return TRUE;
    case chx1: case kChxUnderline: update_sample(hwnd, d); return TRUE;
    }
    return FALSE;
}

BOOL font_dialog_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return on_init(hwnd, static_cast<FontDlg*>(LPTR(lParam)));
    case WM_COMMAND: {
        FontDlg* d = dlg_of(hwnd);
        // The 16-bit message layout: wParam is the control's id and the high word of lParam the
        // notification code. Commands that arrive before WM_INITDIALOG are left unhandled.
        return d ? on_command(hwnd, d, (int)wParam, (int)HIWORD(lParam)) : FALSE;
    }
    case WM_DESTROY: {
        FontDlg* d = dlg_of(hwnd);
        if (d && d->sample_font) {
            // The child windows still exist during the parent's WM_DESTROY, so the sample can be
            // made to drop the font before it is deleted.
            SetWindowWord(GetDlgItem(hwnd, stc5), 0, 0);
            DeleteObject(d->sample_font);
            d->sample_font = 0;
        }
        // The FontDlg disappears when ChooseFont returns, so no pointer to it may stay in the map.
        g_dialogs.erase(hwnd);
        return FALSE;
    }
    }
    return FALSE;
}

DialogTemplate font_template() {
    const DWORD list = CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
    TemplateBuilder b(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 13, 54, 264, 113, commdlg_text("フォント"));
    // Each label stands just before its combo, so that its mnemonic moves the focus there. Only
    // the face combo is sorted: the style and colour rows must match their tables, and sizes
    // sorted as text would put 10 before 8.
    b.add(kDlgClassStatic, stc1, SS_LEFT, 6, 3, 94, 9, commdlg_text("フォント名(&F):"))
        .add(kDlgClassComboBox, cmb1, list | CBS_SORT | WS_GROUP, 6, 13, 94, 100)
        .add(kDlgClassStatic, stc2, SS_LEFT, 108, 3, 64, 9, commdlg_text("スタイル(&Y):"))
        .add(kDlgClassComboBox, cmb2, list | WS_GROUP, 108, 13, 64, 60)
        .add(kDlgClassStatic, stc3, SS_LEFT, 179, 3, 32, 9, commdlg_text("サイズ(&S):"))
        .add(kDlgClassComboBox, cmb3, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 179, 13, 30, 100)
        .add(kDlgClassButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 214, 6, 46, 14, "OK")
        .add(kDlgClassButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 214, 23, 46, 14, commdlg_text("キャンセル"))
        .add(kDlgClassButton, grp1, BS_GROUPBOX | WS_GROUP, 6, 38, 84, 34, commdlg_text("文字飾り"))
        .add(kDlgClassButton, chx1, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 48, 76, 10, commdlg_text("取り消し線(&K)"))
        .add(kDlgClassButton, kChxUnderline, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 60, 76, 10, commdlg_text("下線(&U)"))
        .add(kDlgClassStatic, stc4, SS_LEFT | WS_GROUP, 6, 76, 40, 9, commdlg_text("色(&C):"))
        .add(kDlgClassComboBox, cmb4, list | WS_GROUP, 6, 86, 84, 100)
        .add(kDlgClassButton, grp2, BS_GROUPBOX | WS_GROUP, 98, 38, 112, 60, commdlg_text("見本"))
        .add_class(kSampleClass, stc5, 0, 104, 48, 100, 46);
    return b.get();
}

}  // namespace

}  // namespace w16

BOOL ChooseFont(CHOOSEFONT* cf) {
    using namespace w16;
    if (!cf || cf->lStructSize != sizeof(CHOOSEFONT)) { commdlg_set_error(CDERR_STRUCTSIZE); return FALSE; }
    if (cf->Flags & CF_ENABLEHOOK) { commdlg_set_error(CDERR_NOHOOK); return FALSE; }
    if (cf->Flags & (CF_ENABLETEMPLATE | CF_ENABLETEMPLATEHANDLE)) { commdlg_set_error(CDERR_NOTEMPLATE); return FALSE; }
    // The LOGFONT is required even without CF_INITTOLOGFONTSTRUCT, because the result is written
    // there.
    if (!cf->lpLogFont) { commdlg_set_error(CDERR_INITIALIZATION); return FALSE; }
    FontDlg d;
    d.cf = cf;
    if (cf->Flags & CF_LIMITSIZE) {
        if (cf->nSizeMax < cf->nSizeMin) { commdlg_set_error(CFERR_MAXLESSTHANMIN); return FALSE; }
        // The caller's limits can narrow the default range but not widen it: a minimum of 0
        // becomes 1 and a maximum of 2000 becomes 999.
        d.size_min = std::max<int>(kSizeMinDefault, cf->nSizeMin);
        d.size_max = std::min<int>(kSizeMaxDefault, cf->nSizeMax);
    }
    d.faces = installed_faces();
    if (d.faces.empty()) { commdlg_set_error(CFERR_NOFONTS); return FALSE; }
    // The template contains a control of this class, so it must be registered before the dialog is
    // created.
    register_sample_class();
    HWND dlg = dialog_create(font_template(), "COMMDLG_FONT", cf->hInstance, cf->hwndOwner,
                             font_dialog_proc, MAKELP_PTR(&d));
    if (!dlg) { commdlg_set_error(CDERR_DIALOGFAILURE); return FALSE; }
    int result = dialog_run_modal(dlg, cf->hwndOwner);
    if (result != IDOK) {
        // Cancelling returns FALSE with error 0, which lets the caller tell it from a failure.
        commdlg_set_error(result == IDCANCEL ? 0 : CDERR_DIALOGFAILURE);
        return FALSE;
    }
    *cf->lpLogFont = d.chosen;
    // In tenths of a point: 10 points are stored as 100, and the largest size, 9990, still fits 16
    // bits.
    cf->iPointSize = (int16_t)(d.points * 10);
    if (cf->Flags & CF_EFFECTS) cf->rgbColors = d.colour;
    // build_logfont takes the weight from kStyles, so it is either FW_NORMAL or FW_BOLD here.
    bool bold = d.chosen.lfWeight >= FW_BOLD;
    cf->nFontType = (UINT)(SCREEN_FONTTYPE | (bold ? BOLD_FONTTYPE : REGULAR_FONTTYPE) | (d.chosen.lfItalic ? ITALIC_FONTTYPE : 0));
    if ((cf->Flags & CF_USESTYLE) && cf->lpszStyle) {
        int style = (bold ? 2 : 0) + (d.chosen.lfItalic ? 1 : 0);
        // The caller's buffer must have room for LF_FACESIZE bytes.
        commdlg_copy(cf->lpszStyle, LF_FACESIZE, commdlg_text(kStyles[style].name));
    }
    commdlg_set_error(0);
    return TRUE;
}
