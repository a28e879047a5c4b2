// user_fixture.h — a recording window class for the USER tests.
//
// Windows of the classes "REC" (CS_DBLCLKS) and "RECND" (without) write every
// message they get into a log and hand it on to DefWindowProc; a test may
// give a window its own reaction through `react`.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "win16/gdi.h"
#include "win16/user.h"

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace qvtest {

struct Logged {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

struct Recorder {
    std::vector<Logged> log;
    // Returns true (and sets *result) to answer a message instead of DefWindowProc.
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> react;

    // The messages of `kinds` in the order they came (all windows, or one).
    std::vector<UINT> messages(const std::vector<UINT>& kinds, HWND only = 0) const {
        std::vector<UINT> out;
        for (const Logged& l : log) {
            if (only && l.hwnd != only) continue;
            for (UINT k : kinds)
                if (l.msg == k) out.push_back(l.msg);
        }
        return out;
    }
    std::vector<Logged> of(UINT msg, HWND only = 0) const {
        std::vector<Logged> out;
        for (const Logged& l : log)
            if (l.msg == msg && (!only || l.hwnd == only)) out.push_back(l);
        return out;
    }
    void clear() { log.clear(); }
};

inline Recorder*& recorder() {
    static Recorder* r = nullptr;
    return r;
}

inline LRESULT recording_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (Recorder* r = recorder()) {
        r->log.push_back(Logged{hwnd, msg, wp, lp});
        LRESULT result = 0;
        if (r->react && r->react(hwnd, msg, wp, lp, &result)) return result;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

// A harness with the two recording classes registered; the grey class
// brush makes erasing visible.
class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorder() = &rec;
        for (int i = 0; i < 2; i++) {
            WNDCLASS wc{};
            wc.style = i == 0 ? CS_DBLCLKS : 0;
            wc.lpfnWndProc = recording_proc;
            wc.hInstance = w16::Harness::kInstance;
            wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
            wc.lpszClassName = i == 0 ? "REC" : "RECND";
            ASSERT_NE(0, RegisterClass(&wc));
        }
    }
    void TearDown() override { recorder() = nullptr; }

    HWND popup(int x, int y, int cx, int cy, DWORD style = 0, const char* cls = "REC", HWND owner = 0,
               DWORD ex = 0) {
        return CreateWindowEx(ex, cls, "test", WS_POPUP | style, x, y, cx, cy, owner, 0,
                              w16::Harness::kInstance, nullptr);
    }
    HWND child(HWND parent, int x, int y, int cx, int cy, WORD id = 1, const char* cls = "REC") {
        return CreateWindow(cls, "child", WS_CHILD | WS_VISIBLE, x, y, cx, cy, parent, (HMENU)id,
                            w16::Harness::kInstance, nullptr);
    }
    // Runs a message loop until WM_QUIT, as WinMain does, with the script of h.
    int loop() {
        return h.run([](HINSTANCE, HINSTANCE, LPSTR, int) {
            MSG msg;
            while (GetMessage(&msg, 0, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            return (int)msg.wParam;
        });
    }

    w16::Harness h;
    Recorder rec;
};

}  // namespace qvtest
