// make_full_list.cpp — writes a full launcher list of real files (bench/full_list.h).
//
// Usage: quorvel_make_full_list DIR
// Fills DIR (absolute) with the entries' files and writes the INI lines of the
// list and the run history to DIR/fulllist.ini; XDG_DATA_DIRS must name
// DIR/xdg for the host programs' icons.
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/full_list.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] != '/') {
        std::fprintf(stderr, "usage: quorvel_make_full_list /ABSOLUTE/DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::string ini = fulllist::make_full_list(dir);
    if (ini.empty() || !fulllist::put_file(dir + "/fulllist.ini", ini)) {
        std::fprintf(stderr, "quorvel_make_full_list: cannot write below %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
