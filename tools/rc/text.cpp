// text.cpp — texts of the script: UTF-8 in, code page 932 out, through the C
// library's "CP932" converter, one character at a time so that an error can
// name the character that has no CP932 form.
#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "tools/rc/internal.h"

namespace qvrc {

namespace {

// The length of the UTF-8 sequence starting at s[i] and its code point;
// 0 for a malformed sequence.
int utf8_sequence(const std::string& s, size_t i, uint32_t* cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + size_t(n) > s.size()) return 0;
    uint32_t v = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) {
        unsigned char t = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((t >> 6) != 0x2) return 0;
        v = (v << 6) | (t & 0x3F);
    }
    static const uint32_t min_for_length[] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < min_for_length[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    *cp = v;
    return n;
}

class Converter {
public:
    Converter() : cd_(iconv_open("CP932", "UTF-8")) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Appends the CP932 form of one UTF-8 character; false when it has none.
    bool convert(const char* in, size_t n, std::string* out) {
        char buf[8];
        char* src = const_cast<char*>(in);
        char* dst = buf;
        size_t src_left = n, dst_left = sizeof buf;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &src, &src_left, &dst, &dst_left) == size_t(-1)) return false;
        out->append(buf, size_t(dst - buf));
        return true;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string to_cp932(const Token& t) {
    static Converter conv;
    if (!conv.ok()) throw CompileError(t.file, t.line, "the C library has no CP932 converter");
    std::string out;
    for (const StrPiece& piece : t.pieces) {
        if (piece.raw) {
            out += piece.bytes;
            continue;
        }
        const std::string& s = piece.bytes;
        for (size_t i = 0; i < s.size();) {
            uint32_t cp = 0;
            int n = utf8_sequence(s, i, &cp);
            if (n == 0) throw CompileError(t.file, t.line, "text is not valid UTF-8");
            if (!conv.convert(s.data() + i, size_t(n), &out)) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", unsigned(cp));
                throw CompileError(t.file, t.line,
                                   "character '" + s.substr(i, size_t(n)) + "' (" + code + ") has no CP932 form");
            }
            i += size_t(n);
        }
    }
    return out;
}

std::string to_host_bytes(const Token& t) {
    std::string out;
    for (const StrPiece& piece : t.pieces) out += piece.bytes;
    return out;
}

std::string upper_cp932(const std::string& s) {
    std::string out = s;
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i;  // the trail byte stays as it is
        } else if (c >= 'a' && c <= 'z') {
            out[i] = char(c - 'a' + 'A');
        }
    }
    return out;
}

}  // namespace qvrc
