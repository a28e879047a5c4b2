// controls_fixture.h — what the edit, list box, combo box and scroll bar tests
// share: a visible parent window that records what its controls tell it,
// and helpers to read those notifications.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "user_fixture.h"

namespace qvtest {

class ControlTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        parent = popup(40, 40, 400, 300, WS_VISIBLE);
        ASSERT_NE(0, parent);
    }

    HWND make(const char* cls, DWORD style, int x, int y, int cx, int cy, WORD id = 100, const char* text = "") {
        return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent, (HMENU)id,
                            w16::Harness::kInstance, nullptr);
    }

    // The notification codes the parent got from control `from` (all when 0).
    std::vector<int> codes(HWND from = 0) const {
        std::vector<int> out;
        for (const Logged& l : rec.of(WM_COMMAND, parent))
            if (!from || (HWND)LOWORD(l.lp) == from) out.push_back((int16_t)HIWORD(l.lp));
        return out;
    }
    int count_code(HWND from, int code) const {
        int n = 0;
        for (int c : codes(from)) n += c == code;
        return n;
    }
    static std::string text_of(HWND h) {
        char buf[512];
        int n = GetWindowText(h, buf, sizeof buf);
        return std::string(buf, n > 0 ? n : 0);
    }
    // The centre of a control in screen coordinates, shifted by dx, dy.
    static POINT at(HWND h, int dx = 0, int dy = 0) {
        RECT r;
        GetWindowRect(h, &r);
        return POINT{(int16_t)((r.left + r.right) / 2 + dx), (int16_t)((r.top + r.bottom) / 2 + dy)};
    }

    HWND parent = 0;
};

}  // namespace qvtest
