// help.h — the help viewer inside the layer: what WinHelp (winhelp.cpp) asks
// of the viewer window (viewer.cpp) and its search dialog (search.cpp), and
// what tests may look at.
//
// There is at most one viewer. It is an ordinary top-level window of the
// program, run by the program's own message loop; only its search dialog is
// modal (over the viewer alone). The viewer shows one page of the document
// (helpdoc.h: a topic, or what comes before the first one) at a time.
#pragma once

#include <string>
#include <vector>

#include "help/helpdoc.h"
#include "win16/user.h"

namespace w16 {

// The viewer's window class.
constexpr const char* kHelpViewerClass = "QVHELP";

// The buttons of the viewer's bar, left to right: 目次 (the contents page),
// 検索 (the search dialog), 戻る (back through the pages shown), << and >>
// (the page before and after, in file order). Their control ids are
// kHelpButtonBase + the button.
enum HelpButton { kHelpContents, kHelpSearch, kHelpBack, kHelpPrev, kHelpNext, kHelpButtonCount };
constexpr int kHelpButtonBase = 100;

// The search dialog: its template name (as the harness finds dialogs) and
// its controls; IDOK is 表示.
constexpr const char* kHelpSearchDialog = "HELP_SEARCH";
constexpr int kHelpSearchEdit = 201;
constexpr int kHelpSearchList = 202;

// A UTF-8 text of this module in CP932: the viewer's texts are written in
// UTF-8 here and converted when shown (one without a CP932 form is a bug).
std::string help_text(const char* utf8);

// Runs the search dialog over `owner` for `doc`: the topic block chosen, or
// -1 when it was cancelled or could not be made.
int help_search_run(HWND owner, const HelpDoc& doc);

// Shows `doc` (read from the DOS path `file`) in the viewer: makes the window
// when there is none, else replaces what it shows (and forgets the pages
// shown before); shows the page of block `block` scrolled to it (-1: the
// contents) and brings the window forward. False when the window cannot be
// made (the document is then dropped).
bool help_viewer_show(const std::string& file, HelpDoc doc, int block);
// The viewer's window; 0 when none is open.
HWND help_viewer_window();
// The file the viewer shows ("" when none); compared by WinHelp without case.
const std::string& help_viewer_file();
// The document the viewer shows; nullptr when none is open.
const HelpDoc* help_viewer_doc();
// Shows the page of block `block` in an open viewer, scrolled to the block
// (-1: the contents, from its top), and brings it forward. Another page than
// the one shown is remembered for 戻る.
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
    std::vector<int> block_y;  // each block's y on the page; -1 for blocks of other pages
    size_t rows = 0;    // wrapped lines on the page
    int page_index = 0; // the page shown (help_pages order)
    int pages = 0;
    size_t history = 0;  // pages 戻る can go back through
    RECT button_bar{};
    HWND buttons[kHelpButtonCount] = {};
    // The jumps on the page, each piece of one (a jump wrapped over two lines
    // has two) where it shows now (client coordinates, perhaps outside the
    // text area); `jump` counts the page's jumps in text order.
    struct Hot {
        RECT rect{};
        int jump = 0;
        int topic = 0;  // the topic block it leads to
    };
    std::vector<Hot> hots;
    int focus = -1;  // the jump Tab has chosen; -1 none
};
bool help_viewer_facts(HelpViewerFacts* facts);

}  // namespace w16
