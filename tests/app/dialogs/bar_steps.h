// bar_steps.h — script steps that the dialog tests of the running bar share:
// opening a dialog the ways the bar offers, dropping files on it, and ending
// the bar.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/harness_dialogs.h"
#include "toolbar/toolitems.h"
#include "win16/user.h"

namespace qvtest {

// How the user asks the bar for a command.
enum class Way { kSysMenu, kMenu, kToolItem };

// Starts the bar's command `id` (or clicks the tool item of `kind`) once the
// bar is up, and waits for `dialog`.
inline void open_from_bar(w16::Harness& h, const char* dialog, UINT id, int kind, Way way) {
    h.wait_for_window("QUORVL").wait(100);
    h.step("ask the bar", [=](w16::Harness& hh) {
        HWND bar = FindWindow("QUORVL", nullptr);
        if (way == Way::kSysMenu) PostMessage(bar, WM_SYSCOMMAND, id, 0);
        if (way == Way::kMenu) PostMessage(bar, WM_COMMAND, id, 0);
        if (way == Way::kToolItem) {
            const RECT& rc = ToolItems[kind].rc;
            POINT p = {(int16_t)((rc.left + rc.right) / 2), (int16_t)((rc.top + rc.bottom) / 2)};
            ClientToScreen(bar, &p);
            hh.click_now(p);
        }
        return w16::Harness::Step::kDone;
    });
    w16::wait_for_dialog(h, dialog);
}

// A file manager drops host paths: the file Z:\\a\\b of the DOS view is /a/b.
inline std::string host_path(const std::string& dos) {
    std::string p = dos.rfind("Z:", 0) == 0 ? dos.substr(2) : dos;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// Drops the files (DOS paths of drive Z:) on the middle of the open dialog.
inline void drop_on_dialog(w16::Harness& h, const char* dialog, std::vector<std::string> files) {
    for (std::string& f : files) f = host_path(f);
    h.step("drop on the dialog", [dialog, files](w16::Harness& hh) {
        RECT rc = hh.info(w16::find_dialog(dialog)).rect;
        w16::HostEvent ev;
        ev.type = w16::HostEventType::kDropFiles;
        ev.x = (rc.left + rc.right) / 2;
        ev.y = (rc.top + rc.bottom) / 2;
        ev.files = files;
        hh.host().push_event(ev);
        return w16::Harness::Step::kDone;
    });
    h.wait(50);
}

// Where a test leaves the pictures of the dialogs for a look.
inline std::string look_path(const std::string& name) {
    std::filesystem::create_directories(std::string(QV_BINARY_DIR) + "/dialog_looks");
    return std::string(QV_BINARY_DIR) + "/dialog_looks/" + name;
}

// Closes the bar and runs the script; the bar ends cleanly.
inline void run_and_close(w16::Harness& h) {
    h.close("QUORVL");
    EXPECT_EQ(0, h.run(WinMain));
    EXPECT_TRUE(h.ok()) << h.report();
}

}  // namespace qvtest
