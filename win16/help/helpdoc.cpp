// helpdoc.cpp — parsing help files and wrapping their paragraphs (helpdoc.h).
#include "help/helpdoc.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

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

// The start of the last character of s (s not empty).
size_t last_char(std::string_view s) {
    size_t last = 0;
    for (size_t i = 0; i < s.size(); i += help_char_len(s, i)) last = i;
    return last;
}

bool is_id_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool valid_id(std::string_view id) {
    if (id.empty() || id.size() > kHelpMaxIdBytes) return false;
    for (char c : id)
        if (!is_id_char(c)) return false;
    return true;
}

// ASCII letters folded to lower case; the trail bytes of double-byte
// characters are left alone.
std::string fold(std::string_view s) {
    std::string out(s);
    for (size_t i = 0; i < out.size(); i += help_char_len(out, i))
        if (out[i] >= 'A' && out[i] <= 'Z') out[i] = (char)(out[i] - 'A' + 'a');
    return out;
}

// A text line with its jump marks read: the text shown and the jumps in it
// (targets not yet resolved).
struct MarkedLine {
    std::string text;
    std::vector<HelpJump> jumps;
    bool broken = false;  // a mark could not be read; its braces stay as text
};

bool is_brace_escape(std::string_view s, size_t i) {
    return s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '{' || s[i + 1] == '}');
}

// Reads the mark "{id|text}" starting at s[at] ('{') into *jump and its text
// into *out; the index after the '}', or 0 when the mark is broken (no
// closing brace, a brace inside it, a bad id, no text).
size_t read_mark(std::string_view s, size_t at, std::string* out, HelpJump* jump) {
    size_t bar = std::string_view::npos;
    std::string shown;
    for (size_t i = at + 1; i < s.size(); i += help_char_len(s, i)) {
        if (is_brace_escape(s, i) && bar != std::string_view::npos) {
            shown.push_back(s[++i]);
            continue;
        }
        if (s[i] == '{') return 0;
        if (s[i] == '|' && bar == std::string_view::npos) {
            bar = i;
            continue;
        }
        if (s[i] == '}') {
            if (bar == std::string_view::npos || trim(shown).empty()) return 0;
            std::string_view id = s.substr(at + 1, bar - at - 1);
            if (!valid_id(id)) return 0;
            jump->offset = out->size();
            jump->length = shown.size();
            jump->target = std::string(id);
            out->append(shown);
            return i + 1;
        }
        if (bar != std::string_view::npos) shown.append(s.substr(i, help_char_len(s, i)));
    }
    return 0;
}

MarkedLine read_marks(std::string_view s) {
    MarkedLine m;
    for (size_t i = 0; i < s.size();) {
        if (is_brace_escape(s, i)) {
            m.text.push_back(s[i + 1]);
            i += 2;
            continue;
        }
        if (s[i] == '{') {
            HelpJump jump;
            if (size_t next = read_mark(s, i, &m.text, &jump)) {
                m.jumps.push_back(std::move(jump));
                i = next;
                continue;
            }
        }
        if (s[i] == '{' || s[i] == '}') m.broken = true;
        size_t n = help_char_len(s, i);
        m.text.append(s.substr(i, n));
        i += n;
    }
    return m;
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
        if (s[0] == '\\' && !is_brace_escape(s, 0)) return text(s.substr(1));
        if (s[0] == '*' && (s.size() == 1 || is_blank(s[1]))) return open(HelpBlockKind::kBullet, s.substr(1));
        if (s[0] == '.') return directive(s);
        text(s);
    }

    void close() { open_ = false; }
    bool full() const { return full_; }

    // Points every jump at its topic; a jump to an id no topic has is noted
    // and left out (its text stays).
    void resolve() {
        for (const Pending& p : pending_) {
            HelpJump& j = doc_->blocks[p.block].jumps[p.jump];
            auto it = ids_.find(fold(j.target));
            j.topic = it == ids_.end() ? -1 : it->second;
            if (j.topic >= 0) continue;
            number_ = p.line;
            problem(("a jump to the unknown id " + j.target + "; shown as text").c_str());
        }
        for (HelpBlock& b : doc_->blocks)
            std::erase_if(b.jumps, [](const HelpJump& j) { return j.topic < 0; });
    }

private:
    struct Pending {
        size_t block;
        size_t jump;
        int line;
    };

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
        if (kind == HelpBlockKind::kTopic) topic_ = (int)doc_->blocks.size() - 1;
        return b;
    }

    // Appends a piece of text to a block, joined as the format says, within
    // the block's size; the piece's jumps (offsets within the piece) go to
    // the block's, cut where the text is.
    void append(std::string* to, std::string_view piece, std::vector<HelpJump>* jumps = nullptr) {
        piece = trim(piece);
        if (piece.empty()) return;
        MarkedLine marked;
        if (jumps) {
            marked = read_marks(piece);
            if (marked.broken) problem("a brace that is no jump {id|text}; shown as text");
            piece = marked.text;
        }
        // A lead byte left alone at the end of a line would take the next
        // line's first byte as its trail: a blank keeps them apart.
        bool blank = !to->empty() && ((tail_ascii_ && (unsigned char)piece[0] < 0x80) || tail_lone_lead_);
        size_t room = kHelpMaxBlockBytes - std::min(to->size(), kHelpMaxBlockBytes);
        if (blank && room > 0) room--;
        size_t take = cut_length(piece, room);
        if (take < piece.size()) problem("text too long; cut");
        if (take == 0) return;
        if (blank) to->push_back(' ');
        size_t base = to->size();
        to->append(piece.substr(0, take));
        // The piece ends on a character boundary, so its last character is
        // the text's: remembered rather than found again from the start.
        size_t last = last_char(piece.substr(0, take));
        tail_ascii_ = (unsigned char)piece[last] < 0x80;
        tail_lone_lead_ = last + 1 == take && cp932_is_lead((uint8_t)piece[last]);
        for (HelpJump& j : marked.jumps) add_jump(jumps, std::move(j), base, take);
    }

    void add_jump(std::vector<HelpJump>* jumps, HelpJump j, size_t base, size_t take) {
        if (j.offset >= take) return;
        if (jump_count_ >= kHelpMaxJumps) {
            if (jump_count_++ == kHelpMaxJumps) problem("too many jumps; the rest is plain text");
            return;
        }
        jump_count_++;
        j.length = std::min(j.length, take - j.offset);
        j.offset += base;
        jumps->push_back(std::move(j));
        pending_.push_back(Pending{doc_->blocks.size() - 1, jumps->size() - 1, number_});
    }

    void open(HelpBlockKind kind, std::string_view first) {
        open_ = false;
        HelpBlock* b = add(kind);
        if (!b) return;
        open_ = true;
        append(&b->text, first, &b->jumps);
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
        HelpBlock& b = doc_->blocks.back();
        append(&b.text, s, &b.jumps);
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

    // ".id name": false (and a note) when there is no topic to name, the
    // topic has an id, the name is no id, or another topic has it.
    bool id(std::string_view name) {
        const char* fault = nullptr;
        if (topic_ < 0) fault = ".id before any .topic";
        else if (!doc_->blocks[topic_].id.empty()) fault = "a second .id for one topic";
        else if (!valid_id(name)) fault = ".id needs letters, digits, _ or - (at most 31)";
        else if (ids_.count(fold(name))) fault = "an .id another topic has";
        if (fault) {
            problem(fault);
            return false;
        }
        doc_->blocks[topic_].id = std::string(name);
        ids_[fold(name)] = topic_;
        return true;
    }

    // ".keywords a; b": false (and a note) when there is no topic yet.
    bool keywords(std::string_view list) {
        if (topic_ < 0) {
            problem(".keywords before any .topic");
            return false;
        }
        while (!list.empty()) {
            size_t semi = list.find(';');  // ';' is never a trail byte
            std::string_view word = trim(list.substr(0, semi));
            list = semi == std::string_view::npos ? std::string_view() : list.substr(semi + 1);
            if (word.empty()) continue;
            if (doc_->keywords.size() >= kHelpMaxKeywords) {
                problem("too many keywords; the rest is left out");
                return true;
            }
            size_t take = cut_length(word, kHelpMaxKeywordBytes);
            if (take < word.size()) problem("keyword too long; cut");
            doc_->keywords.push_back(HelpKeyword{std::string(word.substr(0, take)), topic_});
        }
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
        if (name == "id" || name == "keywords") {
            close();
            if (name == "id" ? id(rest) : keywords(rest)) return;
            return text(s);
        }
        problem("unknown or empty directive; shown as text");
        text(s);
    }

    HelpDoc* doc_;
    int number_ = 0;
    bool open_ = false;
    bool full_ = false;
    bool tail_ascii_ = false;  // the last character appended is ASCII
    bool tail_lone_lead_ = false;  // ... or a lead byte without its trail
    int topic_ = -1;           // the last topic block
    size_t jump_count_ = 0;
    std::vector<Pending> pending_;
    std::unordered_map<std::string, int> ids_;  // folded id -> topic block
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
    parser.resolve();
    return true;
}

int help_find_context(const HelpDoc& doc, uint32_t context) {
    for (size_t i = 0; i < doc.blocks.size(); i++)
        if (doc.blocks[i].kind == HelpBlockKind::kTopic && doc.blocks[i].context == context) return (int)i;
    return -1;
}

bool help_contains(std::string_view text, std::string_view part) {
    if (part.empty()) return true;
    std::string have = fold(text), want = fold(part);
    // Found only at a character boundary, so a trail byte never matches.
    for (size_t at = 0; at + want.size() <= have.size(); at += help_char_len(have, at))
        if (have.compare(at, want.size(), want) == 0) return true;
    return false;
}

int help_find_key(const HelpDoc& doc, std::string_view key) {
    if (key.empty()) return -1;
    for (size_t i = 0; i < doc.blocks.size(); i++) {
        const HelpBlock& b = doc.blocks[i];
        if (b.kind != HelpBlockKind::kTopic && b.kind != HelpBlockKind::kSection) continue;
        if (help_contains(b.text, key)) return (int)i;
    }
    return -1;
}

int help_find_id(const HelpDoc& doc, std::string_view id) {
    if (id.empty()) return -1;
    std::string want = fold(id);
    for (size_t i = 0; i < doc.blocks.size(); i++)
        if (doc.blocks[i].kind == HelpBlockKind::kTopic && fold(doc.blocks[i].id) == want) return (int)i;
    return -1;
}

int help_find_keyword(const HelpDoc& doc, std::string_view key) {
    if (key.empty()) return -1;
    std::string want = fold(key);
    for (const HelpKeyword& k : doc.keywords)
        if (fold(k.text) == want) return k.topic;
    return -1;
}

std::vector<HelpPage> help_pages(const HelpDoc& doc) {
    std::vector<HelpPage> pages;
    int n = (int)doc.blocks.size();
    for (int i = 0; i < n; i++)
        if (i == 0 || doc.blocks[i].kind == HelpBlockKind::kTopic) {
            if (!pages.empty()) pages.back().end = i;
            pages.push_back(HelpPage{i, n});
        }
    if (pages.empty()) pages.push_back(HelpPage{0, 0});
    return pages;
}

int help_page_of(const std::vector<HelpPage>& pages, int block) {
    for (size_t p = 0; p < pages.size(); p++)
        if (block >= pages[p].first && block < pages[p].end) return (int)p;
    return 0;
}

std::vector<HelpIndexEntry> help_index(const HelpDoc& doc) {
    // Each text (without case) with the topics it leads to, once each, in
    // file order, and the spelling it had there.
    std::map<std::string, std::vector<std::pair<int, std::string>>> topics;
    auto note = [&](const std::string& text, int topic) {
        auto& list = topics[fold(text)];
        for (const auto& [t, spelling] : list)
            if (t == topic) return;
        list.emplace_back(topic, text);
    };
    for (size_t i = 0; i < doc.blocks.size(); i++)
        if (doc.blocks[i].kind == HelpBlockKind::kTopic) note(doc.blocks[i].text, (int)i);
    for (const HelpKeyword& k : doc.keywords) note(k.text, k.topic);
    // The map holds them sorted by the folded text already.
    std::vector<HelpIndexEntry> entries;
    for (const auto& [folded, list] : topics)
        for (const auto& [topic, text] : list)
            entries.push_back(HelpIndexEntry{list.size() == 1 ? text : text + " (" + doc.blocks[topic].text + ")", topic});
    return entries;
}

std::vector<HelpLine> help_wrap(std::string_view text, int width, const HelpMeasure& measure) {
    return Wrapper(text, width, measure).run();
}

}  // namespace w16
