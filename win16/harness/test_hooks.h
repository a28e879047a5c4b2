// test_hooks.h — the one header for reaching under the layer in tests:
// faults, counts and fixed answers.
//
// Nothing here changes behaviour until a test sets it; faults_clear() and
// the end of a Harness switch the faults off again. One spelling for every
// fault: fail_nth(Fault::k..., n) makes the Nth such operation from now
// (1 = the next) fail, once; fail_nth(Fault::k..., n, FaultMode::kFromThenOn)
// makes it and every one after it fail; 0 switches it off.
#pragma once

#include <cstdint>
#include <string>

namespace w16 {

enum class Fault : uint8_t {
    kGlobal,     // GlobalAlloc, or GlobalReAlloc to a new size (never a flag change or discard)
    kGdiObject,  // any GDI object but a stock object or an icon; fonts count too
    kFont,       // a font, whatever else is made in between
    kWindow,     // a window creation, as if the USER heap were full
    kDialog,     // a dialog creation
    kFile,       // a file write operation of the host: an atomic write, a
                 // removal, an open for writing, a write or a truncation
    kMenu,       // a menu, as if the USER heap were full
    kTimer,      // a timer (SetTimer), likewise
    // The host's file system calls one by one, as the disk or the kernel
    // fails them: every open (for reading or writing, an atomic write's
    // temporary too), read, write (failing as a full disk does), fsync of a
    // file or its folder, and rename.
    kFileOpen,
    kFileRead,
    kFileWrite,
    kFileSync,
    kFileRename,
};
enum class FaultMode : uint8_t {
    kOnce,        // the Nth operation alone fails (a transient shortage)
    kFromThenOn,  // the Nth and every later one fail (the resource is gone)
};
void fail_nth(Fault what, int nth, FaultMode mode = FaultMode::kOnce);
void faults_clear();
// The operations of this kind since fail_nth for it or faults_clear, failed
// or not: a run with no fault set counts the points a fault loop can try.
int fault_points(Fault what);

// What is alive now.
enum class Live : uint8_t {
    kGlobalHandles,  // global memory handles not yet freed
    kGdiObjects,     // GDI objects but stock objects and icons
    kIcons,          // icons but stock icons
    kChildren,       // programs the host started that have not been reaped
};
int live_count(Live what);

// Fixed answers; a negative figure (or false, "") returns to the real one.
// GetFreeSpace reports `bytes`, capped to 32 bits.
void fake_free_space(int64_t bytes);
// GetFreeSystemResources reports these shares (percent).
void fake_resources(int user_percent, int gdi_percent);
// The host's files say this directory (exact host path) is not writable;
// root ignores permissions, so chmod alone cannot make one. "" clears all.
void fake_readonly_dir(const std::string& hostPath, bool readonly);
// Program starts behave as if the table of started children were full (the
// double fork that hands the program to init).
void fake_children_full(bool full);

}  // namespace w16
