// main.cpp — qvrc [-I dir]... script.rc output.cpp
//
// Compiles the resource script and writes the C++ source of its resources.
// On an error prints "file:line: message", leaves no output behind and exits
// with 1, so the build stops there. The output is written to a temporary
// file and renamed into place, so it is never half-written.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/rc/rc.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: qvrc [-I dir]... script.rc output.cpp\n");
    return 2;
}

bool write_whole(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        out.flush();
        if (!out) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qvrc::Options options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-I" && i + 1 < argc) {
            options.include_dirs.push_back(argv[++i]);
        } else if (a.rfind("-I", 0) == 0 && a.size() > 2) {
            options.include_dirs.push_back(a.substr(2));
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return usage();

    qvrc::Resources resources;
    qvrc::Diagnostic err;
    if (!qvrc::compile_script(files[0], options, &resources, &err)) {
        std::fprintf(stderr, "%s\n", err.text().c_str());
        std::remove(files[1].c_str());
        return 1;
    }
    if (!write_whole(files[1], qvrc::emit_cpp(resources, files[0]))) {
        std::fprintf(stderr, "%s: cannot write the output\n", files[1].c_str());
        return 1;
    }
    return 0;
}
