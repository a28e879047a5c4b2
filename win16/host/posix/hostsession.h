// hostsession.h — running a configured session command and restarting the program (POSIX).
#pragma once

#include <string>
#include <vector>

namespace w16 {

// Runs argv (argv[0] looked up in PATH, never through a shell) and waits for
// it; its exit status, or -1 when it could not be started or was killed.
int hostsession_run_wait(const std::vector<std::string>& argv);

// Replaces the process with the program file again (same arguments); returns
// only when that fails.
void hostsession_restart_self(const std::vector<std::string>& argv);

}  // namespace w16
