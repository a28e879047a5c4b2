// ctl3d.cpp — the built-in CTL3DV2.DLL and CTL3D.DLL.
//
// Both modules export the same calls. The three-dimensional look itself is
// drawn by the controls and the dialog manager, which ask ctl3d_active();
// this file keeps which program instances registered and asked for
// automatic subclassing. Implemented: Ctl3dRegister, Ctl3dUnregister,
// Ctl3dAutoSubclass, Ctl3dGetVer, Ctl3dEnabled, Ctl3dColorChange. Not
// implemented: subclassing single dialogs or controls (Ctl3dSubclassDlg,
// Ctl3dSubclassCtl) — the bar uses automatic subclassing only.
#include "ctl3d/ctl3d.h"

#include "kernel/library.h"

namespace w16 {

namespace {

constexpr int kMaxClients = 8;
constexpr WORD kVersion = 0x0220;  // 2.20, the version of the last CTL3DV2

struct Client {
    HINSTANCE hinst = 0;
    bool auto_subclass = false;
};

Client g_clients[kMaxClients];

Client* client_of(HINSTANCE hinst) {
    for (Client& c : g_clients)
        if (c.hinst && c.hinst == hinst) return &c;
    return nullptr;
}

BOOL Ctl3dRegister(HINSTANCE hinst) {
    if (!hinst) return FALSE;
    if (client_of(hinst)) return TRUE;
    for (Client& c : g_clients) {
        if (c.hinst) continue;
        c = Client{hinst, false};
        return TRUE;
    }
    return FALSE;
}

BOOL Ctl3dUnregister(HINSTANCE hinst) {
    Client* c = client_of(hinst);
    if (!c) return FALSE;
    *c = Client{};
    return TRUE;
}

// Only a registered instance can be subclassed, as with the real library.
BOOL Ctl3dAutoSubclass(HINSTANCE hinst) {
    Client* c = client_of(hinst);
    if (!c) return FALSE;
    c->auto_subclass = true;
    return TRUE;
}

WORD Ctl3dGetVer() { return kVersion; }
// A display of 16 colours or more can show the look; ours always can.
BOOL Ctl3dEnabled() { return TRUE; }
// The look reads the system colours at every paint; nothing to refresh.
BOOL Ctl3dColorChange() { return TRUE; }

const BuiltinProc kProcs[] = {
    {"Ctl3dGetVer", (FARPROC)&Ctl3dGetVer},
    {"Ctl3dEnabled", (FARPROC)&Ctl3dEnabled},
    {"Ctl3dColorChange", (FARPROC)&Ctl3dColorChange},
    {"Ctl3dRegister", (FARPROC)&Ctl3dRegister},
    {"Ctl3dUnregister", (FARPROC)&Ctl3dUnregister},
    {"Ctl3dAutoSubclass", (FARPROC)&Ctl3dAutoSubclass},
};

}  // namespace

void ctl3d_register_modules() {
    static bool done = false;
    if (done) return;
    int n = (int)(sizeof kProcs / sizeof kProcs[0]);
    done = library_register_builtin("CTL3DV2.DLL", kProcs, n) &&
           library_register_builtin("CTL3D.DLL", kProcs, n);
}

bool ctl3d_active() {
    for (const Client& c : g_clients)
        if (c.hinst && c.auto_subclass) return true;
    return false;
}

void ctl3d_reset() {
    for (Client& c : g_clients) c = Client{};
}

}  // namespace w16
