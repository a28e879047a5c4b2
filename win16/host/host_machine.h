// host_machine.h — the machine's half of the host interface: files,
// processes, memory and the session.
//
// Part of host.h: the layer reaches these doors only as host()->files(),
// host()->processes(), host()->memory() and host()->session(). Paths here
// are host paths and words are UTF-8; nothing here knows DOS paths or CP932.
// One implementation (host/posix/) serves every backend, so all hosts share
// the machine's state (open descriptors, started children, reserved memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "win16/types.h"

namespace w16 {

// What a stat tells the layer: enough to notice an outside change.
struct HostStat {
    bool exists = false;
    bool is_dir = false;
    bool is_exec = false;     // a regular file with an execute bit for us
    bool is_regular = false;  // a regular file (not a FIFO or device, which may block a read)
    uint64_t size = 0;
    int64_t mtime_ns = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
};

// Every file operation of the layer (the DOS view, profile files, icons,
// resources of other programs, help files).
class HostFiles {
public:
    virtual ~HostFiles() = default;

    virtual HostStat stat(const std::string& path) = 0;
    virtual bool is_writable_dir(const std::string& path) = 0;

    // Reads a whole file; false when it cannot be opened or read.
    virtual bool read_file(const std::string& path, std::string* data) = 0;

    // Writes a whole file atomically: a temporary file in the same directory,
    // written and flushed, renamed over path, the directory flushed. False (and
    // the old file untouched, the temporary removed) on any failure.
    virtual bool write_atomic(const std::string& path, const std::string& data) = 0;

    // The names in a directory (without "." and ".."); false when it cannot be read.
    virtual bool list_dir(const std::string& path, std::vector<std::string>* names) = 0;

    // Creates a directory and its missing parents (mode 0700 for new ones).
    virtual bool make_dirs(const std::string& path) = 0;
    virtual bool remove(const std::string& path) = 0;

    // Low-level handles for the DOS file calls (_lopen and friends); -1 on failure.
    virtual int open(const std::string& path, bool write, bool create_truncate) = 0;
    virtual long read(int fd, void* buffer, unsigned long count) = 0;
    virtual long write(int fd, const void* buffer, unsigned long count) = 0;
    virtual long long seek(int fd, long long offset, int origin) = 0;  // origin 0, 1, 2
    virtual int close(int fd) = 0;
    // Cuts an open file to `length` bytes; false on failure.
    virtual bool truncate(int fd, long long length) = 0;

    // The user's home and the per-user data folder ($XDG_DATA_HOME/quorvel or
    // ~/.local/share/quorvel), created on first use.
    virtual std::string home() = 0;
    virtual std::string user_data_dir() = 0;

    // The working directory: $PWD when it names the same directory as the
    // kernel's answer (so a directory reached through a symbolic link keeps the
    // name it was entered by), else the kernel's answer; "/" when neither works.
    virtual std::string getcwd() = 0;

    // The running program's file as the kernel knows it (links resolved); false
    // when it cannot tell.
    virtual bool self_exe(std::string* path) = 0;

    // Counts the calls above that can add, remove or rename names (atomic writes,
    // new directories, removals, creating opens, read-only marks), so a cache of
    // name lookups can tell that its own process changed something.
    virtual uint64_t change_count() = 0;

    // Starts reading these files (host paths) into the system's file cache in
    // the background, so that reading them later waits less for the disk; the
    // call returns at once and never changes what any read gives. Paths that
    // are no regular files are skipped.
    virtual void prefetch(const std::vector<std::string>& paths) { (void)paths; }
};

// What kind of start a HostStart is, for records and for a desktop's notice;
// it does not change how the program is started.
enum class StartKind : uint8_t { kHostProgram, kWindowsProgram, kDocument, kDesktopEntry };

// A program to start, as SHELL decided it: no word is ever given to a shell.
struct HostStart {
    StartKind kind = StartKind::kHostProgram;
    std::string file;                      // what was asked to start (host path): the document or program
    std::string program;                   // the host path executed
    std::vector<std::string> argv;         // argv[0] first
    std::string directory;                 // working directory; "" keeps ours
    int show = 1;                          // the SW_ state asked for
    std::vector<std::string> environment;  // "NAME=VALUE": added to, or replacing in, ours
};

// ShellExecute's value for a program that runs: above 32, and naming no
// module of ours, since the new program's instance lives elsewhere.
constexpr UINT kStarted = 33;

class HostProcesses {
public:
    virtual ~HostProcesses() = default;

    // Starts the program detached (nothing waits for it, it never stays a
    // zombie). The answer is ShellExecute's: kStarted once its exec succeeded,
    // else the Windows code of the failure (2 not found, 3 path not found,
    // 5 access denied, 8 out of memory, 11 bad format; 0 for anything else),
    // as the host's virtual keys are the Windows ones.
    virtual UINT start(const HostStart& start) = 0;

    // The first directory of $PATH holding an executable file `name`, joined
    // with it; "" when there is none. A name holding '/' is not searched.
    virtual std::string find_in_path(const std::string& name) = 0;
};

// The figure GetFreeSpace reports and the address space behind global memory
// blocks, which keep their address when they are resized (a reserved range,
// committed page by page).
class HostMemory {
public:
    virtual ~HostMemory() = default;

    // The memory the host can give to programs now, in bytes; -1 when the
    // figure cannot be read.
    virtual int64_t available() = 0;

    // `bytes` rounded up to whole pages of the host.
    virtual size_t page_round(size_t bytes) = 0;

    // Reserves `bytes` of address space, none of it usable yet; nullptr on failure.
    virtual void* reserve(size_t bytes) = 0;

    // Makes [base, base + new_bytes) usable, from a range of which old_bytes were
    // usable (both rounded up to whole pages). Growing commits the pages
    // between; shrinking hands the pages behind new_bytes back to the host, and
    // they read as zero when committed again. False (nothing changed) when the
    // host has no memory for the growth.
    virtual bool commit(void* base, size_t old_bytes, size_t new_bytes) = 0;

    // Gives a reserved range back to the host, committed pages included.
    virtual void release(void* base, size_t bytes) = 0;
};

// The user's session on the machine: a configured command and a restart.
class HostSession {
public:
    virtual ~HostSession() = default;

    // Runs argv (argv[0] looked up in PATH, never through a shell) and waits for
    // it; its exit status, or -1 when it could not be started or was killed.
    virtual int run_wait(const std::vector<std::string>& argv) = 0;

    // Replaces the process with the program file again (argv as given); returns
    // only when that fails.
    virtual void restart_self(const std::vector<std::string>& argv) = 0;
};

}  // namespace w16
