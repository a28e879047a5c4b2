// helpdoc.h — the layer's help file: its text format, the parser, and the
// line wrapping of its paragraphs.
//
// A help file is CP932 text, one directive or line of text per line (LF or
// CR LF). The first line must be ".help 1"; a file without it is no help file.
//
//     .help 1
//     .title Quorvel ヘルプ          the viewer's caption (once)
//     ; a comment line
//     .topic 10 バーの使い方          a chapter heading; 10 is its context number
//     .section 自動的に隠す           a heading inside the chapter
//     Text lines up to a blank line form one paragraph.
//     * A list item; the lines after it, up to a blank line, continue it.
//     .term 実行ﾌｧｲﾙ名称              a field or key name; the lines after it
//     describe it (drawn indented under the name)
//     \.ini  a leading backslash is dropped, so a text line may start with
//            "." "*" ";" or "\"
//
// Lines of a block are joined: with one blank between two ASCII characters,
// with nothing where either side is a double-byte character (Japanese text
// has no blanks between words). Context numbers are decimal, 0..4294967295.
//
// The parser never fails on content: a line it cannot read (an unknown
// directive, a topic without number) becomes text and is noted in `problems`,
// so a damaged file still shows what it can; the build's help compiler
// refuses a file with problems. Sizes are bounded (kHelpMaxBytes and the
// counts below); what lies beyond them is cut and noted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace w16 {

constexpr size_t kHelpMaxBytes = 1u << 20;   // larger files are refused
constexpr size_t kHelpMaxBlocks = 8192;
constexpr size_t kHelpMaxBlockBytes = 8192;  // one paragraph's text
constexpr size_t kHelpMaxTitleBytes = 127;

enum class HelpBlockKind : uint8_t { kTopic, kSection, kParagraph, kBullet, kTerm };

struct HelpBlock {
    HelpBlockKind kind = HelpBlockKind::kParagraph;
    std::string term;   // kTerm: the name; the text is its description
    std::string text;   // CP932
    uint32_t context = 0;  // kTopic: its context number
    int line = 0;          // where it starts in the file (1-based)
};

struct HelpDoc {
    std::string title;  // CP932; empty when the file names none
    std::vector<HelpBlock> blocks;
    std::vector<std::string> problems;  // "line N: what" (ASCII)
};

// Parses a help file's bytes. False (and *doc empty) when the bytes are not a
// help file: no ".help 1" first line, or larger than kHelpMaxBytes.
bool help_parse(std::string_view bytes, HelpDoc* doc);

// The index of the topic block with this context number; -1 when none.
int help_find_context(const HelpDoc& doc, uint32_t context);
// The index of the first topic or section whose heading contains `key`
// (ASCII letters compared without case); -1 when none or key is empty.
int help_find_key(const HelpDoc& doc, std::string_view key);

// One wrapped line of a text: `offset` and `length` in bytes.
struct HelpLine {
    size_t offset = 0;
    size_t length = 0;
};

// Width of one character (1 or 2 bytes) in pixels.
typedef std::function<int(const char* ch, size_t len)> HelpMeasure;

// Wraps CP932 text into lines no wider than `width` pixels. A double-byte
// character is one unit and may start a line, except the closing marks that
// Japanese never begins a line with (、。」』）ー and their kin), which stay
// with the character before them. A run of ASCII non-blanks is a word and
// breaks only where it alone is wider than a line. Blanks at a break are
// dropped. A width below one character still gives one character per line,
// so the result always covers the whole text. Empty text gives no lines.
std::vector<HelpLine> help_wrap(std::string_view text, int width, const HelpMeasure& measure);

// The byte length of the character at text[i] (1, or 2 for a lead byte with
// a trail behind it).
size_t help_char_len(std::string_view text, size_t i);

}  // namespace w16
