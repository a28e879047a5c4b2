// queue.h — USER's message loop machinery, for the layer's own modules.
//
// One loop for everything: GetMessage, PeekMessage and the nested loops of
// dialogs, message boxes and menus all take messages from the same queue,
// which blocks in the host until an event, a posted message or the next timer
// deadline. Host events become messages through a table indexed by the host's
// event type (input.cpp).
#pragma once

#include <string>
#include <vector>

#include "host/host.h"
#include "win16/user.h"

namespace w16 {

constexpr int kPostedQueueCapacity = 1024;
constexpr int kInputQueueCapacity = 256;
constexpr int kMaxTimers = 32;
constexpr int kMaxSendDepth = 200;

// Starts USER on the installed host: empties every table and makes the
// desktop window as large as the host's screen. Stops it again: every window
// is destroyed without messages, every table emptied.
void user_start();
void user_stop();

// A nested message loop, as a modal dialog, a message box or a tracked menu
// runs it: messages are taken and dispatched until *done becomes true.
// pre_translate (may be null) sees each message first and returns true when
// it handled it (IsDialogMessage, menu keys). When the queue goes idle,
// idle_owner (when set) gets WM_ENTERIDLE with idle_code. A WM_QUIT ends the
// loop, is posted again for the outer loop, and makes the result false.
struct ModalLoop {
    const bool* done = nullptr;
    bool (*pre_translate)(MSG* msg, void* context) = nullptr;
    void* context = nullptr;
    HWND idle_owner = 0;
    WPARAM idle_code = 0;
};
bool user_modal_loop(const ModalLoop& loop);

// Input messages made from host events, in arrival order, coalescing moves.
bool input_post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD time);
// Turns one host event into messages (the dispatch table of input.cpp).
void input_host_event(const HostEvent& ev);
// Keeps the characters a key press typed for TranslateMessage.
void input_keep_translation(WORD vk, DWORD time, const std::string& text);
bool input_take_translation(WORD vk, DWORD time, std::string* text);
void input_reset();
// What the input method is composing in a window (kComposition): the text
// (CP932), the caret in it and the part being converted, as byte offsets at
// character starts. The field with the focus shows it at its caret; the
// window's own text changes only when the input method commits.
struct Composition {
    HWND hwnd = 0;
    std::string text;
    int caret = 0;
    int target_from = 0, target_to = 0;
};
// The composition shown in hwnd; null when nothing is composed there.
const Composition* input_composition(HWND hwnd);
// GetKeyState answers for the input message taken last, as on Windows: the
// keys and buttons move when their messages are taken from the queue, not
// when the host reports them (GetAsyncKeyState tells that).
void input_sync_key_state(const MSG& msg);

// Where dropped files go. SHELL owns drop handles (WM_DROPFILES) and the
// windows that called DragAcceptFiles, and installs its handler once
// (drop_install); USER only finds the window under the drop and the point.
// Until a handler is installed, drops are ignored.
struct DropHandler {
    // Whether DragAcceptFiles turned dropping on for the window.
    bool (*accepts)(HWND hwnd) = nullptr;
    // The drop handle for host files dropped at pt (client coordinates of the
    // receiving window; negative: its non-client area); 0 when none of the
    // files can be handed over or the handle cannot be made.
    HDROP (*make)(POINT pt, const std::vector<std::string>& host_paths) = nullptr;
    // The window is gone: a handle used again starts without the flag.
    void (*forget)(HWND hwnd) = nullptr;
};
void input_set_drop_handler(const DropHandler& handler);

// The tick clock of the host in milliseconds (the virtual clock when headless).
int64_t user_now();

// Re-reads the host's screen size (the desktop window follows it).
void user_screen_changed();

}  // namespace w16
