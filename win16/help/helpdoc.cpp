// helpdoc.cpp — parsing help files and wrapping their paragraphs (helpdoc.h).
#include "help/helpdoc.h"

#include <cstring>

#include "kernel/cp932.h"

namespace w16 {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// The longest prefix of s within `max` bytes that ends on a character
// boundary, the characters read as help_char_len reads them.
size_t cut_length(std::string_view s, size_t max) { return cp932_cut(s, max, help_char_len); }

bool last_char_ascii(std::string_view s) {
    bool ascii = false;
    for (size_t i = 0; i < s.size(); i += help_char_len(s, i))
        ascii = (unsigned char)s[i] < 0x80;
    return ascii;
}

class Parser {
public:
    explicit Parser(HelpDoc* doc) : doc_(doc) {}

    void line(std::string_view raw, int number) {
        number_ = number;
        std::string clean(raw);
        for (char& c : clean)
            if ((unsigned char)c < 0x20) c = ' ';  // tabs and stray controls draw as blanks
        std::string_view s = clean;
        if (trim(s).empty()) return close();
        if (s[0] == ';') return;
        if (s[0] == '\\') return text(s.substr(1));
        if (s[0] == '*' && (s.size() == 1 || is_blank(s[1]))) return open(HelpBlockKind::kBullet, s.substr(1));
        if (s[0] == '.') return directive(s);
        text(s);
    }

    void close() { open_ = false; }
    bool full() const { return full_; }

private:
    void problem(const char* what) {
        if (doc_->problems.size() < 100)
            doc_->problems.push_back("line " + std::to_string(number_) + ": " + what);
    }

    HelpBlock* add(HelpBlockKind kind) {
        if (doc_->blocks.size() >= kHelpMaxBlocks) {
            if (!full_) problem("too many blocks; the rest is left out");
            full_ = true;
            return nullptr;
        }
        doc_->blocks.emplace_back();
        HelpBlock* b = &doc_->blocks.back();
        b->kind = kind;
        b->line = number_;
        return b;
    }

    // Appends a piece of text to a block, joined as the format says, within
    // the block's size.
    void append(std::string* to, std::string_view piece) {
        piece = trim(piece);
        if (piece.empty()) return;
        bool blank = !to->empty() && tail_ascii_ && (unsigned char)piece[0] < 0x80;
        size_t room = kHelpMaxBlockBytes - std::min(to->size(), kHelpMaxBlockBytes);
        if (blank && room > 0) room--;
        size_t take = cut_length(piece, room);
        if (take < piece.size()) problem("text too long; cut");
        if (take == 0) return;
        if (blank) to->push_back(' ');
        to->append(piece.substr(0, take));
        // The piece ends on a character boundary, so its last character is
        // the text's: remembered rather than found again from the start.
        tail_ascii_ = last_char_ascii(piece.substr(0, take));
    }

    void open(HelpBlockKind kind, std::string_view first) {
        open_ = false;
        HelpBlock* b = add(kind);
        if (!b) return;
        open_ = true;
        append(&b->text, first);
    }

    void heading(HelpBlockKind kind, std::string_view text, uint32_t context) {
        open_ = false;
        HelpBlock* b = add(kind);
        if (!b) return;
        b->context = context;
        append(&b->text, text);
    }

    void text(std::string_view s) {
        if (!open_) return open(HelpBlockKind::kParagraph, s);
        append(&doc_->blocks.back().text, s);
    }

    static bool parse_number(std::string_view s, uint32_t* out) {
        if (s.empty() || s.size() > 10) return false;
        uint64_t v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (uint64_t)(c - '0');
        }
        if (v > 0xFFFFFFFFull) return false;
        *out = (uint32_t)v;
        return true;
    }

    void directive(std::string_view s) {
        size_t sp = 1;
        while (sp < s.size() && !is_blank(s[sp])) sp++;
        std::string_view name = s.substr(1, sp - 1);
        std::string_view rest = trim(s.substr(sp));
        if (name == "title" && !rest.empty()) {
            close();
            if (!doc_->title.empty()) problem("a second .title; the first one stays");
            else doc_->title = std::string(rest.substr(0, cut_length(rest, kHelpMaxTitleBytes)));
            return;
        }
        if (name == "topic") {
            size_t end = 0;
            while (end < rest.size() && !is_blank(rest[end])) end++;
            uint32_t context = 0;
            std::string_view heading_text = trim(rest.substr(end));
            if (parse_number(rest.substr(0, end), &context) && !heading_text.empty())
                return heading(HelpBlockKind::kTopic, heading_text, context);
            problem(".topic needs a context number and a heading");
            return text(s);
        }
        if ((name == "section" || name == "term") && !rest.empty()) {
            if (name == "section") return heading(HelpBlockKind::kSection, rest, 0);
            open(HelpBlockKind::kTerm, "");
            if (open_) append(&doc_->blocks.back().term, rest);
            return;
        }
        problem("unknown or empty directive; shown as text");
        text(s);
    }

    HelpDoc* doc_;
    int number_ = 0;
    bool open_ = false;
    bool full_ = false;
    bool tail_ascii_ = false;  // the last character appended is ASCII
};

// Closing marks that never begin a Japanese line: 、。，．：；？！゛゜ー）〕］｝〉》」』】
// and the half-width ｡｣､ﾞﾟｰ.
bool no_line_start(std::string_view ch) {
    static const unsigned short kMarks[] = {0x8141, 0x8142, 0x8143, 0x8144, 0x8146, 0x8147,
                                            0x8148, 0x8149, 0x814A, 0x814B, 0x815B, 0x816A,
                                            0x816C, 0x816E, 0x8170, 0x8172, 0x8174, 0x8176,
                                            0x8178, 0x817A};
    if (ch.size() == 1) {
        unsigned char b = (unsigned char)ch[0];
        return b == 0xA1 || b == 0xA3 || b == 0xA4 || b == 0xDE || b == 0xDF || b == 0xB0;
    }
    unsigned short code = (unsigned short)((unsigned char)ch[0] << 8 | (unsigned char)ch[1]);
    for (unsigned short m : kMarks)
        if (m == code) return true;
    return false;
}

// The units the wrapper places: a run of blanks, an ASCII word, or one
// Japanese character with the closing marks that follow it.
struct Unit {
    size_t offset = 0;
    size_t length = 0;
    bool blank = false;
};

Unit next_unit(std::string_view text, size_t i) {
    Unit u;
    u.offset = i;
    size_t j = i;
    if (is_blank(text[i])) {
        while (j < text.size() && is_blank(text[j])) j++;
        u.blank = true;
    } else if ((unsigned char)text[i] < 0x80) {
        while (j < text.size() && (unsigned char)text[j] < 0x80 && !is_blank(text[j])) j++;
    } else {
        j += help_char_len(text, j);
        while (j < text.size() && (unsigned char)text[j] >= 0x80 &&
               no_line_start(text.substr(j, help_char_len(text, j))))
            j += help_char_len(text, j);
    }
    u.length = j - i;
    return u;
}

class Wrapper {
public:
    Wrapper(std::string_view text, int width, const HelpMeasure& measure)
        : text_(text), width_(width), measure_(measure) {}

    std::vector<HelpLine> run() {
        for (size_t i = 0; i < text_.size();) {
            Unit u = next_unit(text_, i);
            place(u);
            i = u.offset + u.length;
        }
        finish();
        return lines_;
    }

private:
    int width_of(size_t offset, size_t length) const {
        int w = 0;
        for (size_t i = offset; i < offset + length; i += help_char_len(text_, i))
            w += measure_(text_.data() + i, help_char_len(text_, i));
        return w;
    }

    void place(const Unit& u) {
        int w = width_of(u.offset, u.length);
        if (u.blank) {
            if (has_line_) pending_blank_ += w;  // blanks at a line's start are dropped
            return;
        }
        if (has_line_ && x_ + pending_blank_ + w <= width_) {
            x_ += pending_blank_ + w;
            end_ = u.offset + u.length;
            pending_blank_ = 0;
            return;
        }
        if (has_line_) finish();
        if (w <= width_) return start(u.offset, u.offset + u.length, w);
        split(u);  // alone wider than a line: cut between its characters
    }

    void split(const Unit& u) {
        for (size_t i = u.offset; i < u.offset + u.length;) {
            size_t n = help_char_len(text_, i);
            int w = measure_(text_.data() + i, n);
            if (has_line_ && x_ + w > width_) finish();
            if (!has_line_) start(i, i + n, w);
            else {
                x_ += w;
                end_ = i + n;
            }
            i += n;
        }
    }

    void start(size_t begin, size_t end, int w) {
        has_line_ = true;
        begin_ = begin;
        end_ = end;
        x_ = w;
        pending_blank_ = 0;
    }

    void finish() {
        if (has_line_) lines_.push_back(HelpLine{begin_, end_ - begin_});
        has_line_ = false;
        pending_blank_ = 0;
    }

    std::string_view text_;
    int width_;
    const HelpMeasure& measure_;
    std::vector<HelpLine> lines_;
    bool has_line_ = false;
    size_t begin_ = 0, end_ = 0;
    int x_ = 0;
    int pending_blank_ = 0;
};

}  // namespace

size_t help_char_len(std::string_view text, size_t i) { return cp932_decoded_len(text, i); }

bool help_parse(std::string_view bytes, HelpDoc* doc) {
    *doc = HelpDoc{};
    if (bytes.size() > kHelpMaxBytes) return false;
    Parser parser(doc);
    int number = 0;
    bool first = true;
    while (!bytes.empty() && !parser.full()) {
        size_t nl = bytes.find('\n');
        std::string_view line = bytes.substr(0, nl);
        bytes = nl == std::string_view::npos ? std::string_view() : bytes.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        number++;
        if (first) {
            if (trim(line) != ".help 1") {
                *doc = HelpDoc{};
                return false;
            }
            first = false;
            continue;
        }
        parser.line(line, number);
    }
    if (first) return false;  // an empty file
    return true;
}

int help_find_context(const HelpDoc& doc, uint32_t context) {
    for (size_t i = 0; i < doc.blocks.size(); i++)
        if (doc.blocks[i].kind == HelpBlockKind::kTopic && doc.blocks[i].context == context) return (int)i;
    return -1;
}

int help_find_key(const HelpDoc& doc, std::string_view key) {
    if (key.empty()) return -1;
    auto fold = [](std::string_view s) {
        std::string out(s);
        for (size_t i = 0; i < out.size(); i += help_char_len(out, i))
            if (out[i] >= 'A' && out[i] <= 'Z') out[i] = (char)(out[i] - 'A' + 'a');
        return out;
    };
    std::string want = fold(key);
    for (size_t i = 0; i < doc.blocks.size(); i++) {
        const HelpBlock& b = doc.blocks[i];
        if (b.kind != HelpBlockKind::kTopic && b.kind != HelpBlockKind::kSection) continue;
        std::string have = fold(b.text);
        // Found only at a character boundary, so a trail byte never matches.
        for (size_t at = 0; at + want.size() <= have.size(); at += help_char_len(have, at))
            if (have.compare(at, want.size(), want) == 0) return (int)i;
    }
    return -1;
}

std::vector<HelpLine> help_wrap(std::string_view text, int width, const HelpMeasure& measure) {
    return Wrapper(text, width, measure).run();
}

}  // namespace w16
