// profile_doc.cpp — parsing, lookup, editing and writing of INI text (profile_doc.h).
#include "kernel/profile_doc.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <utility>

#include "kernel/cp932.h"

namespace w16 {

namespace {

// Holds INI text as lines with their own line ends, so that lookups and edits leave the rest of a
// file as it was. parse splits the bytes into a preamble and sections, and serialize joins them
// again. classify decides what a line is; lookups and listings run it again on the stored text
// instead of keeping parsed values. Names are found through indexes keyed by profile_fold in which
// the first duplicate wins, so an edit that shifts lines or sections must leave those indexes
// right. The copy functions at the end put results into a caller's buffer.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Position of the first ']' that is a character of its own (not a trail
// byte), or npos.
size_t find_close_bracket(std::string_view s, size_t from) {
    for (size_t i = from; i < s.size(); i += cp932_char_len(s, i))
        if (s[i] == ']') return i;
    return std::string_view::npos;
}

enum class Kind : uint8_t { kOther, kComment, kHeader, kKey };

// Both views point into the text given to classify, so they last only as long as that string stays
// unchanged and in place.
struct LineInfo {
    Kind kind = Kind::kOther;
    std::string_view name;   // section name or key, trimmed
    std::string_view value;  // key lines: the value, trimmed
};

// The order of the tests decides: "; a=b" is a comment and "[a=b]" a header, though both contain
// '='. What follows the ']' of a header is ignored, and a '[' without its ']' falls through, so
// "[a=b" is a key line named "[a".
LineInfo classify(std::string_view text) {
    LineInfo li;
    size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i == text.size()) return li;
    if (text[i] == ';') {
        li.kind = Kind::kComment;
        return li;
    }
    if (text[i] == '[') {
        size_t close = find_close_bracket(text, i + 1);
        if (close != std::string_view::npos) {
            li.kind = Kind::kHeader;
            li.name = profile_trim(text.substr(i + 1, close - i - 1));
            return li;
        }
    }
    // The first '=' splits the line: "a=b=c" gives the name "a" and the value "b=c". A plain byte
    // search will do, because '=' lies below the range of CP932 trail bytes, while ']' lies inside
    // it.
    size_t eq = text.find('=');
    if (eq == std::string_view::npos) return li;
    li.kind = Kind::kKey;
    li.name = profile_trim(text.substr(0, eq));
    li.value = profile_trim(text.substr(eq + 1));
    return li;
}

bool has_line_break(std::string_view s) {
    return s.find('\r') != std::string_view::npos || s.find('\n') != std::string_view::npos;
}

}  // namespace

std::string_view profile_trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Lowers only single-byte A to Z. The trail byte of a double-byte character can have the value of
// a letter, and changing it would turn the name into another one, so the loop steps by whole
// characters.
std::string profile_fold(std::string_view s) {
    std::string out(s);
    for (size_t i = 0; i < out.size();) {
        size_t n = cp932_char_len(out, i);
        if (n == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = (char)(out[i] - 'A' + 'a');
        i += n;
    }
    return out;
}

// ---- Parsing and writing ----------------------------------------------------

void ProfileDoc::clear() {
    preamble_.clear();
    sections_.clear();
    index_.clear();
    eol_ = Eol::kCrLf;
    final_eol_missing_ = false;
}

void ProfileDoc::parse(std::string_view bytes) {
    clear();
    bool eol_seen = false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const char* nl = (const char*)std::memchr(bytes.data() + pos, '\n', bytes.size() - pos);
        size_t end = nl ? (size_t)(nl - bytes.data()) : bytes.size();
        Line line{std::string(bytes.substr(pos, end - pos)), eol_};
        if (nl) {
            line.eol = Eol::kLf;
            // Only a '\r' directly before the '\n' belongs to the line end; one elsewhere stays in
            // the text and is written back.
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.eol = Eol::kCrLf;
            }
            // The first line end found becomes the one for lines added later; lines already in the
            // file keep their own.
            if (!eol_seen) eol_ = line.eol;
            eol_seen = true;
            pos = end + 1;
        } else {
            final_eol_missing_ = true;  // its eol is never written
            pos = end;
        }
        LineInfo li = classify(line.text);
        if (li.kind == Kind::kHeader) {
            // li.name points into line.text, so the name must be folded before the line is moved
            // away. A second section of the same name is kept and written back, but lookups go to
            // the first.
            index_.try_emplace(profile_fold(li.name), (uint32_t)sections_.size());
            sections_.push_back(Section{std::move(line), {}, {}, -1});
        } else if (sections_.empty()) {
            preamble_.push_back(std::move(line));
        } else {
            Section& s = sections_.back();
            if (li.kind == Kind::kKey) {
                s.keys.try_emplace(profile_fold(li.name), (uint32_t)s.body.size());
                // Unlike the index, this moves on for duplicate keys too, since set relies on no
                // key line standing behind it.
                s.last_key = (int64_t)s.body.size();
            }
            s.body.push_back(std::move(line));
        }
    }
}

const ProfileDoc::Line* ProfileDoc::last_line() const {
    if (!sections_.empty())
        return sections_.back().body.empty() ? &sections_.back().header
                                             : &sections_.back().body.back();
    return preamble_.empty() ? nullptr : &preamble_.back();
}

std::string ProfileDoc::serialize() const {
    size_t total = 0;
    auto measure = [&](const Line& l) { total += l.text.size() + 2; };
    for (const Line& l : preamble_) measure(l);
    for (const Section& s : sections_) {
        measure(s.header);
        for (const Line& l : s.body) measure(l);
    }
    std::string out;
    out.reserve(total);
    // The missing line end goes with whichever line is last now, recognised by its address. Adding
    // y=2 to "[a]\r\nx=1" gives "[a]\r\nx=1\r\ny=2".
    const Line* unterminated = final_eol_missing_ ? last_line() : nullptr;
    auto emit = [&](const Line& l) {
        out += l.text;
        if (&l != unterminated) out += l.eol == Eol::kCrLf ? "\r\n" : "\n";
    };
    for (const Line& l : preamble_) emit(l);
    for (const Section& s : sections_) {
        emit(s.header);
        for (const Line& l : s.body) emit(l);
    }
    return out;
}

// ---- Lookups ------------------------------------------------------------------

const ProfileDoc::Section* ProfileDoc::find_section(std::string_view name) const {
    auto it = index_.find(profile_fold(profile_trim(name)));
    return it == index_.end() ? nullptr : &sections_[it->second];
}

ProfileDoc::Section* ProfileDoc::find_section(std::string_view name) {
    // as_const selects the const overload; without it this function would call itself.
    return const_cast<Section*>(std::as_const(*this).find_section(name));
}

// The view points into the stored line and is good only until the next edit. A key with an empty
// value still counts as found.
bool ProfileDoc::get(std::string_view section, std::string_view key,
                     std::string_view* value) const {
    const Section* s = find_section(section);
    if (!s) return false;
    auto it = s->keys.find(profile_fold(profile_trim(key)));
    if (it == s->keys.end()) return false;
    *value = classify(s->body[it->second].text).value;
    return true;
}

// Walks the lines rather than the index, so names come in file order, in their own spelling and
// with duplicates.
void ProfileDoc::list_keys(std::string_view section, std::vector<std::string_view>* names) const {
    names->clear();
    const Section* s = find_section(section);
    if (!s) return;
    for (const Line& l : s->body) {
        LineInfo li = classify(l.text);
        if (li.kind == Kind::kKey) names->push_back(li.name);
    }
}

void ProfileDoc::list_sections(std::vector<std::string_view>* names) const {
    names->clear();
    for (const Section& s : sections_) names->push_back(classify(s.header.text).name);
}

// ---- Edits --------------------------------------------------------------------

bool ProfileDoc::ends_with_blank_line() const {
    const Line* last = last_line();
    return !last || profile_trim(last->text).empty();
}

// The caller passes a trimmed name that find_section did not find; for a known name the index
// would go on pointing at the older section. A blank line is put in front unless the document is
// empty or already ends with one.
ProfileDoc::Section& ProfileDoc::append_section(std::string_view name) {
    if (!ends_with_blank_line()) {
        Line blank{std::string(), eol_};
        if (sections_.empty()) preamble_.push_back(std::move(blank));
        else sections_.back().body.push_back(std::move(blank));
    }
    std::string header;
    header.reserve(name.size() + 2);
    header += '[';
    header += name;
    header += ']';
    index_.try_emplace(profile_fold(name), (uint32_t)sections_.size());
    sections_.push_back(Section{Line{std::move(header), eol_}, {}, {}, -1});
    return sections_.back();
}

// Returns whether the text changed; the cache logs a write only then, and drops its log when
// replaying it changes nothing.
bool ProfileDoc::set(std::string_view section, std::string_view key, std::string_view value) {
    section = profile_trim(section);
    key = profile_trim(key);
    Section* s = find_section(section);
    if (!s) s = &append_section(section);
    std::string folded = profile_fold(key);
    auto it = s->keys.find(folded);
    if (it != s->keys.end()) {
        Line& l = s->body[it->second];
        LineInfo li = classify(l.text);
        // The name is compared with its case, so a new spelling rewrites the line. Setting Width
        // to 5 leaves "Width = 5" as it is, while 6 makes it "Width=6" with the line end it had.
        if (li.name == key && li.value == value) return false;
        std::string text;
        text.reserve(key.size() + 1 + value.size());
        text.append(key).append(1, '=').append(value);
        l.text = std::move(text);
        return true;
    }
    // After the last key line, so blank lines and comments that close the
    // section stay behind it; no key line lies behind the insertion point, so
    // the key index stays valid.
    size_t at = (size_t)(s->last_key + 1);
    std::string text;
    text.reserve(key.size() + 1 + value.size());
    text.append(key).append(1, '=').append(value);
    // With the body lines "x=1" and "", last_key is 0 and the new line goes in at 1, before the
    // blank. In a section without keys it goes in at 0, right under the header.
    s->body.insert(s->body.begin() + (ptrdiff_t)at, Line{std::move(text), eol_});
    s->keys.emplace(std::move(folded), (uint32_t)at);
    s->last_key = (int64_t)at;
    return true;
}

// Rebuilds the index from the body, because an erase moves every later line down by one.
void ProfileDoc::index_keys(Section* s) {
    s->keys.clear();
    s->last_key = -1;
    for (size_t i = 0; i < s->body.size(); ++i) {
        LineInfo li = classify(s->body[i].text);
        if (li.kind != Kind::kKey) continue;
        s->keys.try_emplace(profile_fold(li.name), (uint32_t)i);
        s->last_key = (int64_t)i;
    }
}

void ProfileDoc::index_sections() {
    index_.clear();
    for (size_t i = 0; i < sections_.size(); ++i)
        index_.try_emplace(profile_fold(classify(sections_[i].header.text).name), (uint32_t)i);
}

bool ProfileDoc::remove_key(std::string_view section, std::string_view key) {
    Section* s = find_section(section);
    if (!s) return false;
    auto it = s->keys.find(profile_fold(profile_trim(key)));
    if (it == s->keys.end()) return false;
    // Only the first duplicate goes: removing a from "a=1", "b=2", "a=3" leaves b at 0 and a at 1,
    // and get then gives 3.
    s->body.erase(s->body.begin() + it->second);
    index_keys(s);  // a later duplicate may now be the first
    return true;
}

bool ProfileDoc::remove_section(std::string_view section) {
    auto it = index_.find(profile_fold(profile_trim(section)));
    if (it == index_.end()) return false;
    // Takes the header and the whole body, comments included. A later section of the same name
    // becomes the one that lookups find.
    sections_.erase(sections_.begin() + it->second);
    index_sections();
    return true;
}

// ---- Name checks --------------------------------------------------------------

bool ProfileDoc::valid_section_name(std::string_view name) {
    if (has_line_break(name)) return false;
    name = profile_trim(name);  // as it will stand between the brackets
    for (size_t i = 0; i < name.size(); i += cp932_char_len(name, i))
        if (name[i] == ']') return false;
    // A lead byte at the very end would swallow the closing ']'.
    return !cp932_ends_in_lone_lead(name);
}

bool ProfileDoc::valid_key_name(std::string_view name) {
    if (has_line_break(name) || name.find('=') != std::string_view::npos) return false;
    std::string_view t = profile_trim(name);
    // classify would read such a line back as a comment, or as a header once a ']' followed in the
    // value. An empty name passes, since "=v" reads back as a key.
    return t.empty() || (t[0] != ';' && t[0] != '[');
}

bool ProfileDoc::valid_value(std::string_view value) { return !has_line_break(value); }

// ---- Copying results ----------------------------------------------------------

int profile_copy_text(std::string_view text, char* buffer, int cbBuffer) {
    if (!buffer || cbBuffer < 1) return 0;
    text = text.substr(0, text.find('\0'));
    return (int)cp932_copy(buffer, (size_t)cbBuffer, text);
}

// For "ab" and "c" total is 5, so 6 bytes hold everything and 5 is returned. With 4 bytes cap is
// 2: "ab" and two zeros are stored and 2 is returned.
int profile_copy_list(const std::vector<std::string_view>& names, char* buffer, int cbBuffer) {
    if (!buffer || cbBuffer < 1) return 0;
    size_t cb = (size_t)cbBuffer;
    size_t total = 0;
    for (std::string_view n : names) total += n.substr(0, n.find('\0')).size() + 1;
    bool fits = total + 1 <= cb;
    if (!fits && cb < 2) {
        buffer[0] = '\0';
        return 0;
    }
    size_t cap = fits ? total : cb - 2;  // bytes for the names and their zeros
    size_t pos = 0;
    for (std::string_view n : names) {
        n = n.substr(0, n.find('\0'));
        // pos never exceeds cap, so the unsigned subtraction cannot wrap.
        if (n.size() + 1 <= cap - pos) {
            std::memcpy(buffer + pos, n.data(), n.size());
            pos += n.size();
            buffer[pos++] = '\0';
            continue;
        }
        size_t part = cp932_cut(n, cap - pos);
        std::memcpy(buffer + pos, n.data(), part);
        pos += part;
        // Stops at the first name that does not fit, even if a shorter one follows, so the result
        // is always the start of the list.
        break;
    }
    assert(pos <= cb);
    if (!fits) {
        std::memset(buffer + pos, 0, cb - pos);  // at least the two closing zeros
        // The result is cb - 2 even when the cut left out a whole double-byte character and one
        // more zero fills its place.
        return (int)(cb - 2);
    }
    buffer[pos] = '\0';
    if (pos == 0 && cb >= 2) buffer[1] = '\0';  // an empty list is still "\0\0"
    return (int)total;
}

}  // namespace w16
