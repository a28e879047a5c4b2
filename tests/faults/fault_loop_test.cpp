// fault_loop_test.cpp — a user's session with the bar, run once to count its
// failure points and then once for every point of every kind, failing there
// once (a passing shortage) or from there on (the resource is gone). Every
// run must leave the bar going on or ended by its fatal stop with its
// message, no GDI object or icon behind, and the INI file whole: the old
// content or a complete save, never empty, torn or missing; an exit save
// that a file fault kept off the disk is told to the user.
//
// The short form in ctest tries a spread of points of each kind; with
// QV_FAULTS_ALL=1 in the environment every point is tried, and
// QV_FAULTS_ONLY="<kind> <once|on> <n>" (kind as printed, spaces as _, e.g.
// "GDI_object on 12") tries that one point alone, to follow it in a debugger.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/bar_fixture.h"
#include "base/barids.h"
#include "base/fatal.h"
#include "base/texts.h"
#include "harness/harness_dialogs.h"
#include "harness/harness_menus.h"
#include "harness/test_hooks.h"
#include "launcher/launchlist.h"
#include "resources/resource.h"
#include "support/bar_driver.h"
#include "support/long_list.h"
#include "toolbar/toolitems.h"
#include "user/dialog.h"
#include "user/window.h"

using w16::Fault;
using w16::FaultMode;
using w16::Harness;
using namespace qvtest;

namespace {

// ---- The session ----------------------------------------------------------------

const struct {
    Fault kind;
    const char* name;
} kKinds[] = {
    {Fault::kGlobal, "global allocation"}, {Fault::kGdiObject, "GDI object"}, {Fault::kFont, "font"},
    {Fault::kWindow, "window"},            {Fault::kMenu, "menu"},            {Fault::kTimer, "timer"},
    {Fault::kDialog, "dialog"},            {Fault::kFileOpen, "file open"},   {Fault::kFileRead, "file read"},
    {Fault::kFileWrite, "file write"},     {Fault::kFileSync, "file fsync"},  {Fault::kFileRename, "file rename"},
};

// The user's session, as one step that runs the actions in turn and answers
// every message box with its first button on the way; without `full` the
// bar is only started and closed.
std::vector<Action> session(const std::string& root, bool full) {
    std::vector<Action> a;
    a.push_back({"bar up", [](Harness& h, int64_t) { return bar(h) && IsWindowVisible(bar(h)) && ToolItems; }});
    if (!full) return a;
    for (int k = 0; k < 3; k++) a.push_back(click("next page", [](Harness& h, POINT* p) { return tool_point(h, TI_PAGESWITCH, p); }));
    a.push_back(click("page menu", [](Harness& h, POINT* p) { return tool_point(h, TI_PAGESWITCH, p); }, 2));
    a.push_back(pick_menu("third page's submenu", 1, 2));
    a.push_back(pick_menu("its last application", 2, -1));
    a.push_back({"hover over entry 4", [](Harness& h, int64_t) {
                     POINT pt;
                     if (!entry_point(h, 4, &pt)) return false;
                     push_pointer(h, w16::HostEventType::kPointerMove, pt);
                     return true;
                 }});
    a.push_back(wait_ms("the tip shows", 1100));
    a.push_back(click("start entry 1", [](Harness& h, POINT* p) { return entry_point(h, 1, p); }));
    a.push_back({"drop on entry 3", [root](Harness& h, int64_t) {
                     POINT pt;
                     if (!entry_point(h, 3, &pt)) return false;
                     push_pointer(h, w16::HostEventType::kPointerMove, pt);
                     push_pointer(h, w16::HostEventType::kDropFiles, pt,
                                  {root + "/README.TXT", root + "/APP.ICO", root + "/OLD.EXE"});
                     return true;
                 }});
    a.push_back(click("start entry 2 (asks)", [](Harness& h, POINT* p) { return entry_point(h, 2, p); }));
    a.push_back(press(IDD_PARAM, IDOK));
    a.push_back(click("About", [](Harness& h, POINT* p) { return tool_point(h, TI_ABOUT, p); }));
    a.push_back(press(IDD_ABOUT, IDOK));
    a.push_back(click("edit entry 4", [](Harness& h, POINT* p) { return entry_point(h, 4, p); }, 2));
    a.push_back(press(IDD_APLI, IDOK));
    a.push_back(click("launcher list", [](Harness& h, POINT* p) { return tool_point(h, TI_LAUNCHER, p); }));
    a.push_back(press(IDD_LAUNCH, IDOK));
    a.push_back(click("run a file", [](Harness& h, POINT* p) { return tool_point(h, TI_RUN, p); }));
    a.push_back({"type a command", [](Harness&, int64_t) {
                     HWND dlg = w16::find_dialog(IDD_CMDLIN);
                     if (!dlg) return false;
                     SetDlgItemText(dlg, IDC_RUN_COMMAND, "Z:\\BIN\\TRUE -r");
                     return true;
                 }});
    a.push_back(press(IDD_CMDLIN, IDOK));
    a.push_back(click("toolbar detail", [](Harness& h, POINT* p) { return tool_point(h, TI_TOOLBAR, p); }));
    a.push_back(press(IDD_TOOLBAR, IDC_TB_FONT));
    a.push_back(press("COMMDLG_FONT", IDOK));
    a.push_back(press(IDD_TOOLBAR, IDOK));
    a.push_back(click("settings", [](Harness& h, POINT* p) { return tool_point(h, TI_SETUP, p); }));
    a.push_back(press(IDD_SETUP, IDC_SET_LAUNCHER));
    a.push_back(press(IDD_LAUNCH, IDOK));
    a.push_back(press(IDD_SETUP, IDC_SET_TOOLBAR));
    a.push_back(press(IDD_TOOLBAR, IDOK));
    a.push_back(press(IDD_SETUP, IDOK));
    a.push_back(wait_ms("a while", 600));
    return a;
}

// Runs the session on the INI file as it is; `arm` sets the fault just as
// the program starts, and the harness switches it off when it ends.
Outcome run_session(const std::string& root, std::function<void()> arm, bool full = true) {
    return drive_bar(session(root, full), arm, [](Outcome* out) {
        w16::profile_flush_all();  // the end of the program writes its INI file
        for (const auto& k : kKinds) out->points.push_back(w16::fault_points(k.kind));
        // a fault from then on stays until the harness ends
    });
}

// ---- What a run must leave behind ---------------------------------------------

std::vector<std::string> lines_of(const std::string& ini) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < ini.size();) {
        size_t end = ini.find("\r\n", at);
        if (end == std::string::npos) end = ini.size();
        lines.push_back(ini.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string key_of(const std::string& line) { return line.substr(0, line.find('=')); }

// Whether `now` is a whole save: line by line the old file's or the fresh
// save's, where the two agree on the keys (a save in between keeps every
// key where it was), and ending as a line ends. The current pages follow
// the user's way through the session, so they may hold other values.
bool whole_save(const std::string& now, const std::string& old, const std::string& fresh, bool font_failed = false) {
    std::vector<std::string> n = lines_of(now), o = lines_of(old), f = lines_of(fresh);
    if (now.size() < 2 || now.compare(now.size() - 2, 2, "\r\n") != 0) return false;
    if (n.size() != o.size() || n.size() != f.size()) return false;
    for (size_t i = 0; i < n.size(); i++) {
        if (n[i] == o[i] || n[i] == f[i]) continue;
        std::string k = key_of(n[i]);
        if (k != key_of(o[i])) return false;
        // A font that cannot be made is replaced by the fallback for good,
        // and the fallback is saved: so the bar is specified to do. The
        // font dialog's OK then confirms the font the bar shows, as the
        // user saw it there.
        if (k == "Font" && (n[i] == "Font=0,0,0,0,400,0,0,0,1,0,0,2,17,MSGOTHIC" ||
                            (font_failed && std::count(n[i].begin(), n[i].end(), ',') == 13)))
            continue;
        if (k != "DefaultAppPage" && k != "DefaultInfPage") return false;
    }
    return true;
}

std::vector<std::string> leftovers(const std::string& root) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(root))
        if (e.path().filename().string().find(".qvtmp") != std::string::npos) out.push_back(e.path().filename());
    return out;
}

class FaultLoop : public BarFixture {
protected:
    void SetUp() override {
        BarFixture::SetUp();
        qvtest::LongList list = qvtest::long_list(root_, 137, "Z:\\BIN\\TRUE");
        ASSERT_FALSE(list.section.empty());
        std::string history = "[History]\r\nHistories=32\r\n";
        for (int i = 1; i <= 32; i++) {
            std::string n = std::to_string(i);
            history += "HisExe" + n + "=Z:\\BIN\\TRUE -n " + n + "\r\nHisDir" + n + "=Z:\\TMP\r\nHisStyle" + n + "=1\r\n";
        }
        write_ini("; the user's own notes\r\nMyOwnKey=kept\r\n[ToolBar]\r\nButtonSize=16\r\nDspPagMenu=1\r\n"
                  "Display=D*1234*5*A*B*E\r\nFont=-12,0,0,0,700,0,0,0,128,0,0,2,49,System\r\n" +
                  history + list.section);
        // The file as the bar itself writes it: every later save keeps its keys.
        run_session(root_, [] {}, false);
        w16::profile_forget_all();
        old_ = read_ini();
    }

    // Runs the session with the fault armed, restoring the file first, and
    // checks what it left; "" when all is well, else what was wrong.
    std::string try_point(Fault kind, int n, FaultMode mode) {
        { std::ofstream(ini_path(), std::ios::binary) << old_; }
        w16::profile_forget_all();
        int gdi = w16::live_count(w16::Live::kGdiObjects), icons = w16::live_count(w16::Live::kIcons);
        Outcome o = run_session(root_, [kind, n, mode] { w16::fail_nth(kind, n, mode); });
        std::string why;
        const std::string fatal = AppText(IDS_NOMEMORY), nowindow = AppText(IDS_CREATEWINDOW_FAILED);
        bool fatal_seen = false, nowindow_seen = false;
        for (const std::string& b : o.boxes) {
            fatal_seen = fatal_seen || b == fatal;
            nowindow_seen = nowindow_seen || b == nowindow;
        }
        if (!o.stuck.empty()) why += " Cancel does not close" + o.stuck + ";";
        // With no window to be had from the start on, not even a message box
        // can tell the user: the bar ends at once, touching nothing.
        bool nothing_to_show = kind == Fault::kWindow && mode == FaultMode::kFromThenOn && !o.shown && o.boxes.empty();
        if (!o.closed && !(fFatalStopped && fatal_seen) && !nowindow_seen && !nothing_to_show)
            why += " the bar ended without its fatal stop (" + std::to_string(o.done) + " actions done);";
        if (fFatalStopped && !fatal_seen) why += " a fatal stop without its message;";
        if (w16::live_count(w16::Live::kGdiObjects) != gdi)
            why += " GDI objects " + std::to_string(gdi) + " -> " + std::to_string(w16::live_count(w16::Live::kGdiObjects)) + ";";
        // The bar's window class keeps its icon until the program ends, as a
        // Windows 3.1 module keeps its resources: one icon more.
        if (w16::live_count(w16::Live::kIcons) != icons + 1)
            why += " icons " + std::to_string(icons) + " -> " + std::to_string(w16::live_count(w16::Live::kIcons)) + ";";
        w16::profile_forget_all();
        if (!ini_exists()) {
            why += " the INI file is gone;";
        } else {
            std::string now = read_ini();
            if (now != old_ && !whole_save(now, old_, fresh_, kind == Fault::kFont || kind == Fault::kGdiObject)) {
                why += " the INI file is neither the old one nor a whole save (" + std::to_string(now.size()) + " bytes";
                std::vector<std::string> nl = lines_of(now), old = lines_of(old_), f = lines_of(fresh_);
                for (size_t i = 0; i < nl.size() && i < old.size() && i < f.size(); i++)
                    if (nl[i] != old[i] && nl[i] != f[i]) {
                        why += ", line " + std::to_string(i + 1) + " \"" + nl[i] + "\"";
                        break;
                    }
                why += ");";
            }
            // The session changes the file: where the bar went on to its end
            // and the file is still the old one, its exit save failed, and
            // the user must have heard so.
            const std::string unsaved = AppText(IDS_SAVE_FAILED);
            bool file_kind = kind == Fault::kFileOpen || kind == Fault::kFileWrite || kind == Fault::kFileSync ||
                             kind == Fault::kFileRename;
            if (file_kind && o.closed && !fFatalStopped && now == old_ &&
                std::find(o.boxes.begin(), o.boxes.end(), unsaved) == o.boxes.end())
                why += " the exit save did not land and nothing told the user;";
        }
        for (const std::string& f : leftovers(root_)) why += " left behind " + f + ";";
        if (!why.empty()) {
            why += " [" + std::to_string(o.done) + " done, " + std::to_string(o.skipped) + " skipped" +
                   (o.closed ? ", closed" : "") + (fFatalStopped ? ", fatal stop" : "") + "; boxes:";
            for (const std::string& b : o.boxes) why += " \"" + b + "\"";
            why += "; " + o.report + "]";
        }
        return why;
    }

    std::string old_, fresh_;  // the file before a run, and after one without faults
};

// The points to try of `count`: all of them with QV_FAULTS_ALL, else the
// first ten and an even spread of about thirty more.
std::vector<int> points(int count) {
    std::vector<int> v;
    const char* all = std::getenv("QV_FAULTS_ALL");
    int step = all && *all && *all != '0' ? 1 : std::max(1, count / 30);
    for (int n = 1; n <= count; n += n <= 10 ? 1 : step) v.push_back(n);
    if (!v.empty() && v.back() != count) v.push_back(count);
    return v;
}

// One kind per test, so that ctest runs the kinds side by side.
class FaultLoopOfKind : public FaultLoop, public ::testing::WithParamInterface<size_t> {};

TEST_P(FaultLoopOfKind, EveryFailurePointLeavesTheBarGoingOnOrStoppedAndTheIniFileWhole) {
    const size_t k = GetParam();
    // The session itself, without faults: it runs through, starts its programs
    // and saves a whole file with the keys of the old one.
    std::vector<int> counts;
    {
        { std::ofstream(ini_path(), std::ios::binary) << old_; }
        w16::profile_forget_all();
        int gdi = w16::live_count(w16::Live::kGdiObjects), icons = w16::live_count(w16::Live::kIcons);
        Outcome o = run_session(root_, [] { w16::faults_clear(); });
        counts = o.points;
        ASSERT_TRUE(o.ok) << o.report;
        EXPECT_TRUE(o.closed);
        EXPECT_EQ(0, o.skipped);
        EXPECT_EQ(5, o.starts) << "the menu's application, entry 1, entry 3's drop, entry 2 after asking, the run-file command";
        for (const std::string& b : o.boxes) ADD_FAILURE() << "a message box: " << b;
        EXPECT_EQ(gdi, w16::live_count(w16::Live::kGdiObjects));
        EXPECT_EQ(icons + 1, w16::live_count(w16::Live::kIcons)) << "all but the window class's icon";
        w16::profile_forget_all();
        fresh_ = read_ini();
        EXPECT_NE(old_, fresh_) << "the session changes the page and entry 4's icon file";
        EXPECT_TRUE(whole_save(fresh_, old_, fresh_)) << "a save keeps every key where it was";
        EXPECT_NE(fresh_.find("MyOwnKey=kept\r\n"), std::string::npos);
        EXPECT_GT(counts[k], 0) << "the session makes no " << kKinds[k].name;
    }
    for (FaultMode mode : {FaultMode::kOnce, FaultMode::kFromThenOn}) {
        std::vector<int> tried = points(counts[k]);
        if (const char* only = std::getenv("QV_FAULTS_ONLY")) {
            char kind[32] = "", how[8] = "";
            int n = 0;
            std::string name = kKinds[k].name;
            for (char& c : name)
                if (c == ' ') c = '_';
            bool match = std::sscanf(only, "%31s %7s %d", kind, how, &n) == 3 && name == kind &&
                         std::string(how) == (mode == FaultMode::kOnce ? "once" : "on");
            tried = match ? std::vector<int>{n} : std::vector<int>{};
        }
        int bad = 0;
        for (int n : tried) {
            std::string why = try_point(kKinds[k].kind, n, mode);
            if (why.empty()) continue;
            if (++bad <= 5)
                ADD_FAILURE() << kKinds[k].name << (mode == FaultMode::kOnce ? ", once" : ", from then on")
                              << ", point " << n << ":" << why;
        }
        std::printf("[          ] %-17s %-13s %4zu of %4d points tried, %d faulty\n", kKinds[k].name,
                    mode == FaultMode::kOnce ? "once" : "from then on", tried.size(), counts[k], bad);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FaultLoopOfKind, ::testing::Range<size_t>(0, std::size(kKinds)),
                         [](const ::testing::TestParamInfo<size_t>& param) {
                             std::string name;
                             for (const char* c = kKinds[param.param].name; *c; c++)
                                 if (std::isalnum((unsigned char)*c)) name += *c;
                             return name;
                         });

}  // namespace
