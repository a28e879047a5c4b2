// controls.h — what the edit, list box, combo box and scroll bar files share:
// their class registration, the scroll bar's drawing and pointer tracking
// (used by the SCROLLBAR control and by a list box's own vertical bar), the
// caret's hooks, and the messages private to the layer between a combo box
// and the edit field and list it is made of.
#pragma once

#include <string>

#include "win16/user.h"

namespace w16 {

// Registers EDIT, LISTBOX, COMBOBOX and SCROLLBAR when they are not yet
// registered (USER's start empties the class table). Cheap when done.
void controls_register_classes();
void edit_register_class();
void listbox_register_class();
void combobox_register_class();
void scrollbar_register_class();
// Forget every control's state (USER's start).
void edit_reset();
void listbox_reset();
void combobox_reset();
void scroll_forget_all();

// Messages private to the layer (below WM_USER, unused by Windows 3.1).
constexpr UINT kLbSetCombo = 0x00E0;      // wParam: the combo box a drop-down list serves
constexpr UINT kLbTrackPoint = 0x00E1;    // lParam: a screen point; selects the row there (no notify), result its index or -1
constexpr UINT kLbScrollChanged = 0x00E2; // the window's own scroll bar changed: redraw it
constexpr UINT kCbEditKey = 0x00E3;       // wParam: a key the combo's edit field passes on; result nonzero when used

// The drop-down list of a combo box (0 for another window).
HWND combobox_list(HWND combo);

// The vertical bar of a list box in screen coordinates; false when it shows none.
bool listbox_bar_screen_rect(HWND list, RECT* out);

// ---- Scroll bars -------------------------------------------------------------
struct ScrollInfo {
    int min = 0;
    int max = 100;
    int pos = 0;
    UINT disabled = 0;  // ESB_DISABLE_LTUP / ESB_DISABLE_RTDN bits
    bool shown = true;
};

// The state of a bar: SB_CTL for a SCROLLBAR control, SB_HORZ or SB_VERT for
// a window's own; null for a window that does not exist.
ScrollInfo* scroll_info(HWND hwnd, int bar);

// The parts of a bar, from the top (left) end.
enum ScrollPart { kPartNone, kPartLineUp, kPartPageUp, kPartThumb, kPartPageDown, kPartLineDown };

// Draws a bar into rc; `pressed` is the part held down (drawn pushed),
// `track_pos` the thumb's place while it is dragged (-32768 when not).
// The trough takes `trough` (the answer to WM_CTLCOLOR with CTLCOLOR_SCROLLBAR).
void scroll_draw(HDC hdc, const RECT& rc, bool vertical, const ScrollInfo& si, bool enabled, int pressed,
                 int track_pos, HBRUSH trough);
// The part under a point, and the thumb's rectangle.
int scroll_hit(const RECT& rc, bool vertical, const ScrollInfo& si, POINT pt);
RECT scroll_thumb_rect(const RECT& rc, bool vertical, const ScrollInfo& si, int pos);

// Pointer tracking of a bar, as the SCROLLBAR control and a list box's bar
// share it: `owner` is the window the pointer messages arrive at (it takes
// the capture), `bar_rc` the bar in its client coordinates, `target` the
// window told with WM_HSCROLL / WM_VSCROLL and `ctl` the control named in
// their lParam (0 for a window's own bar). The first scroll code goes at
// once; held, it repeats on the owner's timer kScrollTimerId.
constexpr UINT kScrollTimerId = 0x7FF0;
bool scroll_track_begin(HWND owner, const RECT& bar_rc, bool vertical, ScrollInfo* si, POINT pt, HWND target,
                        HWND ctl);
void scroll_track_move(HWND owner, POINT pt);
void scroll_track_end(HWND owner, POINT pt);
void scroll_track_timer(HWND owner);
bool scroll_tracking(HWND owner, int* pressed, int* track_pos);
void scroll_track_cancel(HWND owner);
void scroll_forget(HWND hwnd);

// ---- Shared drawing ------------------------------------------------------------
// The three-dimensional frame CTL3D gives an edit field, a list or a combo
// box: the control's own border line and a ring just outside it, drawn into
// the parent. Nothing happens unless CTL3D is active.
void control_draw_3d_frame(HWND hwnd);
// The WM_NCPAINT of a control: the plain border, or the CTL3D frame.
void control_nc_paint(HWND hwnd);

// ---- The caret -------------------------------------------------------------------
// Forgets the caret of a window going away, and everything at USER's stop.
void caret_forget(HWND hwnd);

// ---- Text helpers --------------------------------------------------------------
// The byte offset of the character before / after offset i (CP932 aware).
int dbcs_prev(const std::string& s, int i);
int dbcs_next(const std::string& s, int i);
// Cuts s to at most n bytes without splitting a double-byte character.
void dbcs_cut(std::string* s, int n);

}  // namespace w16
