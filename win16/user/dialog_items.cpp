// dialog_items.cpp — the calls on a dialog's controls by id: texts, numbers,
// check marks, messages, and the dialog units of a dialog.
#include <cstdio>

#include "user/dialog.h"
#include "user/dialog_internal.h"

using namespace w16;

void SetDlgItemText(HWND hwndDlg, int idControl, LPCSTR lpsz) {
    if (HWND h = GetDlgItem(hwndDlg, idControl)) SetWindowText(h, lpsz);
}

// The buffer is emptied first, so a missing control leaves an empty string as well as the result
// 0.
int GetDlgItemText(HWND hwndDlg, int idControl, LPSTR lpsz, int cbMax) {
    if (lpsz && cbMax > 0) lpsz[0] = 0;
    HWND h = GetDlgItem(hwndDlg, idControl);
    return h ? GetWindowText(h, lpsz, cbMax) : 0;
}

void SetDlgItemInt(HWND hwndDlg, int idControl, UINT uValue, BOOL fSigned) {
    char text[8];
    // The cast keeps the low 16 bits as a signed number: 65535 is written as "-1". The longest
    // signed text, "-32768", fits with its terminator.
    if (fSigned) std::snprintf(text, sizeof text, "%d", (int)(int16_t)uValue);
    else std::snprintf(text, sizeof text, "%u", (unsigned)uValue);
    SetDlgItemText(hwndDlg, idControl, text);
}

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// A decimal number with blanks around it, in 16 bits (signed or not).
bool parse_int(const char* p, bool is_signed, long* out) {
    while (blank(*p)) p++;
    bool neg = false;
    // Without is_signed a sign stays unread, so "-5" fails at the digit test below.
    if (is_signed && (*p == '-' || *p == '+')) neg = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        // Stopping inside the loop keeps a long row of digits from overflowing v.
        if (v > 65535) return false;
    }
    while (blank(*p)) p++;
    if (*p) return false;
    if (neg) v = -v;
    // The range is tested after the sign is applied, so "-32768" passes and "32768" fails as a
    // signed number.
    if (is_signed ? (v < -32768 || v > 32767) : v > 65535) return false;
    *out = v;
    return true;
}

}  // namespace

UINT GetDlgItemInt(HWND hwndDlg, int idControl, BOOL* lpfTranslated, BOOL fSigned) {
    char text[64];
    long v = 0;
    bool ok = GetDlgItem(hwndDlg, idControl) && GetDlgItemText(hwndDlg, idControl, text, sizeof text) >= 0 &&
              parse_int(text, fSigned != 0, &v);
    if (lpfTranslated) *lpfTranslated = ok ? TRUE : FALSE;
    // A negative number comes back as its 16-bit pattern, -1 as 65535. A failure gives 0 just as
    // the text "0" does; only lpfTranslated tells them apart.
    return ok ? (UINT)(WORD)v : 0;
}

void CheckDlgButton(HWND hwndDlg, int idButton, UINT uCheck) {
    SendDlgItemMessage(hwndDlg, idButton, BM_SETCHECK, uCheck, 0);
}

// Both end ids are included, and ids without a control are passed over. An idCheckButton outside
// the range leaves the whole range unchecked.
void CheckRadioButton(HWND hwndDlg, int idFirstButton, int idLastButton, int idCheckButton) {
    for (int id = idFirstButton; id <= idLastButton; id++)
        SendDlgItemMessage(hwndDlg, id, BM_SETCHECK, id == idCheckButton ? 1 : 0, 0);
}

UINT IsDlgButtonChecked(HWND hwndDlg, int idButton) {
    return (UINT)SendDlgItemMessage(hwndDlg, idButton, BM_GETCHECK, 0, 0);
}

LRESULT SendDlgItemMessage(HWND hwndDlg, int idDlgItem, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    HWND h = GetDlgItem(hwndDlg, idDlgItem);
    return h ? SendMessage(h, uMsg, wParam, lParam) : 0;
}

DWORD GetDialogBaseUnits(void) { return (DWORD)MAKELONG(8, 16); }

void MapDialogRect(HWND hwndDlg, RECT* lprc) {
    DlgState* s = dlg_state(hwndDlg);
    if (!s || !lprc) return;
    // Each edge is scaled by the dialog's own font units, not by GetDialogBaseUnits. With bx 8 and
    // by 16, (4, 8, 40, 16) becomes (8, 16, 80, 32).
    SetRect(lprc, lprc->left * s->bx / 4, lprc->top * s->by / 8, lprc->right * s->bx / 4,
            lprc->bottom * s->by / 8);
}
