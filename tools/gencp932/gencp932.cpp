// gencp932.cpp — writes the layer's CP932 tables as a C++ source file.
//
// Usage: gencp932 OUTPUT.cpp
//
// Every single byte and every lead/trail pair of code page 932 is decoded with
// the C library's "CP932" converter (glibc iconv), which follows the Windows
// code page: half-width katakana at 0xA1-0xDF, 0x5C the backslash, the NEC
// special characters (row 13), the NEC-selected IBM extensions (0xED/0xEE),
// the IBM extensions (0xFA-0xFC) and the user-defined area (0xF0-0xF9, private
// use). The reverse table is built here from the decoded one: where several
// codes decode to one character, Windows encodes it with the JIS X 0208 code
// first, then the NEC row 13 code, then the IBM extension, and the
// NEC-selected IBM extension last; that is the lowest code, except that
// 0xED40-0xEEFC ranks behind everything else.
//
// The output is written to a temporary file and renamed, so a failed run never
// leaves a half-written table for the build to compile.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tool_output.h"

namespace {

constexpr int kLeadRows = 60;  // 0x81-0x9F and 0xE0-0xFC

bool is_lead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail(int b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
int lead_row(int b) { return b <= 0x9F ? b - 0x81 : b - 0xE0 + 31; }

// Decodes bytes[0..n) as exactly one character; 0 when the converter refuses
// them or they are not one whole character.
uint32_t decode(iconv_t cd, const unsigned char* bytes, size_t n) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2];
    std::memcpy(in, bytes, n);
    unsigned char out[16];
    char* pin = in;
    char* pout = reinterpret_cast<char*>(out);
    size_t in_left = n, out_left = sizeof out;
    if (iconv(cd, &pin, &in_left, &pout, &out_left) == (size_t)-1) return 0;
    if (in_left != 0 || sizeof out - out_left != 4) return 0;
    return (uint32_t)out[0] | (uint32_t)out[1] << 8 | (uint32_t)out[2] << 16 |
           (uint32_t)out[3] << 24;
}

// How Windows ranks the codes of one character when encoding (lower wins).
uint32_t encode_rank(uint16_t code) {
    int lead = code >> 8;
    return (lead == 0xED || lead == 0xEE) ? 0x10000u + code : code;
}

void emit_array(std::string* out, const char* decl, const uint16_t* values, size_t count) {
    *out += decl;
    *out += " = {";
    char buf[16];
    for (size_t i = 0; i < count; i++) {
        if (i % 12 == 0) *out += "\n   ";
        std::snprintf(buf, sizeof buf, " 0x%04X,", values[i]);
        *out += buf;
    }
    *out += "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gencp932 OUTPUT.cpp\n");
        return 2;
    }
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == (iconv_t)-1) {
        std::fprintf(stderr, "gencp932: the C library has no CP932 converter: %s\n",
                     std::strerror(errno));
        return 1;
    }

    std::vector<uint16_t> single(256, 0);
    std::vector<uint16_t> dbl((size_t)kLeadRows * 256, 0);
    std::vector<uint16_t> encode(65536, 0);  // code point -> code, 0 = none
    int pairs = 0;
    bool ok = true;

    auto note = [&](uint32_t cp, uint16_t code) {
        if (cp > 0xFFFF) {  // every CP932 character lies in the BMP
            std::fprintf(stderr, "gencp932: code 0x%04X decodes outside the BMP\n", code);
            ok = false;
            return;
        }
        uint16_t& slot = encode[cp];
        if (slot == 0 || encode_rank(code) < encode_rank(slot)) slot = code;
    };

    for (int b = 1; b < 256; b++) {
        if (is_lead(b)) continue;
        unsigned char in[1] = {(unsigned char)b};
        uint32_t cp = decode(cd, in, 1);
        if (cp == 0) continue;
        single[(size_t)b] = (uint16_t)cp;
        note(cp, (uint16_t)b);
    }
    for (int lead = 0x81; lead <= 0xFC; lead++) {
        if (!is_lead(lead)) continue;
        for (int trail = 0x40; trail <= 0xFC; trail++) {
            if (!is_trail(trail)) continue;
            unsigned char in[2] = {(unsigned char)lead, (unsigned char)trail};
            uint32_t cp = decode(cd, in, 2);
            if (cp == 0) continue;
            dbl[(size_t)lead_row(lead) * 256 + (size_t)trail] = (uint16_t)cp;
            note(cp, (uint16_t)(lead << 8 | trail));
            pairs++;
        }
    }
    iconv_close(cd);
    // A sanity floor: JIS X 0208 alone has 6879 characters.
    if (single[0x5C] != 0x5C || single[0xA1] != 0xFF61 || pairs < 7000) {
        std::fprintf(stderr, "gencp932: the CP932 converter is not the Windows code page\n");
        ok = false;
    }
    if (!ok) return 1;

    // The reverse table in two levels: 256 pages of 256 code points, empty
    // pages shared as page 0.
    std::vector<uint16_t> page_of(256, 0);
    std::vector<uint16_t> pages(256, 0);
    for (int page = 0; page < 256; page++) {
        bool used = false;
        for (int i = 0; i < 256; i++) used = used || encode[(size_t)(page * 256 + i)] != 0;
        if (!used) continue;
        page_of[(size_t)page] = (uint16_t)(pages.size() / 256);
        pages.insert(pages.end(), encode.begin() + page * 256, encode.begin() + page * 256 + 256);
    }

    std::string text =
        "// cp932_table.cpp — generated by tools/gencp932 from the C library's CP932\n"
        "// converter. Do not edit; see kernel/cp932_table.h.\n"
        "#include \"kernel/cp932_table.h\"\n\n"
        "namespace w16 {\n\n";
    emit_array(&text, "const uint16_t kCp932Single[256]", single.data(), single.size());
    emit_array(&text, "const uint16_t kCp932Double[kCp932LeadRows * 256]", dbl.data(), dbl.size());
    emit_array(&text, "const uint16_t kCp932EncodePage[256]", page_of.data(), page_of.size());
    char decl[96];
    std::snprintf(decl, sizeof decl, "const uint16_t kCp932EncodeData[%zu]", pages.size());
    emit_array(&text, decl, pages.data(), pages.size());
    text += "}  // namespace w16\n";

    if (!write_file(argv[1], text)) {
        std::fprintf(stderr, "gencp932: cannot write %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    return 0;
}
