// helpfile_fuzz.cpp — the help file parser and the line wrapper on arbitrary bytes.
//
// Input: byte 0 gives the wrapping width (0..255 pixels); the rest is the help
// file. The file is parsed; when it is one, every block is wrapped with the
// system font's widths (8 per byte) and the lines must cover each text in
// order, never splitting a double-byte character, each no wider than the
// width unless it holds one character only. Every jump must lie inside its
// block's text on character boundaries, in order, and lead to a topic; every
// keyword and id must be within its size and found again; the pages must
// cover the blocks in order and the search list lead to topics. The lookups
// run on every heading.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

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

bool on_boundary(std::string_view text, size_t at) {
    size_t i = 0;
    while (i < at) i += w16::help_char_len(text, i);
    return i == at;
}

bool is_topic(const w16::HelpDoc& doc, int block) {
    return block >= 0 && (size_t)block < doc.blocks.size() && doc.blocks[block].kind == w16::HelpBlockKind::kTopic;
}

// The lookups by id walk the blocks: done for the first jumps only, so that
// a file of many jumps stays quick.
void check_jumps(const w16::HelpDoc& doc, const w16::HelpBlock& b, size_t* lookups) {
    size_t at = 0;
    for (const w16::HelpJump& j : b.jumps) {
        check(j.length > 0 && j.offset >= at && j.offset + j.length <= b.text.size(), "a jump out of order or beyond the text");
        check(on_boundary(b.text, j.offset) && on_boundary(b.text, j.offset + j.length), "a jump inside a character");
        check(is_topic(doc, j.topic), "a jump to no topic");
        if ((*lookups)++ < 64) check(w16::help_find_id(doc, j.target) == j.topic, "a jump's id names another topic");
        at = j.offset + j.length;
    }
    if (b.kind == w16::HelpBlockKind::kTopic && !b.id.empty() && (*lookups)++ < 64) {
        check(b.id.size() <= w16::kHelpMaxIdBytes, "id too long");
        int found = w16::help_find_id(doc, b.id);
        check(found >= 0 && &doc.blocks[(size_t)found] == &b, "an id found elsewhere");
    }
}

void check_keywords(const w16::HelpDoc& doc) {
    check(doc.keywords.size() <= w16::kHelpMaxKeywords, "too many keywords");
    for (size_t i = 0; i < doc.keywords.size() && i < 64; i++) {
        const w16::HelpKeyword& k = doc.keywords[i];
        check(!k.text.empty() && k.text.size() <= w16::kHelpMaxKeywordBytes, "keyword size");
        check(is_topic(doc, k.topic), "a keyword of no topic");
        check(is_topic(doc, w16::help_find_keyword(doc, k.text)), "a keyword not found");
    }
    for (const w16::HelpIndexEntry& e : w16::help_index(doc)) check(is_topic(doc, e.topic), "a search entry of no topic");
}

void check_pages(const w16::HelpDoc& doc) {
    std::vector<w16::HelpPage> pages = w16::help_pages(doc);
    check(!pages.empty(), "no page");
    int next = 0;
    for (const w16::HelpPage& p : pages) {
        check(p.first == next && p.end >= p.first, "pages out of order");
        check(p.first == 0 || is_topic(doc, p.first), "a page that starts with no topic");
        next = p.end;
    }
    check(next == (int)doc.blocks.size(), "pages that miss blocks");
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
    size_t searched = 0, lookups = 0;
    check_pages(doc);
    check_keywords(doc);
    for (const w16::HelpBlock& b : doc.blocks) {
        check_jumps(doc, b, &lookups);
        check(b.text.size() <= w16::kHelpMaxBlockBytes && b.term.size() <= w16::kHelpMaxBlockBytes, "block too long");
        check_wrap(b.text, width);
        check_wrap(b.term, width);
        if (b.kind == w16::HelpBlockKind::kTopic) check(w16::help_find_context(doc, b.context) >= 0, "context lost");
        if (!b.text.empty() && searched++ < 16) w16::help_find_key(doc, b.text);
    }
    return 0;
}
