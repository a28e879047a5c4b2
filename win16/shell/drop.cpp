// drop.cpp — drop handles (drop_create), the handler USER hands drops to,
// and the Drag* calls that read them.
//
// The block is read back with every length checked against its size, so a
// handle that is no drop, or a drop block someone wrote into, gives 0 rather
// than a read beyond the block.
#include "shell/drop.h"

#include <bitset>
#include <cstring>
#include <string>

#include "kernel/cp932.h"
#include "kernel/dosview.h"
#include "user/queue.h"
#include "user/window.h"
#include "win16/kernel.h"
#include "win16/shell.h"

namespace w16 {

namespace {

constexpr WORD kSignature = 0x5244;  // "DR"
constexpr DWORD kHeaderSize = 12;
constexpr UINT kQueryCount = 0xFFFF;

struct DropHeader {
    WORD size;
    int16_t x;
    int16_t y;
    WORD non_client;
    WORD count;
    WORD signature;
};
static_assert(sizeof(DropHeader) == kHeaderSize, "drop header is six words");

std::bitset<65536> g_accepts;

// The length of text[0..n) cut to at most `room` bytes, never inside a
// double-byte character.
size_t cut_length(const char* text, size_t n, size_t room) {
    return cp932_cut(std::string_view(text, n), room);
}

// The locked header of a valid drop and the bytes after it; nullptr (and the
// block unlocked again) when the handle is no drop.
const DropHeader* lock_drop(HDROP h, const char** names, size_t* namesSize) {
    DWORD size = GlobalSize(h);
    if (size < kHeaderSize) return nullptr;
    const char* base = static_cast<const char*>(GlobalLock(h));
    if (!base) return nullptr;
    DropHeader hdr;
    std::memcpy(&hdr, base, sizeof hdr);
    if (hdr.size != kHeaderSize || hdr.signature != kSignature) {
        GlobalUnlock(h);
        return nullptr;
    }
    *names = base + kHeaderSize;
    *namesSize = size - kHeaderSize;
    return reinterpret_cast<const DropHeader*>(base);
}

}  // namespace

HDROP drop_create(POINT pt, const char* const* dosPaths, int count) {
    if (count < 0 || count >= 0xFFFF || (count > 0 && !dosPaths)) return 0;
    DWORD total = kHeaderSize + 1;
    WORD kept = 0;
    for (int i = 0; i < count; ++i) {
        if (!dosPaths[i] || !dosPaths[i][0]) continue;
        size_t n = std::strlen(dosPaths[i]);
        total += DWORD(cut_length(dosPaths[i], n, kDropPathMax) + 1);
        ++kept;
    }
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, total);
    char* p = h ? static_cast<char*>(GlobalLock(h)) : nullptr;
    if (!p) {
        if (h) GlobalFree(h);
        return 0;
    }
    DropHeader hdr{WORD(kHeaderSize), pt.x, pt.y, WORD(pt.x < 0 || pt.y < 0), kept, kSignature};
    std::memcpy(p, &hdr, sizeof hdr);
    char* out = p + kHeaderSize;
    for (int i = 0; i < count; ++i) {
        if (!dosPaths[i] || !dosPaths[i][0]) continue;
        size_t n = cut_length(dosPaths[i], std::strlen(dosPaths[i]), kDropPathMax);
        std::memcpy(out, dosPaths[i], n);
        out += n + 1;  // the block is zero-filled: the terminator is there
    }
    GlobalUnlock(h);
    return h;
}

HDROP drop_create_from_host(POINT pt, const std::vector<std::string>& hostPaths) {
    std::vector<std::string> dos;
    for (const std::string& path : hostPaths) {
        std::string d;
        if (host_to_dos(path, &d)) dos.push_back(std::move(d));
    }
    if (dos.empty()) return 0;
    std::vector<const char*> names;
    for (const std::string& d : dos) names.push_back(d.c_str());
    return drop_create(pt, names.data(), (int)names.size());
}

bool drop_accepts(HWND hwnd) { return hwnd != 0 && g_accepts.test(hwnd); }

void drop_forget(HWND hwnd) { g_accepts.reset(hwnd); }

void drop_install() {
    DropHandler handler;
    handler.accepts = drop_accepts;
    handler.make = drop_create_from_host;
    handler.forget = drop_forget;
    input_set_drop_handler(handler);
}

}  // namespace w16

using namespace w16;

void DragAcceptFiles(HWND hwnd, BOOL fAccept) {
    if (!hwnd) return;
    g_accepts.set(hwnd, fAccept != FALSE);
    // The desktop learns it too, so file managers offer drops only where they land.
    w16::Wnd* w = w16::wnd_get(hwnd);
    if (w && w16::wnd_is_top_level(w) && w->host_id && w16::host()->has_display())
        w16::host()->surface_accept_files(w->host_id, fAccept != FALSE);
}

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cb) {
    const char* names = nullptr;
    size_t size = 0;
    const DropHeader* hdr = lock_drop(hDrop, &names, &size);
    if (!hdr) return 0;
    UINT result = 0;
    if (iFile == kQueryCount) {
        result = hdr->count;
    } else if (iFile < hdr->count) {
        // Walk to name iFile; every name must end inside the block.
        size_t at = 0;
        bool ok = true;
        for (UINT i = 0; ok && i < iFile; ++i) {
            const void* end = std::memchr(names + at, 0, size - at);
            ok = end != nullptr;
            if (ok) at = size_t(static_cast<const char*>(end) - names) + 1;
            ok = ok && at < size;
        }
        const void* end = ok ? std::memchr(names + at, 0, size - at) : nullptr;
        if (end) {
            size_t n = size_t(static_cast<const char*>(end) - (names + at));
            if (!lpszFile) {
                result = UINT(n);
            } else if (cb > 0) {
                size_t copy = cut_length(names + at, n, cb - 1);
                std::memcpy(lpszFile, names + at, copy);
                lpszFile[copy] = '\0';
                result = UINT(copy);
            }
        }
    }
    GlobalUnlock(hDrop);
    return result;
}

BOOL DragQueryPoint(HDROP hDrop, POINT* lppt) {
    const char* names = nullptr;
    size_t size = 0;
    const DropHeader* hdr = lock_drop(hDrop, &names, &size);
    if (!hdr) return FALSE;
    if (lppt) *lppt = POINT{hdr->x, hdr->y};
    BOOL inClient = hdr->non_client ? FALSE : TRUE;
    GlobalUnlock(hDrop);
    return inClient;
}

void DragFinish(HDROP hDrop) {
    const char* names = nullptr;
    size_t size = 0;
    if (!lock_drop(hDrop, &names, &size)) return;
    GlobalUnlock(hDrop);
    GlobalFree(hDrop);
}
