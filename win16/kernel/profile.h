// profile.h — the profile (INI) file cache behind GetPrivateProfileString & co.
//
// The public calls (kernel.h) resolve their DOS path and call in here; every
// call below works on HOST paths. A file is parsed once into a ProfileDoc and
// kept; writes change the cached text and mark it dirty, and the whole file is
// written atomically (the host's write_atomic) only when it is flushed: when the
// program goes idle, when it ends, and before anyone else opens the file.
//
// A change made by someone else (size, mtime, inode or device differ from what
// we last read or wrote) is noticed on the first call after the program was
// idle (profile_flush_all marks every file for a new look), on any call once
// the last look is 100 ms old, and by every flush, and the file is read again.
// Our own unsaved writes are never thrown away by that: they are kept as a log
// of operations since the last successful flush, and after re-reading the file
// the log is applied again in order, so both the outside change and ours stand
// (where both touched the same key, ours wins: it is the later one we know of).
//
// A file that exists but cannot be loaded (unreadable, a directory, larger
// than kProfileMaxBytes) reads as empty and refuses writes, so it is never
// replaced by a file holding only our keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/host_machine.h"

namespace w16 {

inline constexpr uint64_t kProfileMaxBytes = 64ull << 20;

// GetPrivateProfileString on a host path: the key's value, else def (nullptr
// means "", and trailing blanks of def are dropped, as Windows does).
// key == nullptr lists the keys of the section, section == nullptr the names of
// all sections (as later Windows versions do): each zero-terminated, one more
// zero at the end, an empty list for a missing section. Returns the bytes
// copied without the final zero; see profile_doc.h for how a result that does
// not fit is cut (never inside a double-byte character).
int profile_get_string_host(const char* section, const char* key, const char* def,
                            char* buffer, int cbBuffer, const std::string& hostPath);

// GetPrivateProfileInt on a host path: the 16-bit value of the key's text, or
// def when the key is missing or its text is empty.
uint16_t profile_get_int_host(const char* section, const char* key, int def,
                              const std::string& hostPath);

// WritePrivateProfileString on a host path. value == nullptr deletes the key,
// key == nullptr the section, all three nullptr flushes the file (the result is
// then the flush's). False for a refused write (a line break in a name or value,
// a name that could not be read back, a file we could not load). The change is
// only in the cache until the next flush.
//
// sourcePath: where the file's current text lives while hostPath does not exist
// yet (the original of a per-user copy); empty for none. Reads of sourcePath are
// then answered from this cache until hostPath exists.
bool profile_write_string_host(const char* section, const char* key, const char* value,
                               const std::string& hostPath,
                               const std::string& sourcePath = std::string());

// Writes out every dirty cached file. False when any write failed; those files
// stay dirty and are tried again on the next flush.
bool profile_flush_all();

// Writes out the cached file for hostPath (or the cache that answers reads of
// it) when it is dirty. True when nothing needed writing or the write worked.
bool profile_flush_file(const std::string& hostPath);

// Counts the calls of profile_flush_all, i.e. how often the program went idle;
// the public calls trust a DOS path's resolution while it stays the same.
uint32_t profile_idle_count();

// Drops every cached file without writing (tests; unsaved writes are lost).
void profile_forget_all();

// ---- Where the files live ----------------------------------------------------
// The cache reaches its files only through these calls, the host's files by
// default. A run that must not touch the disk (the fuzz target, thousands of
// files a second) hands in a ProfileMemoryFiles instead.
class ProfileFiles {
public:
    virtual ~ProfileFiles() = default;
    virtual HostStat stat(const std::string& path) = 0;
    virtual bool read_file(const std::string& path, std::string* data) = 0;
    // Replaces the whole file or leaves it as it was (HostFiles::write_atomic).
    virtual bool write_atomic(const std::string& path, const std::string& data) = 0;
    virtual bool list_dir(const std::string& dir, std::vector<std::string>* names) = 0;
    virtual bool remove(const std::string& path) = 0;
};

// Files as texts in memory, under their full paths; there are no directories
// of their own: a directory lists the files whose path lies directly in it.
// Every write gives the file a new inode number, so the cache sees it change
// as it sees a replaced file on disk. Files are put in with write_atomic.
class ProfileMemoryFiles final : public ProfileFiles {
public:
    // The text of a file; nullptr when there is none.
    const std::string* find(const std::string& path) const;

    HostStat stat(const std::string& path) override;
    bool read_file(const std::string& path, std::string* data) override;
    bool write_atomic(const std::string& path, const std::string& data) override;
    bool list_dir(const std::string& dir, std::vector<std::string>* names) override;
    bool remove(const std::string& path) override;

private:
    struct File {
        std::string text;
        uint64_t inode = 0;
    };
    std::map<std::string, File> files_;
    uint64_t next_inode_ = 1;
};

// Makes the cache work on `files` (nullptr: the host's files again). Every
// cached file is dropped first, unsaved writes included, so no cache holds a
// text from the other place.
void profile_use_files(ProfileFiles* files);

}  // namespace w16
