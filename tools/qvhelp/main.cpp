// main.cpp — qvhelp, the help compiler: UTF-8 help source to a CP932 help file.
//
// Usage: qvhelp SOURCE.txt OUTPUT.hlp
//
// Each line is converted to code page 932 and ended with CR LF, as a DOS text
// file; the result is parsed with the layer's own parser (win16/help/helpdoc.h),
// and any problem it notes (a broken jump mark, a jump to an id no topic has,
// a misplaced .id or .keywords, ...), a character without a CP932 form, or
// two topics with one context number (WinHelp could reach only the first)
// fails the build with the line it is on. The format is described in
// docs/help-format.md. The output is written to a temporary file and
// renamed, so a failed run leaves no half-written help file.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "help/helpdoc.h"
#include "kernel/cp932.h"

namespace {

bool read_all(const char* path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *out = ss.str();
    return static_cast<bool>(in) || in.eof();
}

bool convert(const std::string& utf8, const char* source, std::string* cp932) {
    size_t start = 0;
    int line = 0;
    bool ok = true;
    while (start < utf8.size()) {
        size_t nl = utf8.find('\n', start);
        std::string text = utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        start = nl == std::string::npos ? utf8.size() : nl + 1;
        line++;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::string out;
        if (!w16::utf8_to_cp932(text, &out)) {
            std::fprintf(stderr, "%s:%d: not valid UTF-8, or a character without a CP932 form\n", source, line);
            ok = false;
        }
        *cp932 += out;
        *cp932 += "\r\n";
    }
    return ok;
}

// Notes each topic whose context number an earlier topic has.
bool contexts_unique(const w16::HelpDoc& doc, const char* source) {
    std::map<uint32_t, int> first_line;
    bool ok = true;
    for (const w16::HelpBlock& b : doc.blocks) {
        if (b.kind != w16::HelpBlockKind::kTopic) continue;
        auto [it, fresh] = first_line.emplace(b.context, b.line);
        if (fresh) continue;
        std::fprintf(stderr, "%s: line %d: context number %u is the topic's of line %d too\n", source, b.line,
                     (unsigned)b.context, it->second);
        ok = false;
    }
    return ok;
}

bool write_atomic(const std::string& path, const std::string& data) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(data.data(), (std::streamsize)data.size());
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvhelp SOURCE.txt OUTPUT.hlp\n");
        return 2;
    }
    std::string utf8, cp932;
    if (!read_all(argv[1], &utf8)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    if (!convert(utf8, argv[1], &cp932)) return 1;
    w16::HelpDoc doc;
    if (!w16::help_parse(cp932, &doc)) {
        std::fprintf(stderr, "%s: not a help source (the first line must be \".help 1\", at most %zu bytes)\n",
                     argv[1], w16::kHelpMaxBytes);
        return 1;
    }
    for (const std::string& p : doc.problems) std::fprintf(stderr, "%s: %s\n", argv[1], p.c_str());
    if (!doc.problems.empty() || !contexts_unique(doc, argv[1])) return 1;
    if (doc.title.empty()) {
        std::fprintf(stderr, "%s: no .title\n", argv[1]);
        return 1;
    }
    if (!write_atomic(argv[2], cp932)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
