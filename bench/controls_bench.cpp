// controls_bench.cpp — the controls' hot paths: a typed character in an edit
// field (insertion, notifications and the control's own repaint), painting a
// full list box of text rows, scrolling it by a line, and opening and
// closing a combo box's list.
#include <benchmark/benchmark.h>

#include "harness/harness.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace {

// Times four control operations by sending messages to real control windows under a plain popup
// parent. Each benchmark declares its Harness before making a window and finishes its setup before
// the state loop, so only the loop body is timed. Where UpdateWindow follows a message, it forces
// the pending paint into the same iteration.
LRESULT parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

HWND make_parent() {
    WNDCLASS wc{};
    wc.lpfnWndProc = parent_proc;
    wc.hInstance = w16::Harness::kInstance;
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "BENCHPARENT";
    RegisterClass(&wc);
    // The parent has to be visible, as children of a hidden window are not painted.
    return CreateWindow("BENCHPARENT", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0,
                        w16::Harness::kInstance, nullptr);
}

HWND child(HWND parent, const char* cls, DWORD style, int cx, int cy) {
    return CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, cx, cy, parent, (HMENU)100,
                        w16::Harness::kInstance, nullptr);
}

void BM_EditTypeCharacter(benchmark::State& state) {
    w16::Harness h;
    HWND edit = child(make_parent(), "EDIT", ES_AUTOHSCROLL, 260, 24);
    SetFocus(edit);
    SendMessage(edit, EM_LIMITTEXT, 0, 0);
    int n = 0;
    for (auto _ : state) {
        // The letters run from a to z and start over: n = 26 gives 'a' again. The reset below is
        // timed too, once in 79 characters.
        SendMessage(edit, WM_CHAR, 'a' + (n % 26), 1);
        // Keep the text a line long, as a real field is: start again at 79.
        if (++n % 79 == 0) SetWindowText(edit, "");
    }
}
BENCHMARK(BM_EditTypeCharacter);

void BM_ListBoxPaintFull(benchmark::State& state) {
    w16::Harness h;
    HWND parent = make_parent();
    HWND list = child(parent, "LISTBOX", WS_VSCROLL | LBS_NOTIFY, 200, 240);
    // 200 rows are far more than 240 pixels can show, so the paint covers a full box.
    for (int i = 0; i < 200; i++) SendMessage(list, LB_ADDSTRING, 0, MAKELP_PTR("C:\\WINDOWS\\NOTEPAD.EXE"));
    // Row 3 is in view, which puts one highlighted row into each paint.
    SendMessage(list, LB_SETCURSEL, 3, 0);
    for (auto _ : state) {
        // Without this, UpdateWindow would find nothing to paint after the first pass.
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
    }
}
BENCHMARK(BM_ListBoxPaintFull);

void BM_ListBoxScrollLine(benchmark::State& state) {
    w16::Harness h;
    HWND list = child(make_parent(), "LISTBOX", WS_VSCROLL, 200, 240);
    for (int i = 0; i < 1000; i++) SendMessage(list, LB_ADDSTRING, 0, MAKELP_PTR("entry"));
    int top = 0;
    for (auto _ : state) {
        // The top row runs from 0 to 899 and wraps, so one step in 900 is a long jump back. With
        // 1000 rows at least 100 remain from the top row on, which keeps the list from stopping at
        // its end.
        top = (top + 1) % 900;
        SendMessage(list, LB_SETTOPINDEX, (WPARAM)top, 0);
        UpdateWindow(list);
    }
}
BENCHMARK(BM_ListBoxScrollLine);

void BM_ComboDropAndClose(benchmark::State& state) {
    w16::Harness h;
    HWND combo = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL,
                              10, 10, 200, 120, make_parent(), (HMENU)101, w16::Harness::kInstance, nullptr);
    for (int i = 0; i < 20; i++) SendMessage(combo, CB_ADDSTRING, 0, MAKELP_PTR("history entry"));
    for (auto _ : state) {
        SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
        // The update has to come while the list is open; after closing there would be no list left
        // to draw.
        UpdateWindow(GetDesktopWindow());
        SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    }
}
BENCHMARK(BM_ComboDropAndClose);

}  // namespace
