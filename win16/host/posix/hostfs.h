// hostfs.h — the layer's one seam to the host's file system (POSIX).
//
// Every file operation of the layer (the DOS view, profile files, icons,
// resources of other programs) goes through these calls; nothing else in
// win16/ includes POSIX file headers. Paths here are host paths (UTF-8).
// Test builds can make writes fail on demand (hostfs_fail_after).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

HostStat hostfs_stat(const std::string& path);
bool hostfs_is_writable_dir(const std::string& path);

// Reads a whole file; false when it cannot be opened or read.
bool hostfs_read_file(const std::string& path, std::string* data);

// Writes a whole file atomically: a temporary file in the same directory,
// written and flushed, renamed over path, the directory flushed. False (and
// the old file untouched, the temporary removed) on any failure.
bool hostfs_write_atomic(const std::string& path, const std::string& data);

// The names in a directory (without "." and ".."); false when it cannot be read.
bool hostfs_list_dir(const std::string& path, std::vector<std::string>* names);

// Creates a directory and its missing parents (mode 0700 for new ones).
bool hostfs_make_dirs(const std::string& path);
bool hostfs_remove(const std::string& path);

// Low-level handles for the DOS file calls (_lopen and friends).
int hostfs_open(const std::string& path, bool write, bool create_truncate);
long hostfs_read(int fd, void* buffer, unsigned long count);
long hostfs_write(int fd, const void* buffer, unsigned long count);
long long hostfs_seek(int fd, long long offset, int origin);  // origin 0, 1, 2
int hostfs_close(int fd);

// The user's home and the per-user data folder ($XDG_DATA_HOME/quorvel or
// ~/.local/share/quorvel), created on first use.
std::string hostfs_home();
std::string hostfs_user_data_dir();

// Cuts an open file to `length` bytes; false on failure.
bool hostfs_truncate(int fd, long long length);

// The host's working directory: $PWD when it names the same directory as the
// kernel's answer (so a directory reached through a symbolic link keeps the
// name it was entered by), else the kernel's answer; "/" when neither works.
std::string hostfs_getcwd();

// The running program's file as the kernel knows it (links resolved); false
// when it cannot tell.
bool hostfs_self_exe(std::string* path);

// Counts the calls above that can add, remove or rename names (atomic writes,
// new directories, removals, creating opens, read-only marks), so a cache of
// name lookups can tell that its own process changed something.
uint64_t hostfs_change_count();

// Test hook: the Nth write operation from now (1 = the next) fails, 0 = none.
void hostfs_fail_after(int nth_write);

// Test hook: hostfs_is_writable_dir answers false for this directory (exact
// host path) while `readonly` is set; root ignores directory permissions, so
// tests cannot get a read-only directory from chmod alone. "" clears all marks.
void hostfs_mark_readonly_dir(const std::string& path, bool readonly);

}  // namespace w16
