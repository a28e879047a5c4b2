// cmdline.h — a Windows command line split into words.
#pragma once

#include <string>
#include <vector>

namespace w16 {

// Splits a parameter string (CP932) into words the way the Microsoft C
// runtime builds argv: words are separated by blanks and tabs; double quotes
// group blanks into a word and may start or end anywhere inside it; inside
// quotes "" is one literal quote; 2n backslashes before a quote give n
// backslashes and the quote acts, 2n+1 give n backslashes and a literal
// quote; other backslashes are plain. A double-byte character is one unit,
// so a trail byte 0x5C is never taken for a backslash. Nothing else is
// special: ; $ ` ( ) | & < > and % stay in the words as they are. An empty
// pair of quotes is an empty word.
std::vector<std::string> split_command_line(const char* text);

}  // namespace w16
