// dosview.h — the DOS view of the host's files, inside the layer.
//
// The program sees DOS paths (CP932, drive letters, backslashes); the host has
// UTF-8 paths. Drive Z: is the host root; C: is the per-user drive holding the
// Windows directory. Names resolve case-insensitively against what exists.
#pragma once

#include <string>

namespace w16 {

// Host path for reading a DOS path: the per-user store first when the file
// lies in a read-only program directory and a stored copy exists. A path that
// does not exist yet resolves to where it would be. False for a path that
// cannot be mapped (bad drive, bad characters, too long).
bool dos_resolve_read(const char* dosPath, std::string* hostPath);

// Host path for writing (creating or replacing) a DOS path: the per-user
// store when the directory is not writable for us. Creates the store's
// directories as needed.
bool dos_resolve_write(const char* dosPath, std::string* hostPath);

// The DOS path of a host path (absolute, UTF-8): "Z:\..." or a path on a
// mapped drive; false when a name has no CP932 form or it is too long.
bool host_to_dos(const std::string& hostPath, std::string* dosPath);

}  // namespace w16
