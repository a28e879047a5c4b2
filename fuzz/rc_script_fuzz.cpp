// rc_script_fuzz.cpp — the resource compiler on arbitrary scripts: it either
// compiles or reports file and line, never crashes or reads out of bounds.
// The input is the script; it may include "h.h" (the same bytes again, to
// exercise nesting and #pragma once) and use the picture "p.xpm" (the tail
// of the input after its first NUL, so pictures are fuzzed as well).
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/rc/rc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string all(reinterpret_cast<const char*>(data), size);
    size_t nul = all.find('\0');
    std::string script = all.substr(0, nul);
    std::string picture = nul == std::string::npos ? std::string() : all.substr(nul + 1);
    qvrc::Options options;
    options.reader = [&](const std::string& path, std::string* out) {
        if (path == "main.rc" || path == "h.h") {
            *out = script;
            return true;
        }
        if (path == "p.xpm") {
            *out = picture;
            return true;
        }
        return false;
    };
    qvrc::Resources res;
    qvrc::Diagnostic err;
    if (qvrc::compile_script("main.rc", options, &res, &err)) {
        (void)qvrc::emit_cpp(res, "main.rc");
    } else if (err.file.empty() || err.message.empty()) {
        __builtin_trap();  // every failure names its place and reason
    }
    return 0;
}
