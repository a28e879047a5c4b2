// ctl3d_test.cpp — the built-in CTL3D libraries: loading either, the calls
// the bar makes, withholding, and both dialog looks (PNG dumps for review
// are kept in the build tree under dialog_looks/).
#include <filesystem>

#include "ctl3d/ctl3d.h"
#include "dialog_fixture.h"
#include "kernel/library.h"
#include "resources/resource.h"

using namespace w16;

namespace {

typedef BOOL (*Ctl3dCall)(HINSTANCE);

BOOL plain_dlgproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) {
        CheckRadioButton(hwnd, IDC_WARN_CARRYON, IDC_WARN_RESTARTWINDOWS, IDC_WARN_CARRYON);
        return TRUE;
    }
    if (msg == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) return EndDialog(hwnd, wp);
    return FALSE;
}

class Ctl3dTest : public ::testing::Test {
protected:
    void TearDown() override { library_withhold(nullptr); }
    Ctl3dCall proc(HINSTANCE lib, const char* name) { return (Ctl3dCall)GetProcAddress(lib, name); }
    // The face colour of a dialog's client area, and a PNG of it.
    uint32_t look(const char* name, const std::string& png) {
        uint32_t face = 0;
        qvtest::ensure_control_classes();
        wait_for_dialog(h, name);
        h.check([&](Harness& hh) {
            HWND dlg = find_dialog(name);
            UpdateWindow(dlg);
            face = hh.pixel(dlg, 2, 2);
        });
        std::filesystem::create_directories(std::string(QV_BINARY_DIR) + "/dialog_looks");
        dump_dialog(h, name, std::string(QV_BINARY_DIR) + "/dialog_looks/" + png);
        qvtest::chord(h, {}, VK_ESCAPE);
        std::string n = name;
        h.run([n](HINSTANCE, HINSTANCE, LPSTR, int) { return DialogBox(Harness::kInstance, n.c_str(), 0, plain_dlgproc); });
        EXPECT_TRUE(h.ok()) << h.report();
        return face;
    }
    // A message box in the current look, as a PNG.
    void box_look(const std::string& png) {
        h.wait_until("box", [](Harness&) { return find_message_box() != 0; });
        h.call([png](Harness& hh) {
            HWND box = find_message_box();
            UpdateWindow(box);
            std::filesystem::create_directories(std::string(QV_BINARY_DIR) + "/dialog_looks");
            hh.save_png(box, std::string(QV_BINARY_DIR) + "/dialog_looks/" + png);
        });
        qvtest::chord(h, {}, VK_ESCAPE);
        std::string text = qvtest::cp932("Windowsを終了します\nよろしいですか？");
        h.run([text](HINSTANCE, HINSTANCE, LPSTR, int) {
            return MessageBox(0, text.c_str(), "Quorvel", MB_YESNOCANCEL | MB_ICONQUESTION);
        });
        EXPECT_TRUE(h.ok()) << h.report();
    }
    Harness h;
};

TEST_F(Ctl3dTest, BothLibrariesAreThereAndCtl3dv2IsTakenFirst) {
    HINSTANCE v2 = LoadLibrary("ctl3dv2.dll");
    HINSTANCE v1 = LoadLibrary("CTL3D.DLL");
    EXPECT_GT(v2, 32);
    EXPECT_GT(v1, 32);
    EXPECT_NE(v1, v2);
    for (const char* name : {"Ctl3dRegister", "Ctl3dAutoSubclass", "Ctl3dUnregister"}) {
        EXPECT_NE(nullptr, GetProcAddress(v2, name)) << name;
        EXPECT_NE(nullptr, GetProcAddress(v1, name)) << name;
    }
    FreeLibrary(v1);
    FreeLibrary(v2);
}

TEST_F(Ctl3dTest, WithheldLibrariesAreNotFound) {
    library_withhold("ctl3dv2.dll");
    EXPECT_LT(LoadLibrary("ctl3dv2.dll"), 32);
    HINSTANCE v1 = LoadLibrary("ctl3d.dll");
    EXPECT_GT(v1, 32) << "the bar falls back to ctl3d.dll";
    FreeLibrary(v1);
    library_withhold("ctl3dv2.dll,ctl3d.dll");
    EXPECT_LT(LoadLibrary("ctl3d.dll"), 32);
}

TEST_F(Ctl3dTest, RegisterAutoSubclassUnregister) {
    HINSTANCE lib = LoadLibrary("ctl3dv2.dll");
    ASSERT_GT(lib, 32);
    EXPECT_FALSE(proc(lib, "Ctl3dAutoSubclass")(Harness::kInstance)) << "not registered yet";
    EXPECT_TRUE(proc(lib, "Ctl3dRegister")(Harness::kInstance));
    EXPECT_FALSE(ctl3d_active()) << "registered, not subclassing";
    EXPECT_TRUE(proc(lib, "Ctl3dAutoSubclass")(Harness::kInstance));
    EXPECT_TRUE(ctl3d_active());
    EXPECT_TRUE(proc(lib, "Ctl3dUnregister")(Harness::kInstance));
    EXPECT_FALSE(ctl3d_active());
    EXPECT_FALSE(proc(lib, "Ctl3dUnregister")(Harness::kInstance));
    FreeLibrary(lib);
}

TEST_F(Ctl3dTest, PlainLookIsWhite) {
    EXPECT_EQ(0xFFFFFFu, look(IDD_WARN, "warn_plain.png"));
    EXPECT_EQ(0xFFFFFFu, look(IDD_SETUP, "setup_plain.png"));
    EXPECT_EQ(0xFFFFFFu, look(IDD_ABOUT, "about_plain.png"));
    box_look("msgbox_plain.png");
}

TEST_F(Ctl3dTest, Ctl3dLookIsGrey) {
    HINSTANCE lib = LoadLibrary("ctl3dv2.dll");
    proc(lib, "Ctl3dRegister")(Harness::kInstance);
    proc(lib, "Ctl3dAutoSubclass")(Harness::kInstance);
    EXPECT_EQ(0xC0C0C0u, look(IDD_WARN, "warn_ctl3d.png"));
    EXPECT_EQ(0xC0C0C0u, look(IDD_SETUP, "setup_ctl3d.png"));
    EXPECT_EQ(0xC0C0C0u, look(IDD_ABOUT, "about_ctl3d.png"));
    box_look("msgbox_ctl3d.png");
    proc(lib, "Ctl3dUnregister")(Harness::kInstance);
    FreeLibrary(lib);
}

}  // namespace
