// fileopen.cpp — GetOpenFileName: the Windows 3.1 file-open dialog.
//
// The dialog keeps its own current directory (a parsed DOS path) while it is
// open: the file list shows the names of that directory that match the
// chosen file type, the directory list its subdirectories ("[..]" first
// below the root), the drive combo the mapped drives. The edit field takes a
// name, a path, a directory to go to or a pattern to list. On success the
// process's current drive and directory become the dialog's, as in
// Windows 3.1, unless OFN_NOCHANGEDIR.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "commdlg/commdlg_internal.h"
#include "commdlg/wildcard.h"
#include "kernel/cp932.h"
#include "kernel/dosview.h"
#include "user/dialog.h"
#include "win16/commdlg.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace w16 {

namespace {

// Runs the modal file-open dialog and writes the chosen path back into the caller's OPENFILENAME.
// GetOpenFileName checks the request, fills a FileDlg on its stack and passes its address to the
// window, where on_init registers it so that later commands can find it. Changes of directory,
// drive, filter or pattern go through fill_lists, which refills both lists. OK tries the edit text
// as a pattern, then a directory, then a file; accept_file stores the path and ends the dialog,
// and deliver copies it out only after the modal loop has returned IDOK.
struct FilterPair {
    std::string description;
    // One or more patterns separated by semicolons, such as "*.TXT;*.DOC"; dos_wildcard_match_list
    // splits them.
    std::string patterns;
};

// The state of one open dialog. It is a local of GetOpenFileName, so it outlives the window's
// modal run and is still there for deliver to read afterwards.
struct FileDlg {
    OPENFILENAME* ofn = nullptr;
    std::vector<FilterPair> filters;
    int filter = 0;            // index into filters; -1 when none
    // Empty means that the filter decides. A typed pattern wins over the filter until another
    // filter is picked.
    std::string pattern;       // what the file list shows: the filter's or a typed one
    DosPath dir;               // the dialog's current directory
    // Row i of cmb2 stands for drives[i], so the two must keep the same order. Drives count from
    // 1: 1 is A, 3 is C.
    std::vector<int> drives;   // the drive combo's rows
    std::vector<DosDirEntry> entries;  // of dir, as last listed
    // Set by accept_file just before it ends the dialog with IDOK.
    std::string result;        // the chosen full path
    std::string caption;
    bool read_only = false;    // the check box at the end
};

// Finds the state from a window handle. Entries are added on WM_INITDIALOG and removed on
// WM_DESTROY; the map does not own the FileDlg objects.
std::map<HWND, FileDlg*> g_dialogs;

FileDlg* dlg_of(HWND hwnd) {
    auto it = g_dialogs.find(hwnd);
    return it == g_dialogs.end() ? nullptr : it->second;
}

// The filter's pairs: texts end at the first empty description or pattern.
std::vector<FilterPair> read_filters(LPCSTR p) {
    std::vector<FilterPair> out;
    // Each text is stepped over with its terminator. For "Text\0*.TXT\0\0", p moves 5 bytes to the
    // pattern, then 6 to the closing empty text, which ends the loop with one pair. A null list
    // gives no pairs.
    while (p && *p) {
        FilterPair f;
        f.description = p;
        p += f.description.size() + 1;
        // A description without a pattern ends the list and is dropped.
        if (!*p) break;
        f.patterns = p;
        p += f.patterns.size() + 1;
        out.push_back(std::move(f));
    }
    return out;
}

std::string current_pattern(const FileDlg& d) {
    if (!d.pattern.empty()) return d.pattern;
    if (d.filter >= 0 && d.filter < (int)d.filters.size()) return d.filters[(size_t)d.filter].patterns;
    return "*.*";
}

// Where the last name of a path begins: after its last separator that is
// not the trail byte of a double-byte character.
size_t name_offset(const std::string& path) {
    size_t offset = 0;
    // Steps by whole characters, because a double-byte character can have the backslash value as
    // its second byte. In "C:\DIR\A.TXT" the offset goes 2, 3, 7, and 7 is where "A.TXT" begins; a
    // bare name gives 0.
    for (size_t i = 0; i < path.size(); i += cp932_char_len(path, i))
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') offset = i + 1;
    return offset;
}

std::string join(const DosPath& dir, const std::string& name) {
    std::string s = dos_format(dir);
    if (s.back() != '\\') s += '\\';
    return s + name;
}

// The entry of the listed directory with this name, in any case; null when none.
const DosDirEntry* find_entry(const std::vector<DosDirEntry>& entries, const std::string& name) {
    // The result points into entries, so it holds only while that vector is alive and unchanged.
    for (const DosDirEntry& e : entries)
        if (lstrcmpi(e.name.c_str(), name.c_str()) == 0) return &e;
    return nullptr;
}

void fill_lists(HWND hwnd, FileDlg* d) {
    dos_list_dir(dos_format(d->dir).c_str(), &d->entries);
    HWND files = GetDlgItem(hwnd, lst1), dirs = GetDlgItem(hwnd, lst2);
    SendMessage(files, LB_RESETCONTENT, 0, 0);
    SendMessage(dirs, LB_RESETCONTENT, 0, 0);
    // Must be added before the other rows: lst2 is created without LBS_SORT, so the order of
    // adding is the order shown. The root has no parent, and on_dir_open relies on this row being
    // absent there.
    if (!d->dir.names.empty()) SendMessage(dirs, LB_ADDSTRING, 0, MAKELP_PTR("[..]"));
    std::string pattern = current_pattern(*d);
    for (const DosDirEntry& e : d->entries) {
        if (e.is_dir) {
            std::string row = "[" + e.name + "]";
            SendMessage(dirs, LB_ADDSTRING, 0, MAKELP_PTR(row.c_str()));
        } else if (dos_wildcard_match_list(pattern, e.name)) {
            SendMessage(files, LB_ADDSTRING, 0, MAKELP_PTR(e.name.c_str()));
        }
    }
    SetDlgItemText(hwnd, stc1, dos_format(d->dir).c_str());
    // Keeps the combo in step when the drive changed by typing a path, and restores it after a
    // failed drive change.
    for (size_t i = 0; i < d->drives.size(); ++i)
        if (d->drives[i] == d->dir.drive) SendDlgItemMessage(hwnd, cmb2, CB_SETCURSEL, (WPARAM)i, 0);
}

// Goes to a directory; false (and nothing changes) when it cannot be listed.
bool change_dir(HWND hwnd, FileDlg* d, const DosPath& to) {
    // Tested in a separate list first, so that a failure leaves d->dir, d->entries and the list
    // boxes as they were.
    std::vector<DosDirEntry> probe;
    if (!dos_list_dir(dos_format(to).c_str(), &probe)) return false;
    d->dir = to;
    fill_lists(hwnd, d);
    return true;
}

void warn(HWND hwnd, FileDlg* d, const std::string& name, const char* utf8) {
    // name is already in CP932 and goes in as it is, on its own line; only the message is
    // converted from UTF-8.
    std::string text = name.empty() ? commdlg_text(utf8) : name + "\n" + commdlg_text(utf8);
    MessageBox(hwnd, text.c_str(), d->caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Makes a typed text absolute against the dialog's directory.
bool absolute_of(const FileDlg& d, const std::string& text, DosPath* out) {
    std::string full;
    // Three forms are told apart. With the dialog in C:\WORK, "D:X" is passed on unchanged, "\X"
    // gets the dialog's drive and becomes "C:\X", and "X" becomes "C:\WORK\X". The process's own
    // current directory plays no part in the last two.
    if (text.size() >= 2 && text[1] == ':' && !cp932_is_lead((uint8_t)text[0]))
        full = text;  // dos_parse resolves "X:NAME" against that drive's directory
    else if (text[0] == '\\' || text[0] == '/')
        full = std::string(1, (char)('A' + d.dir.drive - 1)) + ":" + text;
    else
        full = join(d.dir, text);
    return dos_parse(full.c_str(), out) && full.size() <= kDosPathMax;
}

// Ends the dialog with the chosen path, or says why it cannot; false keeps it open.
bool accept_file(HWND hwnd, FileDlg* d, const DosPath& path) {
    const OPENFILENAME* ofn = d->ofn;
    DosPath parent = path;
    // Needs at least one name in path; on_ok turns a bare root away before calling.
    std::string leaf = parent.names.back();
    parent.names.pop_back();
    std::vector<DosDirEntry> entries;
    bool dir_ok = dos_list_dir(dos_format(parent).c_str(), &entries);
    // With neither flag set, a path whose directory cannot be listed is still accepted.
    if (!dir_ok && (ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST))) {
        warn(hwnd, d, dos_format(path), "パスが存在しません。\n正しいパスを入力してください。");
        return false;
    }
    const DosDirEntry* e = dir_ok ? find_entry(entries, leaf) : nullptr;
    // The default extension is tried only when the name as typed was not found and holds no dot,
    // so an existing file "REPORT" wins over "REPORT.TXT".
    if (!e && ofn->lpstrDefExt && *ofn->lpstrDefExt && leaf.find('.') == std::string::npos) {
        std::string with_ext = leaf + "." + ofn->lpstrDefExt;
        // Without OFN_FILEMUSTEXIST the extension is added even to a new name: "REPORT" with "TXT"
        // gives "REPORT.TXT". With the flag, it is added only if that file exists; otherwise leaf
        // stays as typed, and the warning shows it so.
        if (find_entry(entries, with_ext) || !(ofn->Flags & OFN_FILEMUSTEXIST)) leaf = with_ext;
        e = find_entry(entries, leaf);
    }
    if (!e && (ofn->Flags & OFN_FILEMUSTEXIST)) {
        warn(hwnd, d, leaf, "ファイルが見つかりません。\n正しいファイル名を入力してください。");
        return false;
    }
    // deliver later makes this directory the process's current one, so it must be the chosen
    // file's parent, which may differ from the directory last listed.
    d->dir = parent;
    d->read_only = IsDlgButtonChecked(hwnd, chx1) != 0;
    // An existing file is returned in the directory's spelling, not in the case the user typed.
    d->result = join(parent, e ? e->name : leaf);
    EndDialog(hwnd, IDOK);
    return true;
}

// OK, Enter, or a double-click in the file list: act on the edit field's text.
void on_ok(HWND hwnd, FileDlg* d) {
    HWND dirs = GetDlgItem(hwnd, lst2);
    // Enter in the directory list opens the selected row instead of acting on the edit field. The
    // message takes the same route as a real double-click, through on_command to on_dir_open.
    if (GetFocus() == dirs) {
        SendMessage(hwnd, WM_COMMAND, lst2, MAKELPARAM(dirs, LBN_DBLCLK));
        return;
    }
    char buf[kDosPathMax + 2] = {};
    GetDlgItemText(hwnd, edt1, buf, sizeof buf);
    std::string text = buf;
    // Strips blanks at both ends: for "  A.TXT " a is 2 and b is 6, leaving five characters. A
    // text of blanks alone does nothing, and the dialog stays open.
    size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    if (a == std::string::npos) return;
    text = text.substr(a, b - a + 1);
    DosPath path;
    if (!absolute_of(*d, text, &path)) {
        warn(hwnd, d, text, "ファイル名が正しくありません。");
        return;
    }
    // Checked before the directory and file cases, so a text with * or ? never reaches
    // accept_file.
    if (dos_has_wildcard(text)) {
        // A pattern: list it, in its directory when it names one.
        std::string pattern = path.names.empty() ? "*.*" : path.names.back();
        if (!path.names.empty()) path.names.pop_back();
        DosPath old = d->dir;
        // Set before change_dir, because fill_lists reads it while listing the new directory.
        d->pattern = pattern;
        if (!change_dir(hwnd, d, path)) {
            d->pattern.clear();
            warn(hwnd, d, text, "パスが存在しません。\n正しいパスを入力してください。");
            return;
        }
        SetDlgItemText(hwnd, edt1, pattern.c_str());
        return;
    }
    // Tried before the file case, so naming a directory opens it and does not close the dialog.
    if (change_dir(hwnd, d, path)) {  // a directory: go there
        SetDlgItemText(hwnd, edt1, current_pattern(*d).c_str());
        return;
    }
    if (path.names.empty()) {  // a drive root that cannot be listed
        warn(hwnd, d, text, "パスが存在しません。\n正しいパスを入力してください。");
        return;
    }
    accept_file(hwnd, d, path);
}

void on_dir_open(HWND hwnd, FileDlg* d) {
    int i = (int)SendDlgItemMessage(hwnd, lst2, LB_GETCURSEL, 0, 0);
    if (i < 0) return;
    // Room for the longest name, its two brackets and the terminator. The length is asked first
    // because LB_GETTEXT takes no buffer size.
    char row[kDosNameMax + 3] = {};
    if (SendDlgItemMessage(hwnd, lst2, LB_GETTEXTLEN, (WPARAM)i, 0) >= (LRESULT)sizeof row) return;
    SendDlgItemMessage(hwnd, lst2, LB_GETTEXT, (WPARAM)i, MAKELP_PTR(row));
    std::string name(row);
    if (name.size() < 3) return;
    // Takes off the brackets that fill_lists put on: "[..]" becomes "..", "[SUB]" becomes "SUB".
    name = name.substr(1, name.size() - 2);
    DosPath to = d->dir;
    if (name == "..")
        to.names.pop_back();
    else
        to.names.push_back(name);
    // The directory may have gone since it was listed; then the dialog beeps and stays where it
    // is.
    if (!change_dir(hwnd, d, to)) MessageBeep(0);
    SetDlgItemText(hwnd, edt1, current_pattern(*d).c_str());
}

void on_file_pick(HWND hwnd, bool open) {
    int i = (int)SendDlgItemMessage(hwnd, lst1, LB_GETCURSEL, 0, 0);
    if (i < 0) return;
    char row[kDosNameMax + 1] = {};
    if (SendDlgItemMessage(hwnd, lst1, LB_GETTEXTLEN, (WPARAM)i, 0) >= (LRESULT)sizeof row) return;
    SendDlgItemMessage(hwnd, lst1, LB_GETTEXT, (WPARAM)i, MAKELP_PTR(row));
    // The edit field must hold the name before on_ok runs, since on_ok works from that text and
    // not from the list's selection.
    SetDlgItemText(hwnd, edt1, row);
    if (open) on_ok(hwnd, dlg_of(hwnd));
}

void on_filter_change(HWND hwnd, FileDlg* d) {
    int i = (int)SendDlgItemMessage(hwnd, cmb1, CB_GETCURSEL, 0, 0);
    if (i < 0) return;
    d->filter = i;
    // A typed pattern would otherwise hide the new filter, as current_pattern prefers it. It must
    // be cleared before both calls below.
    d->pattern.clear();
    SetDlgItemText(hwnd, edt1, current_pattern(*d).c_str());
    fill_lists(hwnd, d);
}

void on_drive_change(HWND hwnd, FileDlg* d) {
    int i = (int)SendDlgItemMessage(hwnd, cmb2, CB_GETCURSEL, 0, 0);
    if (i < 0 || i >= (int)d->drives.size()) return;
    int drive = d->drives[(size_t)i];
    std::string cwd = std::string(1, (char)('A' + drive - 1)) + ":" + dos_drive_cwd(drive);
    DosPath to, root;
    root.drive = drive;
    // Goes to the drive's own current directory, or to its root when that one cannot be parsed or
    // listed; root has no names, only the drive.
    if ((dos_parse(cwd.c_str(), &to) && change_dir(hwnd, d, to)) || change_dir(hwnd, d, root)) return;
    MessageBeep(0);
    fill_lists(hwnd, d);  // puts the combo back on the directory's drive
}

// The starting directory: lpstrInitialDir, the directory part of lpstrFile,
// or the process's current directory, whichever exists first.
void choose_start(FileDlg* d, std::string* name) {
    const OPENFILENAME* ofn = d->ofn;
    std::vector<DosDirEntry> probe;
    DosPath p;
    // The read is bounded by nMaxFile, so a buffer without a terminator is not overrun.
    std::string file = ofn->lpstrFile ? std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)) : "";
    size_t cut = name_offset(file);
    // A listable directory in lpstrFile wins over lpstrInitialDir. "C:\WORK\*.TXT" is cut at 8,
    // giving the directory "C:\WORK\" and the name "*.TXT". If the directory cannot be listed, the
    // whole text stays as the name.
    if (cut > 0 && dos_parse(file.substr(0, cut).c_str(), &p) && dos_list_dir(dos_format(p).c_str(), &probe)) {
        d->dir = p;
        *name = file.substr(cut);
        return;
    }
    *name = file;
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir && dos_parse(ofn->lpstrInitialDir, &p) &&
        dos_list_dir(dos_format(p).c_str(), &probe)) {
        d->dir = p;
        return;
    }
    dos_parse(".", &d->dir);
}

BOOL on_init(HWND hwnd, FileDlg* d) {
    // Registered first, so that commands sent while the controls are being set up already find
    // their state.
    g_dialogs[hwnd] = d;
    const OPENFILENAME* ofn = d->ofn;
    if (ofn->Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(hwnd, chx1), SW_HIDE);
    CheckDlgButton(hwnd, chx1, (ofn->Flags & OFN_READONLY) ? 1 : 0);
    SendDlgItemMessage(hwnd, edt1, EM_LIMITTEXT, (WPARAM)kDosPathMax, 0);
    for (const FilterPair& f : d->filters) SendDlgItemMessage(hwnd, cmb1, CB_ADDSTRING, 0, MAKELP_PTR(f.description.c_str()));
    if (d->filter >= 0) SendDlgItemMessage(hwnd, cmb1, CB_SETCURSEL, (WPARAM)d->filter, 0);
    for (int drive : d->drives) {
        char row[3] = {(char)('a' + drive - 1), ':', 0};
        SendDlgItemMessage(hwnd, cmb2, CB_ADDSTRING, 0, MAKELP_PTR(row));
    }
    std::string name;
    choose_start(d, &name);
    fill_lists(hwnd, d);
    // A pattern passed in lpstrFile acts like a typed one and overrides the filter, so the lists
    // are filled again with it.
    if (!name.empty() && dos_has_wildcard(name)) {
        d->pattern = name;
        fill_lists(hwnd, d);
    }
    SetDlgItemText(hwnd, edt1, name.empty() ? current_pattern(*d).c_str() : name.c_str());
    commdlg_centre(hwnd, ofn->hwndOwner);
    SetFocus(GetDlgItem(hwnd, edt1));
    // Selects the whole text, from 0 to 0xFFFF, so that the first key typed replaces it.
    SendDlgItemMessage(hwnd, edt1, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    return FALSE;  // the focus is set
}

// Known controls answer TRUE even for notifications that are ignored here; other ids answer FALSE.
BOOL on_command(HWND hwnd, FileDlg* d, int id, int code) {
    switch (id) {
    case IDOK: on_ok(hwnd, d); return TRUE;
    case IDCANCEL: EndDialog(hwnd, IDCANCEL); return TRUE;
    case lst1:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) on_file_pick(hwnd, code == LBN_DBLCLK);
        return TRUE;
    case lst2:
        if (code == LBN_DBLCLK) on_dir_open(hwnd, d);
        return TRUE;
    case cmb1:
        if (code == CBN_SELCHANGE) on_filter_change(hwnd, d);
        return TRUE;
    case cmb2:
        if (code == CBN_SELCHANGE) on_drive_change(hwnd, d);
        return TRUE;
    }
    return FALSE;
}

BOOL file_dialog_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return on_init(hwnd, static_cast<FileDlg*>(LPTR(lParam)));
    case WM_COMMAND: {
        // No state is found before WM_INITDIALOG or after WM_DESTROY; such commands are left
        // unhandled.
        FileDlg* d = dlg_of(hwnd);
        return d ? on_command(hwnd, d, (int)wParam, (int)HIWORD(lParam)) : FALSE;
    }
    case WM_DESTROY: g_dialogs.erase(hwnd); return FALSE;
    }
    return FALSE;
}

DialogTemplate file_template(const std::string& caption) {
    // Shared by both list boxes, but the directory list takes LBS_SORT off so that "[..]" keeps
    // its place at the top.
    const DWORD list = LBS_SORT | LBS_NOTIFY | LBS_HASSTRINGS | LBS_DISABLENOSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    const DWORD drop = CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
    // Each label is added just before its control, so that its & key moves the focus there.
    TemplateBuilder b(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 36, 24, 272, 134, caption);
    b.add(kDlgClassStatic, stc3, SS_LEFT, 6, 6, 90, 9, commdlg_text("ファイル名(&N):"))
        .add(kDlgClassEdit, edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 6, 16, 90, 12)
        .add(kDlgClassListBox, lst1, list, 6, 32, 90, 68)
        .add(kDlgClassStatic, 0xFFFF, SS_LEFT | WS_GROUP, 110, 6, 92, 9, commdlg_text("ディレクトリ(&D):"))
        .add(kDlgClassStatic, stc1, SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9)
        .add(kDlgClassListBox, lst2, list & ~(DWORD)LBS_SORT, 110, 32, 92, 68)
        .add(kDlgClassStatic, stc2, SS_LEFT | WS_GROUP, 6, 104, 90, 9, commdlg_text("ファイルの種類(&T):"))
        .add(kDlgClassComboBox, cmb1, drop, 6, 114, 90, 40)
        .add(kDlgClassStatic, stc4, SS_LEFT | WS_GROUP, 110, 104, 92, 9, commdlg_text("ドライブ(&V):"))
        .add(kDlgClassComboBox, cmb2, drop, 110, 114, 92, 68)
        .add(kDlgClassButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 208, 6, 50, 14, "OK")
        .add(kDlgClassButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 208, 24, 50, 14, commdlg_text("キャンセル"))
        .add(kDlgClassButton, chx1, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 208, 46, 62, 12, commdlg_text("読み取り専用(&R)"));
    return b.get();
}

// Hands the result to the caller: FALSE with FNERR_BUFFERTOOSMALL when it does not fit.
BOOL deliver(OPENFILENAME* ofn, const FileDlg& d, HWND owner) {
    const std::string& path = d.result;
    // The terminator counts too: "C:\A.TXT" has 8 bytes and needs nMaxFile of 9 or more.
    if (path.size() + 1 > ofn->nMaxFile) {
        // The needed size goes into the first two bytes of the buffer, low byte first, so a caller
        // can retry with a larger one. A one-byte buffer cannot hold it and is left alone.
        if (ofn->nMaxFile >= 2) {
            WORD need = (WORD)(path.size() + 1);
            ofn->lpstrFile[0] = (char)LOBYTE(need);
            ofn->lpstrFile[1] = (char)HIBYTE(need);
        }
        commdlg_set_error(FNERR_BUFFERTOOSMALL);
        return FALSE;
    }
    memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    size_t offset = name_offset(path);
    ofn->nFileOffset = (UINT)offset;
    // A plain byte search works here, since '.' is below the range of CP932 second bytes. A dot
    // before offset belongs to a directory and counts as no extension; in "C:\DIR\A.TXT" offset is
    // 7 and the extension starts at 9.
    size_t dot = path.find_last_of('.');
    ofn->nFileExtension = (dot != std::string::npos && dot >= offset) ? (UINT)(dot + 1) : 0;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle)
        commdlg_copy(ofn->lpstrFileTitle, ofn->nMaxFileTitle, path.substr(offset));
    // The caller counts filters from 1, the dialog from 0.
    if (d.filter >= 0) ofn->nFilterIndex = (DWORD)(d.filter + 1);
    if (!(ofn->Flags & OFN_NOCHANGEDIR)) {
        dos_set_current_drive(d.dir.drive);
        std::string dir = dos_format(d.dir);
        // Drops the letter and colon, as the drive is passed by number: "C:\WORK" gives "\WORK".
        dos_set_drive_cwd(d.dir.drive, dir.substr(2));
    }
    (void)owner;
    if (d.read_only) ofn->Flags |= OFN_READONLY; else ofn->Flags &= ~OFN_READONLY;
    commdlg_set_error(0);
    return TRUE;
}

}  // namespace

}  // namespace w16

BOOL GetOpenFileName(OPENFILENAME* ofn) {
    using namespace w16;
    // Comes before the other fields are read, because a different size means a different layout.
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAME)) {
        commdlg_set_error(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (ofn->Flags & OFN_ENABLEHOOK) { commdlg_set_error(CDERR_NOHOOK); return FALSE; }
    if (ofn->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) { commdlg_set_error(CDERR_NOTEMPLATE); return FALSE; }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) { commdlg_set_error(CDERR_INITIALIZATION); return FALSE; }
    FileDlg d;
    d.ofn = ofn;
    d.filters = read_filters(ofn->lpstrFilter);
    // Index 0 is treated as the first filter, and one that is too large is cut to the last: 9 with
    // three filters gives min(8, 2) = 2. The empty case is split off because size() - 1 would wrap
    // around.
    d.filter = d.filters.empty() ? -1 : (int)std::min<DWORD>(ofn->nFilterIndex ? ofn->nFilterIndex - 1 : 0, (DWORD)d.filters.size() - 1);
    d.drives = dos_mapped_drives();
    d.caption = (ofn->lpstrTitle && *ofn->lpstrTitle) ? ofn->lpstrTitle : commdlg_text("ファイルを開く");
    HWND dlg = dialog_create(file_template(d.caption), "COMMDLG_OPEN", ofn->hInstance, ofn->hwndOwner,
                             file_dialog_proc, MAKELP_PTR(&d));
    if (!dlg) {
        commdlg_set_error(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    int result = dialog_run_modal(dlg, ofn->hwndOwner);
    if (result != IDOK) {
        // Cancel is not an error: the call returns FALSE with code 0, which is how a caller tells
        // it from a failure.
        commdlg_set_error(result == IDCANCEL ? 0 : CDERR_DIALOGFAILURE);
        return FALSE;
    }
    return deliver(ofn, d, ofn->hwndOwner);
}
