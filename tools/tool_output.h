// tool_output.h — how the build-time tools write what they make.
#pragma once

#include <cstdio>
#include <string>

// Writes text to a temporary file beside path and renames it, so a failed run
// never leaves a half-written file for the build to compile. False on failure.
inline bool write_file(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}
