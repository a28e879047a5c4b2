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

}  // namespace
