// start_files.h — the files a start reads, read ahead at the next start.
//
// With a cold file cache a start of the bar waits for the disk once per icon
// file of its launcher list, one file after another. The layer therefore
// keeps, per program file, the list of the files SHELL read for icons before
// the program first went idle, and at the next start hands that list to the
// host at once, which reads them into the system's file cache in the
// background while the program sets itself up; the program's own reads then
// find them there. The list only ever speeds reads up: a file that changed or
// went away is read as it now is, by the same calls as without it.
//
// The list lives in $XDG_CACHE_HOME/quorvel/start.files (or under
// ~/.cache): one file per user, which names the program file it is for (a
// start of another copy replaces it), at most kStartFilesMax paths of at most
// kStartPathMax bytes; a file that says anything else is ignored as a whole.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace w16 {

constexpr size_t kStartFilesMax = 512;
constexpr size_t kStartPathMax = 4096;

// The file holding the list; "" when there is no home for it.
std::string start_files_list_path();

// The paths a list file's text names for the program file `program` (a host
// path); empty for text that is no such list or another program's.
std::vector<std::string> start_files_parse(const std::string& text, const std::string& program);

// Reads the list of the last start, hands it to the host to read ahead, and
// starts recording this start's files (the program's entry calls it; tests
// and benchmarks that never call it record nothing).
void start_files_begin();

// A host file read for an icon: recorded while the start lasts.
void start_files_note(const std::string& hostPath);

// The program is idle for the first time: the start is over.
void start_files_started();

// Writes this start's list when it differs from the last one (at the end).
void start_files_save();

}  // namespace w16
