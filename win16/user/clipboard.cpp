// clipboard.cpp — the clipboard, for text (CF_TEXT): what the program sets
// goes to the host's clipboard when it closes the clipboard; what it reads
// comes from there, so text moves between the program and the desktop.
// The host's clipboard speaks UTF-8; the program's text is CP932, converted
// here. Other formats are not kept.
#include <cstring>

#include "host/host.h"
#include "kernel/cp932.h"
#include "user/window.h"
#include "win16/kernel.h"

namespace w16 {
namespace {

struct Clipboard {
    bool open = false;
    HWND opener = 0;
    HGLOBAL ours = 0;       // CF_TEXT handed over by SetClipboardData
    bool changed = false;   // to be given to the host at CloseClipboard
    HGLOBAL given = 0;      // the block GetClipboardData made; the clipboard owns it
    // The text last handed to the host, as the program gave it and as the
    // host got it: while the host still holds it, the program reads its own
    // bytes back, not a conversion of them.
    std::string sent_cp932;
    std::string sent_utf8;
};
Clipboard g_clip;

void free_block(HGLOBAL* h) {
    if (*h) GlobalFree(*h);
    *h = 0;
}

// The text of a block: up to its first zero, never beyond its size.
std::string block_text(HGLOBAL h) {
    DWORD size = GlobalSize(h);
    const char* p = size ? static_cast<const char*>(GlobalLock(h)) : nullptr;
    if (!p) return std::string();
    std::string text(p, strnlen(p, size));
    GlobalUnlock(h);
    return text;
}

// Gives the program's text to the host's clipboard.
void host_set_text(const std::string& cp932) {
    g_clip.sent_cp932 = cp932;
    g_clip.sent_utf8 = cp932_to_utf8(cp932);
    host()->clipboard_set_text(g_clip.sent_utf8);
}

// The host's clipboard text in CP932; false when there is none.
bool host_get_text(std::string* cp932) {
    std::string utf8;
    if (!host()->has_display() || !host()->clipboard_get_text(&utf8)) return false;
    *cp932 = utf8 == g_clip.sent_utf8 ? g_clip.sent_cp932 : utf8_to_cp932_lossy(utf8);
    return true;
}

}  // namespace

void clipboard_reset() {
    free_block(&g_clip.ours);
    free_block(&g_clip.given);
    g_clip = Clipboard{};
}

}  // namespace w16

using namespace w16;

BOOL OpenClipboard(HWND hwnd) {
    if (g_clip.open) return FALSE;
    g_clip.open = true;
    g_clip.opener = hwnd;
    return TRUE;
}

BOOL CloseClipboard(void) {
    if (!g_clip.open) return FALSE;
    if (g_clip.changed && host()->has_display()) host_set_text(g_clip.ours ? block_text(g_clip.ours) : std::string());
    g_clip.changed = false;
    g_clip.open = false;
    g_clip.opener = 0;
    return TRUE;
}

BOOL EmptyClipboard(void) {
    if (!g_clip.open) return FALSE;
    free_block(&g_clip.ours);
    free_block(&g_clip.given);
    g_clip.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hData) {
    if (!g_clip.open || uFormat != CF_TEXT || !hData || !GlobalSize(hData)) return 0;
    if (g_clip.ours != hData) free_block(&g_clip.ours);
    g_clip.ours = hData;
    g_clip.changed = true;
    return hData;
}

HANDLE GetClipboardData(UINT uFormat) {
    if (!g_clip.open || uFormat != CF_TEXT) return 0;
    if (g_clip.ours) return g_clip.ours;
    std::string text;
    if (!host_get_text(&text)) return 0;
    free_block(&g_clip.given);
    g_clip.given = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (DWORD)text.size() + 1);
    char* p = g_clip.given ? static_cast<char*>(GlobalLock(g_clip.given)) : nullptr;
    if (!p) {
        free_block(&g_clip.given);
        return 0;
    }
    memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(g_clip.given);
    return g_clip.given;
}

BOOL IsClipboardFormatAvailable(UINT uFormat) {
    if (uFormat != CF_TEXT) return FALSE;
    std::string text;
    return (g_clip.ours || host_get_text(&text)) ? TRUE : FALSE;
}

HWND GetOpenClipboardWindow(void) { return g_clip.open ? g_clip.opener : 0; }
