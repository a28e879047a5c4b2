// bar_fuzz.cpp — the whole bar on a hostile INI file: started on the headless
// host in a folder of its own, driven by a few hovers, clicks, keys, drops and
// ticks, and ended as a session ends. Nothing may crash, hang or overrun, and
// the INI file afterwards is the old text or a whole new one, never empty.
//
// Input:
//   byte 0        the number of actions (low four bits)
//   3 bytes each  an action: kind, then two coordinates (0..255 across the
//                 bar's window, or across the screen) or an amount
//   the rest      the INI file, line by line ('\n'): a line whose first byte
//                 is 0x01..0x1F is a key of the bar (the next byte picks it
//                 from kKeys, the one after that is the entry or slot number
//                 of a numbered key, the rest is the value; a value that
//                 starts with 0x01, 0x02 or 0x03 names a real .ico, PE or NE
//                 file), any other line is copied as it is.
// The keys are written in their own sections after the copied lines, with a
// current Version, so most inputs start the bar as a user's file would; the
// copied lines can still say anything (a section of their own comes first
// and wins).
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/harness_dialogs.h"
#include "kernel/cp932.h"
#include "kernel/dosview.h"
#include "kernel/module.h"
#include "kernel/profile.h"
#include "tests/support/icon_builders.h"
#include "win16/user.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "bar_fuzz: %s\n", what);
        std::abort();
    }
}

enum Section { kInternal, kToolBar, kApplication, kHistory, kSections };
const char* const kSectionNames[] = {"Internal", "ToolBar", "Application", "History"};

struct Key {
    Section section;
    const char* name;
    bool numbered;  // AppFil1, HisExe3: the record's second byte is the number
};

const Key kKeys[] = {
    {kInternal, "TimerCount", false},    {kInternal, "TimeString", false},
    {kInternal, "DefaultAppPage", false}, {kInternal, "DefaultInfPage", false},
    {kInternal, "ButtonSizeMin", false}, {kInternal, "ButtonSizeMax", false},
    {kInternal, "ButtonColor", false},   {kInternal, "InformationMax", false},
    {kInternal, "HistoryMax", false},    {kInternal, "TipsMax", false},
    {kToolBar, "Font", false},           {kToolBar, "ButtonSize", false},
    {kToolBar, "DspPosition", false},    {kToolBar, "HideToolBar", false},
    {kToolBar, "MoveSlowly", false},     {kToolBar, "MoveRate", false},
    {kToolBar, "DspOnTop", false},       {kToolBar, "NotOverWrap", false},
    {kToolBar, "NotDspMsg", false},      {kToolBar, "DspTips", false},
    {kToolBar, "TipsTime", false},       {kToolBar, "Warning", false},
    {kToolBar, "ResourceLimit", false},  {kToolBar, "DspTags", false},
    {kToolBar, "DspHiddenTask", false},  {kToolBar, "InfColumn", false},
    {kToolBar, "UseCTL3D", false},       {kToolBar, "DspPagMenu", false},
    {kToolBar, "Display", false},        {kToolBar, "SingleClick", false},
    {kToolBar, "RgbOutLine", false},     {kToolBar, "RgbBkFace", false},
    {kToolBar, "RgbBtnFace", false},     {kToolBar, "RgbTips", false},
    {kToolBar, "RgbText", false},        {kToolBar, "RgbTagFace", false},
    {kApplication, "Applications", false}, {kApplication, "Title", true},
    {kApplication, "AppFil", true},      {kApplication, "AppPtr", true},
    {kApplication, "AppDir", true},      {kApplication, "DropExt", true},
    {kApplication, "PtrChk", true},      {kApplication, "DropFil", true},
    {kApplication, "OnlyOne", true},     {kApplication, "Style", true},
    {kApplication, "IcnFil", true},      {kApplication, "IcnIdx", true},
    {kApplication, "IcnCol", true},      {kHistory, "Histories", false},
    {kHistory, "HisExe", true},          {kHistory, "HisDir", true},
    {kHistory, "HisStyle", true},
};

// The folder of the runs: the program file's folder (its INI file beside it),
// the user's data and three icon files. Made once; each run starts afresh in it.
struct Place {
    std::string root, ini;
    std::string icons[3];  // DOS paths of the .ico, PE and NE files
};

const Place& place() {
    static Place p = [] {
        Place q;
        char tmpl[] = "/tmp/qvbar-fuzz-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        q.root = tmpl;
        static std::string dir = q.root;
        std::atexit([] { std::filesystem::remove_all(dir); });
        setenv("XDG_DATA_HOME", (q.root + "/xdg").c_str(), 1);
        unsetenv("QV_SESSION_EXIT");
        using iconfile::Image;
        const std::string files[3] = {
            iconfile::ico({Image{32, 32, 4, 0xFF0000}, Image{16, 16, 8, 0x00FF00}}),
            iconfile::pe({{Image{32, 32, 8, 0x0000FF}}, {Image{32, 32, 32, 0x123456, true}}}),
            iconfile::ne({{Image{32, 32, 1, 0xFFFFFF}}}),
        };
        const char* const names[3] = {"/ICON.ICO", "/TOOL.EXE", "/OLD.DLL"};
        w16::dos_view_reset();
        for (int i = 0; i < 3; ++i) {
            std::ofstream(q.root + names[i], std::ios::binary) << files[i];
            if (!w16::host_to_dos(q.root + names[i], &q.icons[i])) std::abort();
        }
        q.ini = q.root + "/QUORVEL.INI";
        return q;
    }();
    return p;
}

// The INI file of an input (see the top of the file).
std::string make_ini(const char* text, size_t size) {
    std::string raw, keyed[kSections];
    const Place& p = place();
    for (size_t at = 0; at < size;) {
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        std::string line(text + at, end - at);
        at = end + 1;
        uint8_t first = line.empty() ? 0 : (uint8_t)line[0];
        if (first == 0 || first >= 0x20 || first == '\t' || first == '\r') {
            raw += line + "\n";
            continue;
        }
        if (line.size() < 2) continue;
        const Key& k = kKeys[(uint8_t)line[1] % (sizeof kKeys / sizeof *kKeys)];
        std::string name = k.name, value = line.substr(2);
        if (k.numbered) {
            name += std::to_string(value.empty() ? 0 : (uint8_t)value[0]);
            value = value.empty() ? value : value.substr(1);
        }
        if (!value.empty() && value[0] >= 1 && value[0] <= 3) value = p.icons[value[0] - 1] + value.substr(1);
        keyed[k.section] += name + "=" + value + "\r\n";
    }
    std::string ini = raw + "[Internal]\r\nVersion=0.92b\r\n";
    for (int s = 0; s < kSections; ++s)
        if (s == kInternal) ini += keyed[s];
        else if (!keyed[s].empty()) ini += "[" + std::string(kSectionNames[s]) + "]\r\n" + keyed[s];
    return ini;
}

// A point inside the bar's window (fractions of 256), or none when it is gone.
bool bar_point(w16::Harness& h, uint8_t a, uint8_t b, POINT* pt) {
    HWND bar = h.find("QUORVL");
    if (!bar || !IsWindowVisible(bar)) return false;
    RECT r = h.info(bar).rect;
    pt->x = (int16_t)(r.left + (r.right - r.left) * a / 256);
    pt->y = (int16_t)(r.top + (r.bottom - r.top) * b / 256);
    return true;
}

w16::HostEvent pointer(w16::HostEventType type, POINT pt, int button) {
    w16::HostEvent ev;
    ev.type = type;
    ev.x = pt.x;
    ev.y = pt.y;
    ev.button = button;
    return ev;
}

// A message box in the way is answered with one of its buttons, as a user
// would: the one `pick` names when it has it, else its first.
void answer_box(w16::Harness& h, uint8_t pick) {
    HWND box = w16::find_message_box();
    if (!box) return;
    w16::MessageBoxFacts facts;
    if (std::getenv("QV_FUZZ_VERBOSE") && w16::msgbox_facts(box, &facts))
        std::fprintf(stderr, "bar_fuzz: message \"%s\"\n", w16::cp932_to_utf8(facts.text).c_str());
    static const int kButtons[] = {IDOK, IDCANCEL, IDYES, IDNO, IDRETRY, IDABORT, IDIGNORE};
    HWND b = GetDlgItem(box, kButtons[pick % 4]);
    for (int id : kButtons)
        if (!b) b = GetDlgItem(box, id);
    if (!b) return;
    RECT r;
    GetWindowRect(b, &r);
    h.click_now(POINT{(int16_t)((r.left + r.right) / 2), (int16_t)((r.top + r.bottom) / 2)});
}

const WORD kKeysPressed[] = {VK_ESCAPE, VK_RETURN, VK_TAB, VK_DOWN, VK_RIGHT, VK_SPACE, VK_F1, VK_MENU};

void add_action(w16::Harness& h, uint8_t kind, uint8_t a, uint8_t b) {
    h.step("action", [kind, a, b](w16::Harness& hh) {
        answer_box(hh, kind >> 3);
        POINT pt;
        bool on_bar = bar_point(hh, a, b, &pt);
        switch (kind & 7) {
        case 0:  // hover: the tip comes after a while
            if (on_bar) hh.host().push_event(pointer(w16::HostEventType::kPointerMove, pt, 0));
            hh.host().advance_to(hh.now() + 700);
            break;
        case 1:
            if (on_bar) hh.click_now(pt);
            break;
        case 2:
            if (on_bar) hh.click_now(pt), hh.click_now(pt);
            break;
        case 3:
            if (on_bar) hh.click_now(pt, 2);
            break;
        case 4:  // ticks of the clock and the timers
            hh.host().advance_to(hh.now() + 20 * (int64_t)a);
            break;
        case 5: {
            w16::HostEvent key;
            key.type = w16::HostEventType::kKeyDown;
            key.vk = kKeysPressed[a % (sizeof kKeysPressed / sizeof *kKeysPressed)];
            hh.host().push_event(key);
            key.type = w16::HostEventType::kKeyUp;
            hh.host().push_event(key);
            break;
        }
        case 6:  // a file manager's drop of one or two of the icon files
            if (on_bar) {
                w16::HostEvent drop = pointer(w16::HostEventType::kDropFiles, pt, 0);
                const char* const names[3] = {"/ICON.ICO", "/TOOL.EXE", "/OLD.DLL"};
                drop.files.push_back(place().root + names[a % 3]);
                if (b & 1) drop.files.push_back(place().root + names[(a + 1) % 3]);
                hh.host().push_event(drop);
            }
            break;
        default: {  // anywhere on the screen: a dialog, a menu, the desktop
            POINT at{(int16_t)(a * 640 / 256), (int16_t)(b * 480 / 256)};
            hh.click_now(at);
            break;
        }
        }
        return w16::Harness::Step::kDone;
    });
}

std::string read_file(const std::string& path, bool* exists) {
    std::ifstream f(path, std::ios::binary);
    *exists = (bool)f;
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t actions = data[0] & 15;
    if (1 + 3 * actions > size) return 0;
    const Place& p = place();
    std::string ini = make_ini(reinterpret_cast<const char*>(data + 1 + 3 * actions), size - 1 - 3 * actions);
    if (ini.size() > 256 * 1024) return 0;
    std::filesystem::remove_all(p.root + "/xdg/quorvel/store");
    std::ofstream(p.ini, std::ios::binary | std::ios::trunc) << ini;
    w16::profile_forget_all();
    w16::dos_view_reset();
    w16::module_set_program((p.root + "/QUORVEL.EXE").c_str());

    {
        w16::Harness h;
        // The bar's window, or the message box about the INI file before it.
        h.wait_until("the bar or a message", [](w16::Harness& hh) {
            HWND bar = hh.find("QUORVL");
            return (bar && IsWindowVisible(bar)) || w16::find_message_box() != 0;
        }, 5000);
        for (size_t i = 0; i < actions; ++i) {
            const uint8_t* a = data + 1 + 3 * i;
            add_action(h, a[0], a[1], a[2]);
        }
        int code = h.run(WinMain);
        // QV_FUZZ_VERBOSE=1: what each run did, for looking at one input.
        if (std::getenv("QV_FUZZ_VERBOSE"))
            std::fprintf(stderr, "bar_fuzz: exit %d, %lld ms, %zu starts\n%s\n", code, (long long)h.now(),
                         h.starts().starts.size(), h.report().c_str());
    }
    w16::profile_forget_all();

    bool exists = false;
    std::string after = read_file(p.ini, &exists);
    check(exists, "the INI file is gone");
    // The bar's save always writes its Version: a file without it is torn.
    check(after == ini || after.find("Version=0.92b") != std::string::npos, "the INI file is neither old nor new");
    return 0;
}
