// rc.h — the resource compiler: a resource script in, 16-bit Windows resources out.
//
// The script is UTF-8 text in the classic resource-script syntax: #include,
// #define and the conditional directives; DIALOG templates with their
// controls; ICON and BITMAP from XPM pictures; STRINGTABLE. Every text is
// converted to code page 932. The result is the list of resources in their
// standard 16-bit binary forms, which emit_cpp turns into the C++ source of
// the layer's resource directory (win16/kernel/resource.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qvrc {

// Where and why compiling stopped. text() is "file:line: message".
struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;
    std::string text() const;
};

// Resource types, as Windows numbers them.
enum : uint16_t {
    kRtBitmap = 2,
    kRtIcon = 3,
    kRtDialog = 5,
    kRtString = 6,
    kRtGroupIcon = 14,
};

// A resource's name: a number (name empty) or an upper-case CP932 name.
struct ResName {
    uint16_t id = 0;
    std::string name;
};

struct Resource {
    uint16_t type = 0;
    ResName name;
    std::vector<uint8_t> data;
    std::string file;  // where the script defines it
    int line = 0;
};

struct Resources {
    std::vector<Resource> list;
    // Indices into list of the RT_GROUP_ICON resources, in script order.
    std::vector<size_t> icon_groups;
};

// Reads a whole file; false when it cannot be read. The default reads the
// host's files; tests and the fuzz target hand in their own.
using FileReader = std::function<bool(const std::string& path, std::string* contents)>;

struct Options {
    std::vector<std::string> include_dirs;  // searched after the including file's folder
    FileReader reader;                      // empty: the host's files
};

// Compiles the script at `path`. True with *out filled; false with *err
// saying where and why (a syntax error, an unknown name, a missing file, a
// text without a CP932 form, a malformed picture).
bool compile_script(const std::string& path, const Options& options, Resources* out, Diagnostic* err);

// The C++ source that defines w16::program_resources for these resources.
// `source_name` is named in its header comment.
std::string emit_cpp(const Resources& resources, const std::string& source_name);

}  // namespace qvrc
