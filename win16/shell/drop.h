// drop.h — the drop handle behind WM_DROPFILES, for the hosts and USER.
//
// A drop is one global memory block: a small header (its size, the point in
// client coordinates, whether the point lies in the non-client area, the
// number of files, a signature) followed by the files' DOS paths (CP932),
// each zero-terminated, and one more zero. The receiver reads it with
// DragQueryFile / DragQueryPoint and frees it with DragFinish.
#pragma once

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

// Whether DragAcceptFiles turned dropping on for the window. Hosts ask this
// before they hand a drop to a window; USER calls drop_forget when a window
// is destroyed, so a handle used again starts without the flag.
bool drop_accepts(HWND hwnd);
void drop_forget(HWND hwnd);

}  // namespace w16
