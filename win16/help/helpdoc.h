// helpdoc.h — the layer's help file: its text format, the parser, the
// lookups the viewer and WinHelp make, and the line wrapping of paragraphs.
//
// A help file is CP932 text, one directive or line of text per line (LF or
// CR LF). The first line must be ".help 1"; a file without it is no help file.
// docs/help-format.md describes the format for the people who write one:
//
//     .help 1
//     .title Quorvel ヘルプ          the viewer's caption (once)
//     ; a comment line
//     .topic 10 バーの使い方          a topic: 10 is its context number
//     .id usage                       the topic's id, the name jumps use
//     .keywords クリック; 右ボタン    search keywords of the topic (';' between)
//     .section 自動的に隠す           a heading inside the topic
//     Text lines up to a blank line form one paragraph.
//     * A list item; the lines after it, up to a blank line, continue it.
//     .term 実行ﾌｧｲﾙ名称              a field or key name; the lines after it
//     describe it (drawn indented under the name)
//     See {usage|バーの使い方}.       a jump: {id|text} shows text, leads to the topic
//     \.ini  a leading backslash is dropped, so a text line may start with
//            "." "*" ";" or "\"; \{ and \} are braces that mark nothing
//
// Lines of a block are joined: with one blank between two ASCII characters,
// with nothing where either side is a double-byte character (Japanese text
// has no blanks between words). Context numbers are decimal, 0..4294967295.
// Ids are ASCII letters, digits, '_' and '-', compared without case. Jumps
// are marked in text lines only (paragraphs, list items, term descriptions);
// headings, names and the title show braces as they are.
//
// The topics are the file's pages: each topic runs to the next one, and what
// comes before the first topic (if anything) is a page of its own. The first
// page is the contents.
//
// The parser never fails on content: a line it cannot read (an unknown
// directive, a topic without number, a bad id, a broken jump mark) becomes
// text and is noted in `problems`, so a damaged file still shows what it can;
// a jump to an id no topic has is shown as plain text and noted too. The
// build's help compiler refuses a file with problems. Sizes are bounded
// (kHelpMaxBytes and the limits below); what lies beyond them is cut and noted.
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
constexpr size_t kHelpMaxIdBytes = 31;
constexpr size_t kHelpMaxKeywordBytes = 63;
constexpr size_t kHelpMaxKeywords = 4096;  // in the whole file
constexpr size_t kHelpMaxJumps = 16384;    // in the whole file

enum class HelpBlockKind : uint8_t { kTopic, kSection, kParagraph, kBullet, kTerm };

// A jump in a block's text: the bytes [offset, offset + length) lead to the
// topic block `topic`. A block's jumps are in text order and never overlap.
struct HelpJump {
    size_t offset = 0;
    size_t length = 0;
    int topic = -1;      // index of a kTopic block
    std::string target;  // the id as the file wrote it
};

struct HelpBlock {
    HelpBlockKind kind = HelpBlockKind::kParagraph;
    std::string term;   // kTerm: the name; the text is its description
    std::string text;   // CP932
    uint32_t context = 0;  // kTopic: its context number
    std::string id;        // kTopic: its id ("" when it has none)
    std::vector<HelpJump> jumps;
    int line = 0;          // where it starts in the file (1-based)
};

// A search keyword and the topic block it belongs to, in file order.
struct HelpKeyword {
    std::string text;  // CP932
    int topic = 0;
};

struct HelpDoc {
    std::string title;  // CP932; empty when the file names none
    std::vector<HelpBlock> blocks;
    std::vector<HelpKeyword> keywords;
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
// The index of the topic block with this id (compared without case); -1 when none.
int help_find_id(const HelpDoc& doc, std::string_view id);
// The topic block of the first keyword equal to `key` (ASCII letters without
// case); -1 when none or key is empty.
int help_find_keyword(const HelpDoc& doc, std::string_view key);
// True when `part` occurs in `text` at a character boundary, ASCII letters
// compared without case; an empty part occurs everywhere.
bool help_contains(std::string_view text, std::string_view part);

// One page of the document: blocks [first, end).
struct HelpPage {
    int first = 0;
    int end = 0;
};
// The pages in file order (see above); always at least one, which is empty
// for a document without blocks.
std::vector<HelpPage> help_pages(const HelpDoc& doc);
// The index of the page that holds block `block`; 0 when block is out of range.
int help_page_of(const std::vector<HelpPage>& pages, int block);

// One line of the search list: a topic's heading or one of its keywords.
struct HelpIndexEntry {
    std::string text;  // CP932
    int topic = 0;     // the topic block it shows
};
// The search list: every topic heading and keyword, each text with its topic
// once, sorted by bytes with ASCII letters folded. A text that leads to more
// than one topic is listed once per topic with the topic's heading after it
// in parentheses, so the entries can be told apart.
std::vector<HelpIndexEntry> help_index(const HelpDoc& doc);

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
