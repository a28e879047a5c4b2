// uri_list_fuzz.cpp — a file manager's drop, from the text/uri-list it sends
// to the names a window reads with DragQueryFile.
//
// Input: the list as another program would send it. Every host path taken
// from it is absolute and holds no zero byte; the drop made of them holds
// exactly the paths that have a DOS form, each as host_to_dos gives it (an
// absolute DOS path that parses to itself), read whole or cut to a small
// buffer without splitting a character; the first few map to host paths
// again; and the drop's block is freed by DragFinish.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/x11/x11_host.h"
#include "kernel/cp932.h"
#include "kernel/dosview.h"
#include "shell/drop.h"
#include "win16/kernel.h"
#include "win16/shell.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "uri_list_fuzz: %s\n", what);
        std::abort();
    }
}

void check_name(HDROP h, UINT i, const std::string& want, bool locate) {
    check(DragQueryFile(h, i, nullptr, 0) == want.size(), "length differs");
    char buf[w16::kDropPathMax + 1];
    check(DragQueryFile(h, i, buf, sizeof buf) == want.size() && want == buf, "name differs");
    // A small buffer: cut on a character boundary, always terminated.
    char small[8];
    UINT n = DragQueryFile(h, i, small, sizeof small);
    check(n < sizeof small && small[n] == '\0' && want.compare(0, n, small) == 0, "cut name differs");
    check(n == w16::cp932_cut(want, sizeof small - 1), "cut inside a character");
    w16::DosPath dp;
    check(w16::dos_parse(want.c_str(), &dp) && w16::dos_format(dp) == want, "a dropped name is no DOS path");
    if (!locate) return;
    w16::DosTarget t;
    check(w16::dos_locate(want.c_str(), &t), "a dropped name does not map back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string list(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> paths = w16::x11_parse_uri_list(list);
    check(paths.size() <= w16::kDropMaxFiles, "too many files");
    std::vector<std::string> dos;
    for (const std::string& p : paths) {
        check(!p.empty() && p[0] == '/' && p.find('\0') == std::string::npos, "not an absolute host path");
        std::string d;
        if (w16::host_to_dos(p, &d)) dos.push_back(d);
    }
    HDROP h = w16::drop_create_from_host(POINT{3, 4}, paths);
    if (dos.empty()) {
        check(h == 0, "a drop without files");
        return 0;
    }
    check(h != 0, "no drop");
    check(DragQueryFile(h, 0xFFFF, nullptr, 0) == dos.size(), "count differs");
    for (size_t i = 0; i < dos.size(); ++i) check_name(h, (UINT)i, dos[i], i < 4);
    check(DragQueryFile(h, (UINT)dos.size(), nullptr, 0) == 0, "a name past the last");
    DragFinish(h);
    check(GlobalSize(h) == 0, "the drop outlives DragFinish");
    return 0;
}
