// internal.h — the parts of the resource compiler: tokens and the
// preprocessor, texts, pictures and the binary encoders.
//
// Inside the compiler a failure is a thrown CompileError carrying file and
// line; compile_script turns the first one into the caller's Diagnostic.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/rc/rc.h"

namespace qvrc {

struct CompileError : std::runtime_error {
    CompileError(std::string f, int l, const std::string& message)
        : std::runtime_error(message), file(std::move(f)), line(l) {}
    std::string file;
    int line;
};

// ---- Tokens and the preprocessor (lexer.cpp) ------------------------------

// The folder part of a path, with its final '/'; empty for a bare name.
std::string dir_of(const std::string& path);

enum class Tok { End, Ident, Number, String, Punct };

// A piece of a string literal: UTF-8 text, or bytes written as escapes,
// which are taken as they stand (already in the target code page).
struct StrPiece {
    bool raw = false;
    std::string bytes;
};

struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier, punctuator, or the number's spelling
    uint32_t value = 0;
    std::vector<StrPiece> pieces;  // strings
    std::string file;
    int line = 0;
};

// The token stream of a script after #include, #define and the conditional
// directives. Predefined: RC_INVOKED and the window-style names (names.cpp).
// The options' reader must be set.
class Preprocessor {
public:
    Preprocessor(const Options& options);
    ~Preprocessor();
    void open(const std::string& path);  // throws when it cannot be read
    Token next();                        // Tok::End at the end of the script

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// ---- Integer expressions (C precedence, 32-bit wrap-around) ----------------
// Src supplies peek() -> const Token&, take() -> Token, ident(const Token&) ->
// uint32_t for a name, and at_end_error(message) that throws at the current
// place. min_prec 1 parses a whole expression; term_prec the operands of a
// style list, which stop at '|'.
constexpr int kTermPrec = 4;
// Deepest nesting of parentheses and unary operators: a script beyond it is
// refused rather than run the compiler out of stack.
constexpr int kMaxExprDepth = 256;

inline int binary_prec(const Token& t) {
    if (t.kind != Tok::Punct) return 0;
    static const std::map<std::string, int> table = {
        {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5}, {"==", 6}, {"!=", 6}, {"<", 7},
        {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9}, {"-", 9}, {"*", 10},
        {"/", 10}, {"%", 10}};
    auto it = table.find(t.text);
    return it == table.end() ? 0 : it->second;
}

uint32_t apply_binary(const Token& op, uint32_t a, uint32_t b);

template <class Src>
uint32_t eval_expr(Src& src, int min_prec, int depth = 0);

// depth: the parentheses and unary operators around this operand.
template <class Src>
uint32_t eval_unary(Src& src, int depth = 0) {
    Token t = src.take();
    if (t.kind == Tok::Number) return t.value;
    if (t.kind == Tok::Ident) return src.ident(t);
    if (t.kind == Tok::Punct) {
        if (depth >= kMaxExprDepth)
            throw CompileError(t.file, t.line, "expression nested more than " + std::to_string(kMaxExprDepth) + " deep");
        if (t.text == "(") {
            uint32_t v = eval_expr(src, 1, depth + 1);
            Token close = src.take();
            if (close.kind != Tok::Punct || close.text != ")")
                throw CompileError(close.file, close.line, "expected ')'");
            return v;
        }
        if (t.text == "-") return 0u - eval_unary(src, depth + 1);
        if (t.text == "+") return eval_unary(src, depth + 1);
        if (t.text == "~") return ~eval_unary(src, depth + 1);
        if (t.text == "!") return eval_unary(src, depth + 1) ? 0u : 1u;
    }
    if (t.kind == Tok::End) throw CompileError(t.file, t.line, "expected a number before the end");
    throw CompileError(t.file, t.line, "expected a number, found '" + t.text + "'");
}

template <class Src>
uint32_t eval_expr(Src& src, int min_prec, int depth) {
    uint32_t lhs = eval_unary(src, depth);
    for (;;) {
        int prec = binary_prec(src.peek());
        if (prec == 0 || prec < min_prec) return lhs;
        Token op = src.take();
        uint32_t rhs = eval_expr(src, prec + 1, depth);
        lhs = apply_binary(op, lhs, rhs);
    }
}

// The built-in numeric names: WS_, DS_, ES_, BS_, SS_, LBS_, CBS_, SBS_
// and the dialog result ids (names.cpp).
struct NamedValue {
    const char* name;
    uint32_t value;
};
const std::vector<NamedValue>& builtin_names();

// ---- Texts (text.cpp) ------------------------------------------------------

// The CP932 bytes of a string token; throws at the token for invalid UTF-8
// or a character that has no CP932 form.
std::string to_cp932(const Token& t);
// The bytes of a string token as a host file name (UTF-8 as written).
std::string to_host_bytes(const Token& t);
// Upper-cases ASCII letters, leaving double-byte characters untouched.
std::string upper_cp932(const std::string& s);

// ---- Pictures (xpm.cpp) ----------------------------------------------------

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;       // 0xRRGGBB, row-major from the top
    std::vector<uint8_t> transparent;  // 1 where the picture is transparent
};

// Decodes an XPM3 picture; `path` names it in errors. Throws CompileError.
Image read_xpm(const std::string& path, const std::string& text, int max_side);

// ---- Binary forms (encode.cpp) ---------------------------------------------

// One icon image: a DIB with its XOR and AND masks (biHeight twice the height)
// at 4 bits per pixel when the colours fit, else 8, else 24.
struct IconImage {
    std::vector<uint8_t> dib;
    int width = 0;
    int height = 0;
    int bpp = 0;
};
IconImage encode_icon_image(const Image& image);
// The RT_GROUP_ICON directory of images numbered first_id, first_id + 1, ...
std::vector<uint8_t> encode_icon_group(const std::vector<IconImage>& images, uint16_t first_id);
// An RT_BITMAP DIB at 8 bits per pixel (24 beyond 256 colours). The picture
// must not be transparent; `where` names it in that error.
std::vector<uint8_t> encode_bitmap(const Image& image, const std::string& file, int line);

// A dialog in the Windows 3.x template form. An ordinal (class, menu, text)
// is kept as its number with `*_is_ordinal` set.
struct DialogItemDef {
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    uint32_t style = 0;
    uint8_t class_atom = 0;  // 0x80.. for the predefined classes, else 0
    std::string class_name;  // when class_atom is 0
    std::string text;
    bool text_is_ordinal = false;
    uint16_t text_ordinal = 0;
};

struct DialogDef {
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;
    bool menu_is_ordinal = false;
    uint16_t menu_ordinal = 0;
    std::string class_name;
    std::string caption;
    bool has_font = false;
    uint16_t point_size = 0;
    std::string face;
    std::vector<DialogItemDef> items;
};
std::vector<uint8_t> encode_dialog(const DialogDef& dialog);

// The RT_STRING blocks: block b holds strings (b - 1) * 16 .. (b - 1) * 16 + 15,
// each a length byte and that many bytes.
std::map<uint16_t, std::vector<uint8_t>> encode_string_blocks(const std::map<uint16_t, std::string>& strings);

}  // namespace qvrc
