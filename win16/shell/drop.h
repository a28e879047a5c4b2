// drop.h — the drop handle behind WM_DROPFILES.
//
// SHELL owns it: USER finds the window under a drop of host files and asks
// the handler SHELL installed (drop_install) for the handle, which SHELL
// makes of the files' DOS paths.
//
// A drop is one global memory block: a small header (its size, the point in
// client coordinates, whether the point lies in the non-client area, the
// number of files, a signature) followed by the files' DOS paths (CP932),
// each zero-terminated, and one more zero. The receiver reads it with
// DragQueryFile / DragQueryPoint and frees it with DragFinish.
#pragma once

#include <string>
#include <vector>

#include "win16/types.h"

namespace w16 {

// Longest path a drop carries, in bytes; a longer one is cut (never inside
// a double-byte character), so no name can grow a receiver's buffer needs
// beyond what DragQueryFile reports.
constexpr int kDropPathMax = 259;

// Makes the drop of `count` files at pt (client coordinates of the window
// it is posted to; a negative coordinate means the non-client area). Null
// or empty paths are skipped. 0 when the block cannot be allocated or count
// is negative or above 0xFFFE.
HDROP drop_create(POINT pt, const char* const* dosPaths, int count);

// The drop of host files (UTF-8 paths) at pt: their DOS paths, leaving out
// those that have none. 0 when none is left or the block cannot be allocated.
HDROP drop_create_from_host(POINT pt, const std::vector<std::string>& hostPaths);

// Whether DragAcceptFiles turned dropping on for the window. USER asks this
// before it hands a drop to a window, and calls drop_forget when a window is
// destroyed, so a handle used again starts without the flag.
bool drop_accepts(HWND hwnd);
void drop_forget(HWND hwnd);

// Hands USER the handler above, so that dropped files reach windows as
// WM_DROPFILES; the entry and the test harness call it once USER runs.
void drop_install();

}  // namespace w16
