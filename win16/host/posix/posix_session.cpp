// posix_session.cpp — session commands and the program's restart, through
// POSIX spawn and exec (PosixSession, see posix_host.h); does not implement
// logging out or rebooting by itself: only a configured command does.
#include "host/posix/posix_host.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace w16 {

static std::vector<char*> c_argv(const std::vector<std::string>& argv) {
    std::vector<char*> v;
    for (const std::string& a : argv) v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    return v;
}

int PosixSession::run_wait(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> v = c_argv(argv);
    pid_t pid;
    if (posix_spawnp(&pid, v[0], nullptr, nullptr, v.data(), environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PosixSession::restart_self(const std::vector<std::string>& argv) {
    if (argv.empty()) return;
    std::vector<char*> v = c_argv(argv);
    execv("/proc/self/exe", v.data());
}

PosixSession& posix_session() {
    static PosixSession session;
    return session;
}

}  // namespace w16
