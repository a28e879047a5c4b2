// test_hooks_test.cpp — the fault switches: the Nth operation of a kind fails
// once or from then on, and every operation of the kind is counted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/test_hooks.h"
#include "host/host.h"
#include "resources/resource.h"
#include "support/temp_dir.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace w16;

namespace {

BOOL quiet_dlgproc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// One operation of each kind, made and undone again; true when it was made.
struct Kind {
    const char* name;
    Fault fault;
    std::function<bool()> op;
};

std::vector<Kind> kinds(const std::string& dir) {
    return {
        {"global", Fault::kGlobal,
         [] {
             HGLOBAL h = GlobalAlloc(GHND, 16);
             if (h) GlobalFree(h);
             return h != 0;
         }},
        {"gdi object", Fault::kGdiObject,
         [] {
             HPEN h = CreatePen(PS_SOLID, 1, 0);
             if (h) DeleteObject(h);
             return h != 0;
         }},
        {"font", Fault::kFont,
         [] {
             LOGFONT lf{};
             lf.lfHeight = 12;
             lstrcpy(lf.lfFaceName, "System");
             HFONT h = CreateFontIndirect(&lf);
             if (h) DeleteObject(h);
             return h != 0;
         }},
        {"window", Fault::kWindow,
         [] {
             HWND h = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, 0, 0, Harness::kInstance, nullptr);
             if (h) DestroyWindow(h);
             return h != 0;
         }},
        {"dialog", Fault::kDialog,
         [] {
             HWND h = CreateDialog(Harness::kInstance, IDD_ABOUT, 0, quiet_dlgproc);
             if (h) DestroyWindow(h);
             return h != 0;
         }},
        {"file", Fault::kFile, [dir] { return host()->files().write_atomic(dir + "/F.TXT", "x"); }},
        {"menu", Fault::kMenu,
         [] {
             HMENU h = CreatePopupMenu();
             if (h) DestroyMenu(h);
             return h != 0;
         }},
        {"timer", Fault::kTimer,
         [] {
             UINT id = SetTimer(0, 0, 1000, nullptr);
             if (id) KillTimer(0, id);
             return id != 0;
         }},
        {"file open", Fault::kFileOpen,
         [dir] {
             int fd = host()->files().open(dir + "/G.TXT", true, true);
             if (fd >= 0) host()->files().close(fd);
             return fd >= 0;
         }},
        {"file read", Fault::kFileRead,
         [dir] {
             int fd = host()->files().open(dir + "/G.TXT", false, false);
             char c;
             long n = fd >= 0 ? host()->files().read(fd, &c, 1) : -1;
             if (fd >= 0) host()->files().close(fd);
             return n >= 0;
         }},
        {"file write", Fault::kFileWrite,
         [dir] {
             int fd = host()->files().open(dir + "/G.TXT", true, false);
             long n = fd >= 0 ? host()->files().write(fd, "y", 1) : -1;
             if (fd >= 0) host()->files().close(fd);
             return n == 1;
         }},
    };
}

TEST(FaultSwitches, TheNthOperationFailsOnceOrFromThenOnAndEveryOneIsCounted) {
    qvtest::TempDir tmp("qvhooks");
    Harness h;
    struct Mode {
        FaultMode mode;
        std::vector<bool> made;  // six operations with the third set to fail
    };
    const Mode modes[] = {
        {FaultMode::kOnce, {true, true, false, true, true, true}},
        {FaultMode::kFromThenOn, {true, true, false, false, false, false}},
    };
    for (const Kind& k : kinds(tmp.path())) {
        for (const Mode& m : modes) {
            SCOPED_TRACE(std::string(k.name) + (m.mode == FaultMode::kOnce ? ", once" : ", from then on"));
            faults_clear();
            fail_nth(k.fault, 3, m.mode);
            std::vector<bool> made;
            for (int i = 0; i < 6; i++) made.push_back(k.op());
            EXPECT_EQ(m.made, made);
            EXPECT_EQ(6, fault_points(k.fault));
            fail_nth(k.fault, 0);
            EXPECT_TRUE(k.op()) << "switched off";
            EXPECT_EQ(1, fault_points(k.fault)) << "counted from the switch";
        }
    }
    faults_clear();
}

// Wherever an atomic write fails (its temporary cannot be made, a write
// finds the disk full, the file or its folder cannot be synced, the rename
// is refused), the file keeps its old text and no temporary stays; only a
// folder that cannot be synced after the rename leaves the new text behind,
// and the write still reports the failure.
TEST(FaultSwitches, AnAtomicWriteThatFailsAnywhereLeavesTheOldFileAndNoTemporary) {
    qvtest::TempDir tmp("qvhooks");
    Harness h;
    const std::string path = tmp.path() + "/F.TXT";
    struct Case {
        const char* name;
        Fault fault;
        int nth;
        const char* after;
    };
    const Case cases[] = {
        {"the temporary", Fault::kFileOpen, 1, "old"}, {"the write", Fault::kFileWrite, 1, "old"},
        {"the file's sync", Fault::kFileSync, 1, "old"}, {"the rename", Fault::kFileRename, 1, "old"},
        {"the folder's sync", Fault::kFileSync, 2, "new"},
    };
    const std::string fresh = "new text";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(host()->files().write_atomic(path, "old"));
        fail_nth(c.fault, c.nth);
        EXPECT_FALSE(host()->files().write_atomic(path, fresh));
        std::string now;
        ASSERT_TRUE(host()->files().read_file(path, &now));
        EXPECT_EQ(c.after, now.substr(0, 3));
        std::vector<std::string> names;
        ASSERT_TRUE(host()->files().list_dir(tmp.path(), &names));
        for (const std::string& n : names) EXPECT_EQ(std::string::npos, n.find(".qvtmp")) << n;
        faults_clear();
    }
}

}  // namespace
