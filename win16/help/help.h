// help.h — the help viewer inside the layer: what WinHelp (winhelp.cpp) asks
// of the viewer window (viewer.cpp), and what tests may look at.
//
// There is at most one viewer. It is an ordinary top-level window of the
// program, run by the program's own message loop; nothing here is modal.
#pragma once

#include <string>
#include <vector>

#include "help/helpdoc.h"
#include "win16/user.h"

namespace w16 {

// The viewer's window class.
constexpr const char* kHelpViewerClass = "QVHELP";

// Shows `doc` (read from the DOS path `file`) in the viewer: makes the window
// when there is none, else replaces what it shows; scrolls to block `block`
// (-1: the top) and brings the window forward. False when the window cannot be
// made (the document is then dropped).
bool help_viewer_show(const std::string& file, HelpDoc doc, int block);
// The viewer's window; 0 when none is open.
HWND help_viewer_window();
// The file the viewer shows ("" when none); compared by WinHelp without case.
const std::string& help_viewer_file();
// The document the viewer shows; nullptr when none is open.
const HelpDoc* help_viewer_doc();
// Scrolls an open viewer to block `block` (-1: the top) and brings it forward.
void help_viewer_go(int block);
// Brings an open viewer forward (restored when minimized), keeping its place.
void help_viewer_raise();
// Closes the viewer (nothing when none is open).
void help_viewer_close();

// What a test can see of the viewer (all pixels, client coordinates).
struct HelpViewerFacts {
    HWND hwnd = 0;
    int top = 0;        // the document's y shown at the client's top
    int max_top = 0;    // the largest `top` (0 when it all fits)
    int line = 0;       // one arrow-key step
    int page = 0;       // one Page Up / Page Down step
    RECT text{};        // where the document is drawn
    RECT bar{};         // the scroll bar
    RECT thumb{};       // its thumb
    std::vector<int> block_y;  // each block's y in the document
    size_t rows = 0;    // wrapped lines in all
};
bool help_viewer_facts(HelpViewerFacts* facts);

}  // namespace w16
