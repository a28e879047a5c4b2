// profile_doc.h — the text of one INI file: its lines, kept byte for byte, and
// an index of sections and keys for lookups and edits.
//
// The rules are those of Windows 3.1 profile files:
// - A line whose first non-blank is '[' and that holds a ']' starts a section;
//   the name is what lies between them, blanks (space, tab) trimmed. The ']'
//   is found walking double-byte characters, so a CP932 trail byte 0x5D
//   inside a name does not end it.
// - A line whose first non-blank is ';' is a comment. Any other line holding
//   '=' is a key line: the key is the text before the first '=', the value the
//   text after it, both trimmed of blanks. Quotes are part of the value, and so
//   is a ';' that is not the first non-blank. Lines before the first section
//   and lines without '=' belong to no key; they are kept and never matched.
// - Section and key names are compared without regard to ASCII letter case;
//   the bytes of double-byte characters are compared as they are.
// - Of duplicate sections only the first is seen, for reading and writing;
//   within it, of duplicate keys only the first.
//
// Parsing never fails and is linear in the size of the text. Every line the
// edits do not touch is written back exactly as it was read, with its own line
// end; new lines use the line end of the file's first line (CRLF for a file
// without one). A missing newline at the end of the file stays missing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace w16 {

// Blanks (space, tab) removed at both ends.
std::string_view profile_trim(std::string_view s);

// The comparison form of a section or key name: ASCII letters lowered, the
// bytes of double-byte characters (a CP932 lead byte and the byte after it)
// left as they are.
std::string profile_fold(std::string_view s);

class ProfileDoc {
public:
    // Replaces the text with `bytes`.
    void parse(std::string_view bytes);
    void clear();
    std::string serialize() const;

    // The value of `key` in the first section named `section` (names are
    // trimmed and folded here). The view lives until the next edit or parse.
    bool get(std::string_view section, std::string_view key, std::string_view* value) const;
    // The key names of the first section of that name (duplicates included, in
    // file order), or the names of all sections. Views as for get().
    void list_keys(std::string_view section, std::vector<std::string_view>* names) const;
    void list_sections(std::vector<std::string_view>* names) const;

    // Edits; each returns true when the text changed.
    // set: replaces the key's line by "key=value" (the caller's spelling of the
    // key) or, for a new key, inserts that line after the last key line of the
    // section (before its trailing blank and comment lines); a new section goes
    // to the end of the file, behind a blank line. A key whose line already
    // holds exactly this key spelling and value is left alone.
    // The caller checks the names and value first (valid_* below).
    bool set(std::string_view section, std::string_view key, std::string_view value);
    // remove_key: the key's line. remove_section: its header and every line up
    // to the next section header.
    bool remove_key(std::string_view section, std::string_view key);
    bool remove_section(std::string_view section);

    // Whether a name or value can be written and read back as the same thing:
    // no line break anywhere; a section name holds no ']' and does not end in a
    // lone lead byte; a key name holds no '=' and does not start (after blanks)
    // with ';' or '['.
    static bool valid_section_name(std::string_view name);
    static bool valid_key_name(std::string_view name);
    static bool valid_value(std::string_view value);

private:
    enum class Eol : uint8_t { kLf, kCrLf };
    struct Line {
        std::string text;  // without its line end
        Eol eol;
    };
    struct Section {
        Line header;
        std::vector<Line> body;
        // folded key -> index in body of its first key line
        std::unordered_map<std::string, uint32_t> keys;
        int64_t last_key = -1;  // index in body of the last key line
    };

    const Section* find_section(std::string_view name) const;
    Section* find_section(std::string_view name);
    Section& append_section(std::string_view name);
    static void index_keys(Section* s);
    void index_sections();
    const Line* last_line() const;
    bool ends_with_blank_line() const;

    std::vector<Line> preamble_;    // lines before the first section
    std::vector<Section> sections_; // in file order, duplicates included
    std::unordered_map<std::string, uint32_t> index_;  // folded name -> first section
    Eol eol_ = Eol::kCrLf;          // line end for new lines
    bool final_eol_missing_ = false;
};

// Copies `text` into buffer as GetPrivateProfileString returns it: up to the
// first zero byte, cut to cbBuffer - 1 bytes, zero-terminated. A double-byte
// character that does not fit whole is left out entirely, so the result never
// ends in a lone lead byte. Returns the bytes copied (without the zero); 0 and
// nothing written when buffer is null or cbBuffer < 1.
int profile_copy_text(std::string_view text, char* buffer, int cbBuffer);

// Copies names as a list: each zero-terminated, one more zero after the last
// ("a\0b\0\0"), returning the bytes before that last zero. When the list does
// not fit, the name that does not fit is cut (whole characters only), the
// buffer ends with two zeros and cbBuffer - 2 is returned, as Windows does.
int profile_copy_list(const std::vector<std::string_view>& names, char* buffer, int cbBuffer);

}  // namespace w16
