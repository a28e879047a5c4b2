// cp932_table.h — the CP932 tables, generated at build time by tools/gencp932.
//
// Decoding: kCp932Single[byte] for a single byte, kCp932Double[row * 256 +
// trail] for a pair, row = cp932_lead_row(lead); 0 means no character.
// Encoding: kCp932EncodeData[kCp932EncodePage[cp >> 8] * 256 + (cp & 0xFF)]
// is the code of a BMP code point (a byte below 0x100, a pair as lead << 8 |
// trail), 0 when it has none; page 0 is all zeros. U+0000 is byte 0, which the
// tables cannot say and the code handles itself.
#pragma once

#include <cstdint>

namespace w16 {

constexpr int kCp932LeadRows = 60;  // lead bytes 0x81-0x9F and 0xE0-0xFC

// The lead bytes of code page 932: the byte after one is its trail byte.
constexpr bool cp932_is_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// The bytes that can follow a lead byte as its trail byte.
constexpr bool cp932_is_trail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The row of a lead byte in kCp932Double; only for bytes that are lead bytes.
constexpr int cp932_lead_row(uint8_t lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31; }

extern const uint16_t kCp932Single[256];
extern const uint16_t kCp932Double[kCp932LeadRows * 256];
extern const uint16_t kCp932EncodePage[256];
extern const uint16_t kCp932EncodeData[];

}  // namespace w16
