// shell_internal.h — the file lookup that ShellExecute, FindExecutable and
// ExtractIcon share.
#pragma once

#include <string>

#include "host/host.h"
#include "win16/types.h"

namespace w16 {

// A file found for a DOS name.
struct Located {
    std::string host;  // its host path
    std::string dos;   // the DOS name it was found by
    HostStat stat;
};

// The working directory of a start: dir (a DOS path) or, when null or
// empty, the current directory of the DOS view. 3 when it is no existing
// directory, else a value above 32.
UINT shell_working_directory(LPCSTR dir, std::string* dosDir, std::string* hostDir);

// Finds a file: a name with a directory part where it says (a relative one
// below dosDir); a bare name in dosDir, this program's directory, the
// Windows directory (each also with .EXE .COM .BAT .PIF added to a name
// without extension) and then the host's PATH. Above 32 when found; 2 when
// the file is missing, 3 when its directory is.
UINT shell_locate(LPCSTR file, const std::string& dosDir, Located* out);

enum class FileKind { kNoAccess, kHostProgram, kWindowsProgram, kDesktopEntry, kDocument, kOtherExecutable };

// What a found file is, from its name, its first bytes and its execute bit.
FileKind shell_classify(const Located& f);

}  // namespace w16
