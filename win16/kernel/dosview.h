// dosview.h — the DOS view of the host's files, inside the layer.
//
// The program sees DOS paths (CP932, drive letters, backslashes); the host has
// UTF-8 paths. Drive Z: is the host root; C: is the per-user drive holding the
// Windows directory. Names resolve case-insensitively against what exists.
//
// Drives: Z: is "/"; C: is $QV_DRIVE_C or <user data dir>/drive_c (made on
// first use, with WINDOWS\SYSTEM.INI and WINDOWS\SYSTEM); QV_DRIVE_<L>=/path
// maps any further letter A..Y. Each drive keeps its own current directory, as
// in DOS; the current drive and its directory start as the DOS form of the
// host's working directory.
//
// Per-user store: a write into an existing directory that is not writable for
// us, or that lies among the system's installed files (dos_is_system_dir),
// goes to <user data dir>/store/<host directory>/<name>, and reads of that
// directory look there first, so a system-wide install keeps its INI per user.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace w16 {

// Host path for reading a DOS path: the per-user store first when the file
// lies in a read-only program directory and a stored copy exists. A path that
// does not exist yet resolves to where it would be. False for a path that
// cannot be mapped (bad drive, bad characters, too long) and for the NUL device.
bool dos_resolve_read(const char* dosPath, std::string* hostPath);

// Host path for writing (creating or replacing) a DOS path: the per-user
// store when the directory is not writable for us. Creates the store's
// directories as needed. False when the path cannot be mapped, names the NUL
// device, or its directory does not exist.
bool dos_resolve_write(const char* dosPath, std::string* hostPath);

// The DOS path of a host path (absolute, UTF-8): "Z:\..." or a path on a
// mapped drive; false when a name has no CP932 form or it is too long.
bool host_to_dos(const std::string& hostPath, std::string* dosPath);

// ---- Inside the DOS view (the file calls, the path routines, tests) --------

// Longest DOS path the view accepts, in bytes, and longest single name.
constexpr size_t kDosPathMax = 259;
constexpr size_t kDosNameMax = 255;

// A DOS path made absolute: drive 1 (A) .. 26 (Z) and its names (CP932),
// with "." and ".." folded away. An empty list is the drive's root.
struct DosPath {
    int drive = 0;
    std::vector<std::string> names;
};

// Makes dosPath absolute against the current drive and that drive's current
// directory; '\' and '/' both separate (a trail byte 0x5C does not). Repeated
// separators collapse and ".." stops at the root. False for an empty or overlong
// path or a bad drive letter; the drive need not be mapped.
bool dos_parse(const char* dosPath, DosPath* out);

// "C:\NAME\NAME" (the root is "C:\").
std::string dos_format(const DosPath& path);

// True when name is the DOS device NUL: "NUL" in any case, with or without an
// extension ("nul.txt").
bool dos_is_nul_name(const std::string& name);

// Where a DOS path lies on the host. `host` is the mapped path (existing names
// in their host spelling, missing ones as given); `dir` the host directory that
// holds the last name (the drive root for a root path) and `leaf` that name.
struct DosTarget {
    std::string host;
    std::string dir;
    std::string leaf;
    bool dir_exists = false;    // `dir` exists and is a directory
    bool dir_writable = false;  // ... and we may make files in it
    bool nul = false;           // the last name is the NUL device
};
// Results are kept for a moment (see dosview.cpp), so a burst of calls on one
// file costs one lookup; any change of names made through the host's files, and
// dos_view_reset, drop them at once.
bool dos_locate(const char* dosPath, DosTarget* out);

// Host path for changing an existing file in place (_lopen for writing,
// fopen "r+" and "a"): the file itself when its directory is writable, else
// its copy in the per-user store, made from the original on first use. False
// when the file exists in neither place or cannot be copied.
bool dos_resolve_update(const char* dosPath, std::string* hostPath);

// True for a host directory (absolute, as the view names it) at or below
// /usr, /opt, /bin, /sbin, /lib, /lib32, /lib64, /libx32 or /etc: the view
// takes it as not writable for the program, whoever runs it, so an installed
// program's files go to the per-user store and the installation stays as the
// package left it.
bool dos_is_system_dir(const std::string& hostDir);

// The store directory for a host directory; "" when there is no user data dir.
std::string dos_store_dir(const std::string& hostDir);

// Host folder of drive 1..26; "" when the drive is not mapped.
std::string dos_drive_root(int drive);

// Current drive (1..26) and the current directory of a drive ("\" or
// "\NAME\NAME", CP932). Setting checks nothing; crt_chdir does the checks.
int dos_current_drive();
void dos_set_current_drive(int drive);
std::string dos_drive_cwd(int drive);
void dos_set_drive_cwd(int drive, const std::string& dir);

// Makes the file C:\WINDOWS\SYSTEM\<name> (a built-in library) visible, once
// the C: drive exists; it is made with the drive otherwise.
void dos_publish_system_file(const char* name);

// Forgets the drive map and the current directories; the next call reads the
// environment (QV_DRIVE_*, XDG_DATA_HOME, HOME) and the host's working
// directory again. For tests, which point those at temporary folders.
void dos_view_reset();

}  // namespace w16

namespace w16 {

// ---- Directory listings (the file dialogs) ----------------------------------

// One entry of a DOS directory: its name (CP932) and whether it is a directory.
struct DosDirEntry {
    std::string name;
    bool is_dir = false;
};

// The entries of a DOS directory, sorted by name (case-insensitive), without
// "." and "..", without names that have no DOS form. False when the path
// cannot be mapped or is no existing directory; *out is then empty.
bool dos_list_dir(const char* dosDir, std::vector<DosDirEntry>* out);

// The mapped drives, 1 (A) .. 26 (Z), ascending.
std::vector<int> dos_mapped_drives();

}  // namespace w16
