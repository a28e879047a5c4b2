// xpm.cpp — reads XPM3 pictures (the C-source form): the quoted strings of
// the array are the header "width height colours chars-per-pixel", the colour
// lines and the pixel rows. Colours are "#RGB", "#RRGGBB", "#RRRRGGGGBBBB",
// "black", "white" or "None" (transparent), taken from the "c" key.
#include <cctype>

#include "tools/rc/internal.h"

namespace qvrc {

namespace {

// Turns the text of an XPM picture into an Image of 0xRRGGBB pixels plus a transparency flag per
// pixel. read_xpm gathers the quoted strings and then uses them strictly by position: header
// first, then the colour lines, then the pixel rows. The header's counts decide where each part
// begins, so they are checked before anything is indexed. Malformed input throws a CompileError
// with the line of the string at fault. The constant here marks "None" in the colour map; it lies
// above 0xFFFFFF, so no real colour can equal it.
constexpr uint32_t kTransparent = 0xFFFFFFFF;

struct QuotedString {
    std::string text;
    // The line of the opening quote, kept for error messages.
    int line;
};

// The double-quoted strings of the text, outside comments, with their lines.
std::vector<QuotedString> quoted_strings(const std::string& path, const std::string& text) {
    std::vector<QuotedString> out;
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            if (end == std::string::npos) throw CompileError(path, line, "comment without its end '*/'");
            // Newlines inside the comment are counted, or the lines reported for later strings
            // would be too low.
            for (size_t k = i; k < end; ++k) line += text[k] == '\n';
            i = end + 1;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            // Steps back so that the loop's own increment lands on the newline, which then gets
            // counted.
            --i;
        } else if (c == '"') {
            QuotedString q{{}, line};
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\n') throw CompileError(path, line, "string without its closing quote");
                // A backslash is dropped and the next character is taken literally, so \" puts a
                // quote into the text instead of ending it.
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                q.text += text[i];
            }
            if (i >= text.size()) throw CompileError(path, line, "string without its closing quote");
            out.push_back(q);
        }
    }
    return out;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Accepts unsigned decimal digits only, so a sign or blank fails. The limit of nine digits keeps r
// at or below 999999999, which fits a 32-bit long. *v is written only on success.
bool parse_int(const std::string& s, long max, long* v) {
    if (s.empty() || s.size() > 9) return false;
    long r = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        r = r * 10 + (c - '0');
    }
    if (r > max) return false;
    *v = r;
    return true;
}

// Takes the value by copy because it is lower-cased here, which makes names and hex digits
// case-insensitive.
bool parse_colour(std::string value, uint32_t* rgb) {
    for (char& c : value) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (value == "none") {
        *rgb = kTransparent;
        return true;
    }
    if (value == "black") {
        *rgb = 0x000000;
        return true;
    }
    if (value == "white") {
        *rgb = 0xFFFFFF;
        return true;
    }
    if (value.size() < 2 || value[0] != '#') return false;
    std::string hex = value.substr(1);
    if (hex.size() != 3 && hex.size() != 6 && hex.size() != 12) return false;
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // Digits per component: 1, 2 or 4.
    size_t n = hex.size() / 3;
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
        // Each component keeps its top 8 bits; "#RGB" doubles its digits.
        std::string part = hex.substr(size_t(k) * n, n);
        if (n == 1) part += part;
        // Only the first two digits count: "#123456789ABC" splits into 1234, 5678 and 9ABC and
        // gives 0x12569A, while "#F80" gives 0xFF8800.
        uint32_t v = uint32_t(std::stoul(part.substr(0, 2), nullptr, 16));
        out = (out << 8) | v;
    }
    *rgb = out;
    return true;
}

// The colour named by the "c" key of a colour line's keys and values.
bool colour_of_keys(const std::vector<std::string>& w, std::string* value) {
    static const char* const keys[] = {"c", "m", "g", "g4", "s"};
    auto is_key = [](const std::string& s) {
        for (const char* k : keys)
            if (s == k) return true;
        return false;
    };
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] != "c") continue;
        std::string v;
        // A value may be several words, so they are joined up to the next key: "c light blue m
        // white" gives "light blue". The first "c" decides; with nothing after it, the line fails.
        for (size_t j = i + 1; j < w.size() && !is_key(w[j]); ++j) v += (v.empty() ? "" : " ") + w[j];
        if (v.empty()) return false;
        *value = v;
        return true;
    }
    return false;
}

}  // namespace

Image read_xpm(const std::string& path, const std::string& text, int max_side) {
    if (text.find("XPM") == std::string::npos) throw CompileError(path, 1, "not an XPM picture (no /* XPM */ mark)");
    std::vector<QuotedString> q = quoted_strings(path, text);
    if (q.empty()) throw CompileError(path, 1, "XPM picture without its header string");
    std::vector<std::string> head = words(q[0].text);
    long w = 0, h = 0, ncolours = 0, cpp = 0;
    // Words after the fourth are ignored. The order of the tests matters, since head[0] to head[3]
    // may be read only once the size is known.
    if (head.size() < 4 || !parse_int(head[0], max_side, &w) || !parse_int(head[1], max_side, &h) ||
        !parse_int(head[2], 1L << 20, &ncolours) || !parse_int(head[3], 4, &cpp) || w < 1 || h < 1 ||
        ncolours < 1 || cpp < 1) {
        throw CompileError(path, q[0].line,
                           "bad XPM header '" + q[0].text + "' (width and height 1 to " +
                               std::to_string(max_side) + ", at most 4 characters per pixel)");
    }
    // A 32 by 32 picture with 2 colours needs 1 + 2 + 32 = 35 strings. Further strings are
    // ignored. After this check the indexing below stays within q.
    if (q.size() < size_t(1 + ncolours + h))
        throw CompileError(path, q.back().line, "XPM picture ends before its last colour or pixel row");

    std::map<std::string, uint32_t> colours;
    for (long k = 1; k <= ncolours; ++k) {
        const QuotedString& line = q[size_t(k)];
        if (line.text.size() < size_t(cpp)) throw CompileError(path, line.line, "colour line too short");
        // The key is cut off by position before the rest is split into words, because a blank is a
        // valid pixel character.
        std::string key = line.text.substr(0, size_t(cpp));
        std::string value;
        uint32_t rgb = 0;
        if (!colour_of_keys(words(line.text.substr(size_t(cpp))), &value))
            throw CompileError(path, line.line, "colour line without a 'c' colour");
        if (!parse_colour(value, &rgb))
            throw CompileError(path, line.line, "unknown colour '" + value + "' (write #RRGGBB or None)");
        // emplace does not overwrite, so a repeated key is reported rather than silently changing
        // the colour.
        if (!colours.emplace(key, rgb).second)
            throw CompileError(path, line.line, "pixel characters '" + key + "' defined twice");
    }

    Image img;
    img.width = int(w);
    img.height = int(h);
    img.rgb.resize(size_t(w * h));
    img.transparent.resize(size_t(w * h));
    for (long y = 0; y < h; ++y) {
        const QuotedString& row = q[size_t(1 + ncolours + y)];
        // The length must match exactly, so each substr below yields a full key of cpp characters.
        if (row.text.size() != size_t(w * cpp))
            throw CompileError(path, row.line,
                               "pixel row of " + std::to_string(row.text.size() / size_t(cpp)) + " pixels, not " +
                                   std::to_string(w));
        for (long x = 0; x < w; ++x) {
            auto it = colours.find(row.text.substr(size_t(x * cpp), size_t(cpp)));
            if (it == colours.end())
                throw CompileError(path, row.line, "pixel '" + row.text.substr(size_t(x * cpp), size_t(cpp)) +
                                                       "' has no colour");
            // Pixels are stored row by row from the top: with a width of 32, x = 5 in row 2 is
            // index 69.
            size_t i = size_t(y * w + x);
            img.transparent[i] = it->second == kTransparent;
            // A transparent pixel gets colour 0, so the marker value never reaches the Image.
            img.rgb[i] = it->second == kTransparent ? 0 : it->second;
        }
    }
    return img;
}

}  // namespace qvrc
