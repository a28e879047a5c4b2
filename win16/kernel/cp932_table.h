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

#include "kernel/cp932.h"

namespace w16 {

constexpr int kCp932LeadRows = 60;  // one row for each lead byte (cp932_is_lead)

// The row of a lead byte in kCp932Double; only for bytes that are lead bytes.
constexpr int cp932_lead_row(uint8_t lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31; }

extern const uint16_t kCp932Single[256];
extern const uint16_t kCp932Double[kCp932LeadRows * 256];
extern const uint16_t kCp932EncodePage[256];
extern const uint16_t kCp932EncodeData[];

}  // namespace w16
