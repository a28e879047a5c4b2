// posix_files.cpp — the host's files on POSIX (PosixFiles, see posix_host.h).
//
// Implements every file call of the host interface with open/read/write,
// stat, rename and readdir, and the faults of test builds; does not
// implement locking, watching files or anything beyond the calling user's
// permissions.
#include "host/posix/posix_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <system_error>
#include <thread>

namespace w16 {

PosixFiles& posix_files() {
    static PosixFiles files;
    return files;
}

// True when the pending test fault fires for this write operation.
bool PosixFiles::write_fault() { return fault_.fires(); }

void PosixFiles::fail_nth(int nth_write, bool from_then_on) { fault_.arm(nth_write, from_then_on); }

void PosixFiles::fail_op_nth(FileOp op, int nth, bool from_then_on) { op_fault_[(int)op].arm(nth, from_then_on); }

bool PosixFiles::op_fault(FileOp op) {
    if (!op_fault_[(int)op].fires()) return false;
    errno = op == FileOp::kWrite ? ENOSPC : EIO;
    return true;
}

uint64_t PosixFiles::change_count() { return changes_; }

namespace {

// Of each file at most its first MiB is read ahead, of all together 64 MiB.
constexpr uint64_t kPrefetchFileBytes = 1u << 20;
constexpr uint64_t kPrefetchTotalBytes = 64u << 20;

// Asks the kernel to read the files in: posix_fadvise(WILLNEED) queues the
// reads and returns, so the disk gets them all at once instead of one by one
// as the program reaches them. Only regular files are opened (a FIFO or a
// device could block or react to an open).
void prefetch_files(const std::vector<std::string>& paths) {
    uint64_t budget = kPrefetchTotalBytes;
    for (const std::string& p : paths) {
        struct stat st;
        if (budget == 0) break;
        if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) continue;
        int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            uint64_t n = std::min({(uint64_t)st.st_size, kPrefetchFileBytes, budget});
            ::posix_fadvise(fd, 0, (off_t)n, POSIX_FADV_WILLNEED);
            budget -= n;
        }
        ::close(fd);
    }
}

}  // namespace

void PosixFiles::prefetch(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    // The reader takes no signal (ours are handled on the main thread) and
    // shares nothing with the program: it has its own copy of the paths.
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
        std::thread(prefetch_files, paths).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the files are read when needed, as without the list.
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

HostStat PosixFiles::stat(const std::string& path) {
    HostStat hs;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return hs;
    hs.exists = true;
    hs.is_dir = S_ISDIR(st.st_mode);
    hs.is_regular = S_ISREG(st.st_mode);
    // Only a file with an execute bit can be one for us; access() then says
    // whether the bit is ours (owner, group, ACLs, a noexec mount).
    hs.is_exec = S_ISREG(st.st_mode) && (st.st_mode & 0111) && ::access(path.c_str(), X_OK) == 0;
    hs.size = (uint64_t)st.st_size;
    hs.mtime_ns = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    hs.inode = (uint64_t)st.st_ino;
    hs.device = (uint64_t)st.st_dev;
    return hs;
}

// Test hook: directories that count as read-only whatever their permissions.
static std::set<std::string>& readonly_marks() {
    static std::set<std::string> marks;
    return marks;
}

void PosixFiles::mark_readonly_dir(const std::string& path, bool readonly) {
    ++changes_;
    if (path.empty()) readonly_marks().clear();
    else if (readonly) readonly_marks().insert(path);
    else readonly_marks().erase(path);
}

bool PosixFiles::is_writable_dir(const std::string& path) {
    if (!readonly_marks().empty() && readonly_marks().count(path)) return false;
    return stat(path).is_dir && ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool PosixFiles::read_file(const std::string& path, std::string* data) {
    int fd = op_fault(FileOp::kOpen) ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    data->clear();
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = op_fault(FileOp::kRead) ? -1 : ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { ok = false; break; }
        if (n == 0) break;
        data->append(buf, (size_t)n);
    }
    ::close(fd);
    return ok;
}

bool PosixFiles::write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = op_fault(FileOp::kWrite) ? -1 : ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= (size_t)w;
    }
    return true;
}

static std::string parent_dir(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Where a write to `path` lands: through its symbolic links (a user who keeps
// a file elsewhere and links it keeps it there), to a target that may not
// exist yet. A loop of links resolves to the link itself.
static std::string link_target(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; hops++) {
        char buf[4096];
        ssize_t n = ::readlink(at.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return at;
        std::string to(buf, (size_t)n);
        at = to[0] == '/' ? to : parent_dir(at) + "/" + to;
    }
    return path;
}

bool PosixFiles::write_atomic(const std::string& link, const std::string& data) {
    ++changes_;
    if (write_fault()) return false;
    const std::string path = link_target(link);
    std::string dir = parent_dir(path);
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The temporary's name marks it as ours, so leftovers of a crash can be found.
    std::string tmpl = dir + "/." + base + ".qvtmp.XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = op_fault(FileOp::kOpen) ? -1 : ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat old;
    if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    else ::fchmod(fd, 0644 & ~0u);
    bool ok = write_all(fd, data.data(), data.size()) && !op_fault(FileOp::kSync) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = !op_fault(FileOp::kRename) && ::rename(name.data(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(name.data());
        return false;
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ok = (!op_fault(FileOp::kSync) && ::fsync(dfd) == 0) || errno == EINVAL;  // some file systems cannot sync a directory
        ::close(dfd);
    }
    return ok;
}

bool PosixFiles::list_dir(const std::string& path, std::vector<std::string>* names) {
    DIR* d = ::opendir(path.c_str());
    if (!d) return false;
    names->clear();
    while (struct dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names->push_back(n);
    }
    ::closedir(d);
    return true;
}

bool PosixFiles::make_dirs(const std::string& path) {
    if (path.empty()) return false;
    if (stat(path).is_dir) return true;
    std::string parent = parent_dir(path);
    if (parent != path && !make_dirs(parent)) return false;
    ++changes_;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool PosixFiles::remove(const std::string& path) {
    ++changes_;
    if (write_fault()) return false;
    return ::unlink(path.c_str()) == 0;
}

int PosixFiles::open(const std::string& path, bool write, bool create_truncate) {
    if (create_truncate) ++changes_;
    if (write && write_fault()) return -1;
    int flags = O_CLOEXEC | (write ? O_RDWR : O_RDONLY);
    if (create_truncate) flags |= O_CREAT | O_TRUNC;
    return op_fault(FileOp::kOpen) ? -1 : ::open(path.c_str(), flags, 0644);
}

long PosixFiles::read(int fd, void* buffer, unsigned long count) {
    ssize_t n;
    do n = op_fault(FileOp::kRead) ? -1 : ::read(fd, buffer, count); while (n < 0 && errno == EINTR);
    return (long)n;
}

long PosixFiles::write(int fd, const void* buffer, unsigned long count) {
    if (write_fault()) return -1;
    return write_all(fd, (const char*)buffer, count) ? (long)count : -1;
}

long long PosixFiles::seek(int fd, long long offset, int origin) {
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) return -1;
    return (long long)::lseek(fd, (off_t)offset, whence[origin]);
}

int PosixFiles::close(int fd) { return ::close(fd); }

bool PosixFiles::truncate(int fd, long long length) {
    if (write_fault()) return false;
    return length >= 0 && ::ftruncate(fd, (off_t)length) == 0;
}

std::string PosixFiles::getcwd() {
    std::string real;
    std::vector<char> buf(4096);
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) { real = buf.data(); break; }
        if (errno != ERANGE || buf.size() > (1u << 20)) break;
        buf.resize(buf.size() * 2);
    }
    const char* pwd = std::getenv("PWD");
    if (pwd && *pwd == '/') {
        struct stat a, b;
        if (::stat(pwd, &a) == 0 && ::stat(".", &b) == 0 && a.st_dev == b.st_dev &&
            a.st_ino == b.st_ino)
            return pwd;
    }
    return real.empty() ? std::string("/") : real;
}

bool PosixFiles::self_exe(std::string* path) {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    if (n <= 0 || (size_t)n >= sizeof buf) return false;
    path->assign(buf, (size_t)n);
    return true;
}

std::string PosixFiles::home() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/";
}

std::string PosixFiles::user_data_dir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string dir = (xdg && *xdg == '/') ? std::string(xdg) : home() + "/.local/share";
    dir += "/quorvel";
    make_dirs(dir);
    return dir;
}

}  // namespace w16
