// hostproc.h — the layer's one seam for starting host programs (POSIX).
//
// A program is started directly (never through a shell, so no word of its
// arguments is ever interpreted), in its own session, with /dev/null as its
// input and only our standard output and error inherited. It is detached:
// nothing waits for it to end, and it never stays a zombie — our SIGCHLD
// handler reaps exactly the children this seam started, or, when too many
// are alive, a double fork hands the program to init. Whether the exec
// itself succeeded is known when the call returns, so the caller learns
// ENOENT, EACCES or ENOEXEC of the real start.
#pragma once

#include <string>
#include <vector>

namespace w16 {

struct HostSpawn {
    std::string file;                  // host path handed to execve
    std::vector<std::string> argv;     // argv[0] first (UTF-8)
    std::string directory;             // working directory; "" keeps ours
    std::vector<std::string> env_set;  // "NAME=VALUE": added to, or replacing in, our environment
};

// Starts the program. 0 once its exec has succeeded; otherwise the errno of
// the step that failed (pipe, fork, chdir into the directory, execve). An
// empty file or argv gives EINVAL without starting anything.
int hostproc_spawn(const HostSpawn& spawn);

// How many programs this seam started that have not ended (or not been
// reaped) yet; for tests.
int hostproc_live_children();

// Test hook: while set, every start takes the double fork that is
// otherwise used only when too many started children are alive.
void hostproc_force_double_fork(bool force);

// The first directory of $PATH holding an executable file `name`, joined
// with it; "" when there is none. A name holding '/' is not searched.
std::string hostproc_find_in_path(const std::string& name);

}  // namespace w16
