// cmdline.cpp — splitting a Windows command line into words (see cmdline.h).
#include "kernel/cmdline.h"

#include "kernel/cp932.h"

namespace w16 {

// In one pass over the text, the outer loop skips blanks and opens a word, and the inner loop
// fills it until an unquoted blank or the terminator; null text gives no words.
std::vector<std::string> split_command_line(const char* text) {
    std::vector<std::string> words;
    if (!text) return words;
    const char* p = text;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        std::string word;
        bool quoted = false;
        while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '\\') {
                size_t slashes = 0;
                while (*p == '\\') {
                    ++slashes;
                    ++p;
                }
                if (*p != '"') {
                    word.append(slashes, '\\');
                    continue;
                }
                // With three backslashes before a quote, 3 / 2 adds one and the odd one makes the
                // quote literal.
                word.append(slashes / 2, '\\');
                if (slashes % 2) {
                    word += '"';
                    ++p;
                }
                continue;  // an even count leaves the quote to act below
            }
            if (*p == '"') {
                // Quoting stays on after the pair, so "a""b c" is the single word a"b c.
                if (quoted && p[1] == '"') {
                    word += '"';
                    p += 2;
                } else {
                    quoted = !quoted;
                    ++p;
                }
                continue;
            }
            if (cp932_char_len(p) == 2) word += *p++;
            word += *p++;
        }
        // Pushed even when empty, which keeps "" as a word.
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace w16
