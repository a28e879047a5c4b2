// test_hooks.cpp — the switches of test_hooks.h, passed to the module or the
// host part that owns each.
#include "harness/test_hooks.h"

#include "gdi/gdi_objects.h"
#include "host/posix/posix_host.h"
#include "kernel/memory.h"
#include "user/dialog.h"
#include "user/window.h"

namespace w16 {

void fail_nth(Fault what, int nth, FaultMode mode) {
    // The owners take the mode as a flag: false fails the Nth operation alone, true that one and
    // those after it.
    bool on = mode == FaultMode::kFromThenOn;
    // There is no default case, so a value outside the enum sets nothing. A new Fault needs a case
    // here and in fault_points, or it cannot be set or counted.
    switch (what) {
    case Fault::kGlobal: global_fail_nth(nth, on); break;
    case Fault::kGdiObject: gdi_fail_nth(nth, on); break;
    case Fault::kFont: gdi_font_fail_nth(nth, on); break;
    case Fault::kWindow: user_fail_window_nth(nth, on); break;
    case Fault::kDialog: dialog_fail_nth(nth, on); break;
    // kFile uses the host's general file write counter, while the kFileOpen to kFileRename cases
    // below each name one FileOp. Setting one kind goes through a different call from setting the
    // other.
    case Fault::kFile: posix_files().fail_nth(nth, on); break;
    case Fault::kMenu: user_fail_menu_nth(nth, on); break;
    case Fault::kTimer: user_fail_timer_nth(nth, on); break;
    case Fault::kFileOpen: posix_files().fail_op_nth(FileOp::kOpen, nth, on); break;
    case Fault::kFileRead: posix_files().fail_op_nth(FileOp::kRead, nth, on); break;
    case Fault::kFileWrite: posix_files().fail_op_nth(FileOp::kWrite, nth, on); break;
    case Fault::kFileSync: posix_files().fail_op_nth(FileOp::kSync, nth, on); break;
    case Fault::kFileRename: posix_files().fail_op_nth(FileOp::kRename, nth, on); break;
    }
}

int fault_points(Fault what) {
    switch (what) {
    case Fault::kGlobal: return global_fault_points();
    case Fault::kGdiObject: return gdi_fault_points();
    case Fault::kFont: return gdi_font_fault_points();
    case Fault::kWindow: return user_window_fault_points();
    case Fault::kDialog: return dialog_fault_points();
    case Fault::kFile: return posix_files().fault_points();
    case Fault::kMenu: return user_menu_fault_points();
    case Fault::kTimer: return user_timer_fault_points();
    case Fault::kFileOpen: return posix_files().op_fault_points(FileOp::kOpen);
    case Fault::kFileRead: return posix_files().op_fault_points(FileOp::kRead);
    case Fault::kFileWrite: return posix_files().op_fault_points(FileOp::kWrite);
    case Fault::kFileSync: return posix_files().op_fault_points(FileOp::kSync);
    case Fault::kFileRename: return posix_files().op_fault_points(FileOp::kRename);
    }
    // Reached only for a value that no case above names.
    return 0;
}

void faults_clear() {
    // Walks the enum by number, from kGlobal at 0 to kFileRename, and passes 0 to switch each kind
    // off. This relies on kFileRename being the last enumerator; one added after it needs this
    // bound moved.
    for (int f = 0; f <= (int)Fault::kFileRename; f++) fail_nth((Fault)f, 0);
}

// Each figure is asked of its owner at the time of the call and nothing is stored here, so a leak
// test compares a count taken before with one taken after.
int live_count(Live what) {
    switch (what) {
    case Live::kGlobalHandles: return global_handles_in_use();
    case Live::kGdiObjects: return gdi_live_objects();
    case Live::kIcons: return gdi_live_icons();
    case Live::kChildren: return posix_processes().live_children();
    }
    return 0;
}

// This and the fakes below are not faults: faults_clear leaves them in place, so a test has to
// reset each one itself.
void fake_free_space(int64_t bytes) { freespace_override(bytes); }
// Both shares are handed over in one call, so changing one means giving the other again.
void fake_resources(int user_percent, int gdi_percent) { user_resources_override(user_percent, gdi_percent); }
void fake_readonly_dir(const std::string& hostPath, bool readonly) { posix_files().mark_readonly_dir(hostPath, readonly); }
void fake_children_full(bool full) { posix_processes().force_double_fork(full); }

}  // namespace w16
