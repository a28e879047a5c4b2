// posix_processes.cpp — starting host programs on POSIX (PosixProcesses,
// see posix_host.h).
//
// Implements a detached start, the PATH search and the Windows codes of a
// failed start; does not implement waiting for,
// signalling or talking to the started program. The fast way is
// posix_spawn (no copy of our address space; exec errors come back as its
// result) with a new session, default signals, /dev/null as input and every
// other inherited descriptor closed; the child is then ours to reap, which
// a SIGCHLD handler does for exactly the children it started (chaining to a
// handler someone else installed), so a start never leaves a zombie. When
// the table of such children is full, the start falls back to fork +
// setsid + fork: the grandchild belongs to init from the start, and its
// exec error comes back through a close-on-exec pipe. After fork only
// async-signal-safe calls are made.
#include "host/posix/posix_host.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>


extern char** environ;

namespace w16 {

namespace {

// The environment for the child: ours, without the names that env_set
// replaces, then env_set.
std::vector<std::string> child_environment(const std::vector<std::string>& set) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        size_t n = eq ? size_t(eq - *e) + 1 : std::strlen(*e);
        bool replaced = false;
        for (const std::string& s : set)
            if (s.compare(0, n, *e, n) == 0) replaced = true;
        if (!replaced) env.emplace_back(*e);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    p.reserve(strings.size() + 1);
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

void report_and_exit(int fd, int err) {
    ssize_t ignored = ::write(fd, &err, sizeof err);
    (void)ignored;
    ::_exit(127);
}

// The grandchild: default signal handling, an empty mask, /dev/null as
// input, every inherited descriptor closed at exec, then the program.
[[noreturn]] void exec_child(const char* file, char* const* argv, char* const* envp,
                             const char* dir, int nullFd, int errFd, int maxFd) {
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (nullFd >= 0) ::dup2(nullFd, 0);
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = 3; fd < maxFd; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (dir && *dir && ::chdir(dir) != 0) report_and_exit(errFd, errno);
    ::execve(file, argv, envp);
    report_and_exit(errFd, errno);
    ::_exit(127);
}

int max_descriptor() {
    struct rlimit rl;
    if (::getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return 65536;
    return rl.rlim_cur > 65536 ? 65536 : int(rl.rlim_cur);
}

// Children started by posix_spawn that are not reaped yet; 0 is a free slot.
constexpr int kMaxChildren = 256;
std::atomic<pid_t> g_children[kMaxChildren];
struct sigaction g_previous_chld;
bool g_reaper_ready = false;
bool g_kernel_reaps = false;  // SIGCHLD was ignored: the kernel reaps for us
bool g_force_double_fork = false;

void reap_ours() {
    int saved = errno;
    for (std::atomic<pid_t>& slot : g_children) {
        pid_t pid = slot.load();
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) != 0) slot.store(0);
    }
    errno = saved;
}

void on_sigchld(int sig, siginfo_t* info, void* context) {
    reap_ours();
    if (g_previous_chld.sa_flags & SA_SIGINFO) {
        if (g_previous_chld.sa_sigaction) g_previous_chld.sa_sigaction(sig, info, context);
    } else if (g_previous_chld.sa_handler != SIG_DFL && g_previous_chld.sa_handler != SIG_IGN) {
        g_previous_chld.sa_handler(sig);
    }
}

// Installs the reaper once; false when it cannot (then starts use the
// double fork).
bool reaper_ready() {
    if (g_reaper_ready) return true;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    if (::sigaction(SIGCHLD, nullptr, &g_previous_chld) != 0) return false;
    if (g_previous_chld.sa_handler == SIG_IGN || (g_previous_chld.sa_flags & SA_NOCLDWAIT)) {
        g_kernel_reaps = true;
    } else {
        sa.sa_sigaction = on_sigchld;
        sa.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
        sigemptyset(&sa.sa_mask);
        if (::sigaction(SIGCHLD, &sa, nullptr) != 0) return false;
    }
    g_reaper_ready = true;
    return true;
}

std::atomic<pid_t>* free_slot() {
    for (std::atomic<pid_t>& slot : g_children)
        if (slot.load() == 0) return &slot;
    return nullptr;
}

// The posix_spawn start; -1 when it cannot be used, else 0 or an errno.
int spawn_reaped(const HostStart& spawn, char* const* argv, char* const* envp) {
    sigset_t chld, old;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    // Until its pid is in the table, the reaper must not miss the child.
    ::pthread_sigmask(SIG_BLOCK, &chld, &old);
    std::atomic<pid_t>* slot = reaper_ready() ? free_slot() : nullptr;
    if (!slot && !g_kernel_reaps) {
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
        return -1;
    }
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!spawn.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, spawn.directory.c_str());
    pid_t pid = 0;
    int err = ::posix_spawn(&pid, spawn.program.c_str(), &actions, &attr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err == 0 && slot) slot->store(pid);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (slot) reap_ours();  // a child that ended already
    return err;
}

int spawn_double_fork(const HostStart& spawn, char* const* argv, char* const* envp);

}  // namespace

// 0 once the exec has succeeded; otherwise the errno of the step that failed
// (pipe, fork, chdir into the directory, execve). An empty program or argv
// gives EINVAL without starting anything.
static int spawn_detached(const HostStart& spawn) {
    if (spawn.program.empty() || spawn.argv.empty()) return EINVAL;
    std::vector<std::string> args = spawn.argv;
    std::vector<std::string> env = child_environment(spawn.environment);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);
    int err = g_force_double_fork ? -1 : spawn_reaped(spawn, argv.data(), envp.data());
    return err >= 0 ? err : spawn_double_fork(spawn, argv.data(), envp.data());
}

// The Windows code of a start that ended with errno `err` (ENOENT 2,
// ENOTDIR 3, EACCES 5, ENOMEM / E2BIG / EAGAIN 8, ENOEXEC 11, ...).
static UINT code_of_errno(int err) {
    switch (err) {
        case 0: return kStarted;
        case ENOENT: return 2;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return 3;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ETXTBSY: return 5;
        case ENOMEM:
        case E2BIG:
        case EAGAIN:
        case EMFILE:
        case ENFILE: return 8;
        case ENOEXEC:
        case ELIBBAD: return 11;
        default: return 0;
    }
}

PosixProcesses& posix_processes() {
    static PosixProcesses processes;
    return processes;
}

UINT PosixProcesses::start(const HostStart& start) { return code_of_errno(spawn_detached(start)); }

void PosixProcesses::force_double_fork(bool force) { g_force_double_fork = force; }

int PosixProcesses::live_children() {
    int n = 0;
    for (std::atomic<pid_t>& slot : g_children) n += slot.load() != 0;
    return n;
}

namespace {

int spawn_double_fork(const HostStart& spawn, char* const* argv, char* const* envp) {
    const int maxFd = max_descriptor();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
    int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    // No handler of ours may run in a child before it has reset them.
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild < 0) report_and_exit(fds[1], errno);
        if (grandchild > 0) ::_exit(0);
        exec_child(spawn.program.c_str(), argv, envp, spawn.directory.c_str(), nullFd, fds[1], maxFd);
    }
    int forkErr = pid < 0 ? errno : 0;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::close(fds[1]);
    if (nullFd >= 0) ::close(nullFd);
    if (pid > 0)
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    int err = forkErr;
    if (pid > 0) {
        int code = 0;
        ssize_t n;
        do n = ::read(fds[0], &code, sizeof code);
        while (n < 0 && errno == EINTR);
        if (n == ssize_t(sizeof code)) err = code ? code : EIO;
    }
    ::close(fds[0]);
    return err;
}

}  // namespace

std::string PosixProcesses::find_in_path(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return "";
    const char* env = std::getenv("PATH");
    std::string list = env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t i = 0;
    for (;;) {
        size_t j = list.find(':', i);
        std::string dir = list.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (dir.empty()) dir = posix_files().getcwd();
        std::string candidate = dir == "/" ? "/" + name : dir + "/" + name;
        if (posix_files().stat(candidate).is_exec) return candidate;
        if (j == std::string::npos) return "";
        i = j + 1;
    }
}

}  // namespace w16
