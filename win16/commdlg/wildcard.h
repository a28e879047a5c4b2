// wildcard.h — DOS wildcard matching for the file dialog's lists.
#pragma once

#include <string>

namespace w16 {

// True when the CP932 name matches the DOS pattern: '*' any run of
// characters, '?' one character (a double-byte character is one), letters
// in any case. As in DOS, "*.*" matches every name and a pattern ending in
// ".*" or "." also matches the name without an extension.
bool dos_wildcard_match(const std::string& pattern, const std::string& name);

// True when the name matches one of the ';'-separated patterns (blanks
// around each are ignored; an empty list matches nothing).
bool dos_wildcard_match_list(const std::string& patterns, const std::string& name);

// True when the text holds '*' or '?' outside double-byte characters.
bool dos_has_wildcard(const std::string& text);

}  // namespace w16
