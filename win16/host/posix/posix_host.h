// posix_host.h — the machine's doors of the host interface on POSIX, shared
// by every backend.
//
// Implements HostFiles, HostProcesses, HostMemory and HostSession
// (host_machine.h) with POSIX and Linux calls, one process-wide object each,
// and PosixHost, the base of the headless and X11 hosts, which hands them
// out and reads the real clocks. Does not implement a display: the
// machine-only host (host_machine_only) answers that it has none. Nothing
// else in win16/ includes POSIX headers for these concerns; the layer's
// modules reach this code only through host(). The few calls below the
// interface (fault and fake switches, counts) are for the test harness.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/fault_switch.h"
#include "host/host.h"

namespace w16 {

// The system calls a test can make fail one by one: each open (for reading
// or writing, the temporary of an atomic write included), each read, each
// write (as a full disk fails it, ENOSPC), each fsync (the file's and its
// folder's) and each rename.
enum class FileOp : uint8_t { kOpen, kRead, kWrite, kSync, kRename, kCount };

// Paths are host paths (UTF-8). Test builds can make writes fail on demand.
class PosixFiles final : public HostFiles {
public:
    HostStat stat(const std::string& path) override;
    bool is_writable_dir(const std::string& path) override;
    bool read_file(const std::string& path, std::string* data) override;
    bool write_atomic(const std::string& path, const std::string& data) override;
    bool list_dir(const std::string& path, std::vector<std::string>* names) override;
    bool make_dirs(const std::string& path) override;
    bool remove(const std::string& path) override;
    int open(const std::string& path, bool write, bool create_truncate) override;
    long read(int fd, void* buffer, unsigned long count) override;
    long write(int fd, const void* buffer, unsigned long count) override;
    long long seek(int fd, long long offset, int origin) override;
    int close(int fd) override;
    bool truncate(int fd, long long length) override;
    std::string home() override;
    std::string user_data_dir() override;
    std::string getcwd() override;
    bool self_exe(std::string* path) override;
    uint64_t change_count() override;
    void prefetch(const std::vector<std::string>& paths) override;

    // Test hook: the Nth write operation from now (1 = the next) fails, once
    // or, with from_then_on, every one from the Nth on; 0 = none. Write
    // operations are atomic writes, removals, opens for writing, writes and
    // truncations. fault_points: such operations since fail_nth.
    void fail_nth(int nth_write, bool from_then_on = false);
    int fault_points() const { return fault_.seen; }
    // Test hook: the Nth system call of one kind from now fails, once or from
    // then on; 0 = none. op_fault_points: such calls since fail_op_nth.
    void fail_op_nth(FileOp op, int nth, bool from_then_on = false);
    int op_fault_points(FileOp op) const { return op_fault_[(int)op].seen; }

    // Test hook: is_writable_dir answers false for this directory (exact host
    // path) while `readonly` is set; root ignores directory permissions, so
    // tests cannot get a read-only directory from chmod alone. "" clears all marks.
    void mark_readonly_dir(const std::string& path, bool readonly);

private:
    bool write_fault();
    bool op_fault(FileOp op);  // true (errno set) when the call is to fail
    bool write_all(int fd, const char* p, size_t n);

    FaultSwitch fault_;     // the injected write failure
    FaultSwitch op_fault_[(int)FileOp::kCount];  // the injected system call failures
    uint64_t changes_ = 0;  // name-changing operations so far
};

// A program is started directly (never through a shell, so no word of its
// arguments is ever interpreted), in its own session, with /dev/null as its
// input and only our standard output and error inherited. It is detached:
// nothing waits for it to end, and it never stays a zombie — our SIGCHLD
// handler reaps exactly the children started here, or, when too many are
// alive, a double fork hands the program to init. Whether the exec itself
// succeeded is known when the call returns, so the caller learns ENOENT,
// EACCES or ENOEXEC of the real start, as its Windows code.
class PosixProcesses final : public HostProcesses {
public:
    UINT start(const HostStart& start) override;
    std::string find_in_path(const std::string& name) override;

    // How many programs started here have not ended (or not been reaped)
    // yet; for tests.
    int live_children();

    // Test hook: while set, every start takes the double fork that is
    // otherwise used only when too many started children are alive.
    void force_double_fork(bool force);
};

// Linux: MemAvailable of /proc/meminfo, or MemFree + Buffers + Cached where
// the kernel is too old to report it, with its free part read fresh on each
// call (sysinfo) and the rest at most ten seconds old; mmap for the ranges.
class PosixMemory final : public HostMemory {
public:
    int64_t available() override;
    size_t page_round(size_t bytes) override;
    void* reserve(size_t bytes) override;
    bool commit(void* base, size_t old_bytes, size_t new_bytes) override;
    void release(void* base, size_t bytes) override;
};

// The parser behind PosixMemory::available, for a meminfo text; -1 when the
// text holds neither figure.
int64_t posix_parse_meminfo(std::string_view meminfo);

class PosixSession final : public HostSession {
public:
    int run_wait(const std::vector<std::string>& argv) override;
    void restart_self(const std::vector<std::string>& argv) override;
};

// The process-wide doors.
PosixFiles& posix_files();
PosixProcesses& posix_processes();
PosixMemory& posix_memory();
PosixSession& posix_session();

// The base of the hosts: the machine's doors and the real clocks (steady and
// system clocks, in milliseconds). A host overrides what it does otherwise
// (the headless host's virtual clock, the harness's recorded starts).
class PosixHost : public Host {
public:
    int64_t tick_ms() override { return real_tick_ms(); }
    int64_t wall_ms() override;
    int64_t real_tick_ms() final;
    HostFiles& files() override { return posix_files(); }
    HostProcesses& processes() override { return posix_processes(); }
    HostMemory& memory() override { return posix_memory(); }
    HostSession& session() override { return posix_session(); }
};

}  // namespace w16
