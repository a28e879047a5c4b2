// dialog_fixture.h — what the dialog, button, message box and CTL3D tests share:
// a harness, keyboard steps with held modifiers, in-memory templates, and
// placeholder classes for controls whose module a test does not exercise.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/cp932.h"
#include "harness/harness.h"
#include "harness/harness_dialogs.h"
#include "user/dialog.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace qvtest {

// A key pressed while other keys are held (Shift+Tab): the held keys go
// down first and come up last, as a keyboard sends them.
inline w16::Harness& chord(w16::Harness& h, std::vector<WORD> held, WORD vk, const std::string& text = "",
                           unsigned mods = 0) {
    return h.step("chord", [=](w16::Harness& hh) {
        for (WORD k : held) {
            w16::HostEvent ev;
            ev.type = w16::HostEventType::kKeyDown;
            ev.vk = k;
            ev.modifiers = mods;
            hh.host().push_event(ev);
        }
        w16::HostEvent down;
        down.type = w16::HostEventType::kKeyDown;
        down.vk = vk;
        down.text = text;
        down.modifiers = mods;
        hh.host().push_event(down);
        w16::HostEvent up = down;
        up.type = w16::HostEventType::kKeyUp;
        up.text.clear();
        hh.host().push_event(up);
        for (WORD k : held) {
            w16::HostEvent ev;
            ev.type = w16::HostEventType::kKeyUp;
            ev.vk = k;
            hh.host().push_event(ev);
        }
        return w16::Harness::Step::kDone;
    });
}

inline LRESULT placeholder_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProc(hwnd, msg, wp, lp);
}

// Registers a plain class for each control class the layer does not have
// yet, so that a template's geometry and keyboard can be tested on its own.
inline void ensure_control_classes() {
    w16::dialog_register_classes();
    for (const char* cls : {"EDIT", "LISTBOX", "COMBOBOX", "SCROLLBAR"}) {
        WNDCLASS wc{};
        if (GetClassInfo(0, cls, &wc)) continue;
        wc = WNDCLASS{};
        wc.lpfnWndProc = placeholder_proc;
        wc.lpszClassName = cls;
        wc.style = CS_GLOBALCLASS;
        RegisterClass(&wc);
    }
}

// A dialog template in memory, in the RT_DIALOG binary form.
struct TemplateBuilder {
    std::vector<BYTE> bytes;
    size_t count_at = 0;

    void word(WORD w) {
        bytes.push_back((BYTE)(w & 0xFF));
        bytes.push_back((BYTE)(w >> 8));
    }
    void dword(DWORD d) {
        word((WORD)(d & 0xFFFF));
        word((WORD)(d >> 16));
    }
    void text(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    }
    TemplateBuilder(DWORD style, int x, int y, int cx, int cy, const std::string& caption) {
        dword(style | DS_SETFONT);
        count_at = bytes.size();
        bytes.push_back(0);
        word((WORD)x);
        word((WORD)y);
        word((WORD)cx);
        word((WORD)cy);
        bytes.push_back(0);  // no menu
        bytes.push_back(0);  // the dialog class
        text(caption);
        word(10);
        text("System");
    }
    TemplateBuilder& control(const std::string& cls, WORD id, DWORD style, int x, int y, int cx, int cy,
                             const std::string& label) {
        word((WORD)x);
        word((WORD)y);
        word((WORD)cx);
        word((WORD)cy);
        word(id);
        dword(style | WS_CHILD | WS_VISIBLE);
        if (cls == "BUTTON") bytes.push_back(0x80);
        else if (cls == "STATIC") bytes.push_back(0x82);
        else text(cls);
        text(label);
        bytes.push_back(0);
        bytes[count_at]++;
        return *this;
    }
    // The template as a global memory block (DialogBoxIndirect's form).
    HGLOBAL global() const {
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, (DWORD)bytes.size());
        void* p = GlobalLock(g);
        memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(g);
        return g;
    }
};

}  // namespace qvtest
