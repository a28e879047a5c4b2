// helpfile_fuzz.cpp — the help file parser and the line wrapper on arbitrary bytes.
//
// Input: byte 0 gives the wrapping width (0..255 pixels); the rest is the help
// file. The file is parsed; when it is one, every block is wrapped with the
// system font's widths (8 per byte) and the lines must cover each text in
// order, never splitting a double-byte character, each no wider than the
// width unless it holds one character only. The lookups run on every heading.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "help/helpdoc.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "helpfile_fuzz: %s\n", what);
        std::abort();
    }
}

int cells(const char*, size_t len) { return (int)len * 8; }

void check_wrap(std::string_view text, int width) {
    std::vector<w16::HelpLine> lines = w16::help_wrap(text, width, cells);
    size_t at = 0, b = 0;
    for (const w16::HelpLine& l : lines) {
        check(l.length > 0, "an empty line");
        check(l.offset >= at && l.offset + l.length <= text.size(), "lines out of order or beyond the text");
        // What lies between two lines may only be blanks.
        for (size_t i = at; i < l.offset; i++) check(text[i] == ' ' || text[i] == '\t', "text lost at a break");
        // A line starts on a character boundary of the text.
        while (b < l.offset) b += w16::help_char_len(text, b);
        check(b == l.offset, "a line starts inside a character");
        bool one = w16::help_char_len(text, l.offset) >= l.length;
        check(one || (int)l.length * 8 <= width, "a line wider than the width");
        at = l.offset + l.length;
    }
    for (size_t i = at; i < text.size(); i++) check(text[i] == ' ' || text[i] == '\t', "text lost at the end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    int width = data[0];
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    w16::HelpDoc doc;
    if (!w16::help_parse(bytes, &doc)) {
        check(doc.blocks.empty() && doc.title.empty(), "a refused file left a document");
        return 0;
    }
    check(doc.blocks.size() <= w16::kHelpMaxBlocks, "too many blocks");
    check(doc.title.size() <= w16::kHelpMaxTitleBytes, "title too long");
    size_t searched = 0;
    for (const w16::HelpBlock& b : doc.blocks) {
        check(b.text.size() <= w16::kHelpMaxBlockBytes && b.term.size() <= w16::kHelpMaxBlockBytes, "block too long");
        check_wrap(b.text, width);
        check_wrap(b.term, width);
        if (b.kind == w16::HelpBlockKind::kTopic) check(w16::help_find_context(doc, b.context) >= 0, "context lost");
        if (!b.text.empty() && searched++ < 16) w16::help_find_key(doc, b.text);
    }
    return 0;
}
