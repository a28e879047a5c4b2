// cp932.h — code page 932 (Shift-JIS as Windows has it) to and from Unicode.
//
// The bar's texts and paths are CP932 bytes; the host speaks UTF-8. These are
// the layer's only conversions between the two.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace w16 {

// The Unicode code point of one CP932 character: a single byte (lead == 0 is
// not used; pass the byte as `lead` and 0 as `trail`) or a lead/trail pair.
// Returns 0 for a byte or pair with no character.
uint32_t cp932_to_unicode(uint8_t lead, uint8_t trail);

// The CP932 form of a code point: 1 or 2 bytes written to out[], or 0 when the
// code point has no CP932 form.
int unicode_to_cp932(uint32_t cp, uint8_t out[2]);

// Whole strings. cp932_to_utf8 never fails: a byte without a character becomes
// U+FFFD. utf8_to_cp932 returns false (and leaves *out partly filled) when the
// text is not valid UTF-8 or holds a character without a CP932 form.
std::string cp932_to_utf8(std::string_view cp932);
bool utf8_to_cp932(std::string_view utf8, std::string* out);

// UTF-8 from the host (typed text, the clipboard) to CP932, keeping every
// character that has a CP932 form; others become '?', and a broken sequence
// loses its first byte and is read again from the next.
std::string utf8_to_cp932_lossy(std::string_view utf8);

}  // namespace w16
