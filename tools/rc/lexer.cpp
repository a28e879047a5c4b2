// lexer.cpp — tokens of a resource script and its preprocessor: #include,
// object-like #define and #undef, #if / #ifdef / #ifndef / #elif / #else /
// #endif, #pragma once and #error. Function-like macros are refused.
#include <cstdio>
#include <deque>

#include "tools/rc/internal.h"

namespace qvrc {

namespace {

// Turns a script and the files it includes into one stream of tokens with macros already expanded.
// A Cursor reads characters and tokens from one text; Impl keeps a stack of open files and always
// reads from the top one, running directives as it meets them at line starts. An #include pushes a
// file and reading goes back to the one below when it ends. Expanded macro tokens wait in a queue
// that is emptied before more text is read. Preprocessor::open must come before next, and failures
// leave as CompileError with the file and line.
constexpr int kMaxIncludeDepth = 32;
// Counts nested macro uses, not tokens: a chain of macros each naming the next is stopped here
// before it can exhaust the stack.
constexpr int kMaxExpansionDepth = 64;
// Bounds on the work one script can cause: a header that includes itself twice
// or a macro that doubles at every level would otherwise grow exponentially.
constexpr int kMaxIncludedFiles = 1000;
// Applies to one macro use in the text, not to the whole script.
constexpr size_t kMaxExpansionTokens = 100000;

// An absolute name is kept as it is, and an empty folder adds no slash, so a bare name stays
// relative to the working directory.
std::string join(const std::string& dir, const std::string& name) {
    if (name.empty() || name[0] == '/' || dir.empty()) return name;
    return dir + (dir.back() == '/' ? "" : "/") + name;
}

// Compares ASCII ranges rather than asking the locale, so the bytes of UTF-8 or double-byte
// characters are never letters.
bool is_ident_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ident_char(char c) { return is_ident_start(c) || is_digit(c); }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The cast to unsigned char keeps a byte such as 0xE3 at two digits where char is signed; without
// it the sign would be extended.
std::string show_char(char c) {
    if (c >= 0x21 && c <= 0x7E) return std::string("'") + c + "'";
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02X", unsigned(static_cast<unsigned char>(c)));
    return buf;
}

// A reading position in one text: the whole of a file, or one directive line.
struct Cursor {
    // Not owned: the text must stay at its address for as long as the cursor is used.
    const std::string* text = nullptr;
    size_t pos = 0;
    int line = 1;
    std::string file;
    // Decides whether a '#' begins a directive. Comments leave it true, so a directive may follow
    // one on its line.
    bool line_start = true;  // only blanks since the last line break

    bool at_end() const { return pos >= text->size(); }
    // Past the end it yields a zero character, which lets the scanners look ahead without checking
    // the length.
    char peek(size_t k = 0) const { return pos + k < text->size() ? (*text)[pos + k] : '\0'; }
    [[noreturn]] void fail(const std::string& message) const { throw CompileError(file, line, message); }

    // Skips blanks and comments; stops at a line break when `stop_at_newline`.
    void skip_blanks(bool stop_at_newline) {
        while (!at_end()) {
            char c = peek();
            if (c == '\n') {
                // The line break is left unread, so the next full skip counts it and sets
                // line_start again.
                if (stop_at_newline) return;
                ++pos;
                ++line;
                line_start = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos;
            } else if (c == '\\' && (peek(1) == '\n' || (peek(1) == '\r' && peek(2) == '\n'))) {
                pos += peek(1) == '\n' ? 2 : 3;  // a continued line
                // line_start is left alone, since joined lines count as one: a #define carried on
                // this way keeps collecting its body.
                ++line;
            } else if (c == '/' && peek(1) == '/') {
                while (!at_end() && peek() != '\n') ++pos;
            } else if (c == '/' && peek(1) == '*') {
                // Kept so that an unclosed comment is reported where it opens, not at the end of
                // the file.
                int start = line;
                pos += 2;
                while (!at_end() && !(peek() == '*' && peek(1) == '/')) {
                    if (peek() == '\n') ++line;
                    ++pos;
                }
                if (at_end()) throw CompileError(file, start, "comment without its end '*/'");
                pos += 2;
            } else {
                return;
            }
        }
    }

    // Stamps the current line, so the scanners call it before they move on.
    Token make(Tok kind) const {
        Token t;
        t.kind = kind;
        t.file = file;
        t.line = line;
        return t;
    }

    // Reads hexadecimal, octal after a leading 0, or decimal: 0x10 is 16, 010 is 8 and 08 is
    // refused. A lone 0 takes the octal path with the same value.
    Token lex_number() {
        Token t = make(Tok::Number);
        size_t start = pos;
        uint64_t v = 0;
        bool overflow = false;
        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            pos += 2;
            if (hex_value(peek()) < 0) fail("hexadecimal number without digits");
            while (hex_value(peek()) >= 0) {
                v = v * 16 + uint64_t(hex_value(peek()));
                // The flag stays set once a value passes 32 bits, so a very long number is still
                // refused after v itself has wrapped around.
                overflow |= v > 0xFFFFFFFFull;
                ++pos;
            }
        } else {
            bool octal = peek() == '0';
            while (is_digit(peek())) {
                int d = peek() - '0';
                if (octal && d > 7) fail("digit " + std::string(1, peek()) + " in an octal number");
                v = v * (octal ? 8 : 10) + uint64_t(d);
                overflow |= v > 0xFFFFFFFFull;
                ++pos;
            }
        }
        while (peek() == 'L' || peek() == 'l' || peek() == 'U' || peek() == 'u') ++pos;
        // Letters stuck to a number are an error instead of a second token: 12ab is reported as
        // '12a', up to the first wrong character.
        if (is_ident_char(peek())) fail("malformed number '" + text->substr(start, pos - start + 1) + "'");
        if (overflow) fail("number " + text->substr(start, pos - start) + " does not fit in 32 bits");
        t.value = uint32_t(v);
        t.text = text->substr(start, pos - start);
        return t;
    }

    // One escape after the backslash, as a byte.
    char lex_escape() {
        char c = peek();
        ++pos;
        switch (c) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case 'a': return '\a';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'v': return '\v';
        case '\\': return '\\';
        case '"': return '"';
        case '\'': return '\'';
        case '?': return '?';
        case 'x': {
            int v = 0, n = 0;
            // Takes at most two digits, so \x41B is the byte 0x41 followed by the letter B.
            while (n < 2 && hex_value(peek()) >= 0) {
                v = v * 16 + hex_value(peek());
                ++pos;
                ++n;
            }
            if (n == 0) fail("\\x without hexadecimal digits");
            return char(v);
        }
        default:
            if (c >= '0' && c <= '7') {
                int v = c - '0', n = 1;
                while (n < 3 && peek() >= '0' && peek() <= '7') {
                    v = v * 8 + (peek() - '0');
                    ++pos;
                    ++n;
                }
                // Three octal digits can exceed a byte: \377 is 255, while \400 would be 256.
                if (v > 0xFF) fail("octal escape above \\377");
                return char(v);
            }
            if (c == '\n' || c == '\0') fail("string without its closing quote");
            fail("unknown escape '\\" + std::string(1, c) + "'");
        }
    }

    // Splits the literal into runs of text and of raw bytes, because only the text still has to be
    // converted to the code page. An empty literal has no pieces at all.
    Token lex_string() {
        Token t = make(Tok::String);
        ++pos;  // the opening quote
        auto add = [&t](bool raw, char c) {
            // A new piece starts only when the kind changes: ab\x82\xA0c gives the text ab, the
            // raw bytes 82 A0 and the text c.
            if (t.pieces.empty() || t.pieces.back().raw != raw) t.pieces.push_back(StrPiece{raw, {}});
            t.pieces.back().bytes += c;
        };
        for (;;) {
            if (at_end() || peek() == '\n') fail("string without its closing quote");
            char c = peek();
            if (c == '"') {
                if (peek(1) == '"') {  // "" stands for one quote, as resource scripts write it
                    add(false, '"');
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            if (c == '\\') {
                ++pos;
                char b = lex_escape();
                // Escapes below 0x80 join the surrounding text, as ASCII has the same bytes in
                // UTF-8 and in the code page.
                add(static_cast<unsigned char>(b) >= 0x80, b);
                continue;
            }
            add(false, c);
            ++pos;
        }
        return t;
    }

    Token lex_punct() {
        static const char* const two[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||"};
        Token t = make(Tok::Punct);
        // Pairs are tried before single characters; otherwise << would come out as two tokens.
        for (const char* p : two) {
            if (peek() == p[0] && peek(1) == p[1]) {
                t.text = p;
                pos += 2;
                return t;
            }
        }
        static const std::string one = ",|()+-*/%~!&^<>{}";
        // A '#' is not in the list, so one that does not begin a line is an error here, as is a
        // single '='.
        if (one.find(peek()) == std::string::npos) fail("unexpected character " + show_char(peek()));
        t.text = std::string(1, peek());
        ++pos;
        return t;
    }

    // The token at the cursor (blanks already skipped, not at the end).
    Token lex_token() {
        // Cleared for every token, so a '#' later on the same line is not taken for a directive.
        line_start = false;
        char c = peek();
        if (is_ident_start(c)) {
            Token t = make(Tok::Ident);
            size_t start = pos;
            while (is_ident_char(peek())) ++pos;
            t.text = text->substr(start, pos - start);
            // Only a prefix that touches the quote is refused; an identifier L standing apart is
            // an ordinary name.
            if ((t.text == "L" || t.text == "u8") && peek() == '"') fail("wide strings are not supported");
            return t;
        }
        if (is_digit(c)) return lex_number();
        if (c == '"') return lex_string();
        return lex_punct();
    }
};

// One open #if. taken records that some branch has already been chosen, so later ones stay off;
// parent_active keeps every branch off inside a skipped block. With #if 0, #elif 1, #else, the
// #elif sets active and taken, and the #else then finds taken set and turns active off.
struct Cond {
    bool parent_active;
    bool active;
    bool taken;
    bool else_seen;
    int line;
};

// Held by pointer on the stack, because cur points into text and callers keep references to a file
// while another is pushed above it.
struct FileState {
    std::string path;
    std::string text;
    Cursor cur;
    std::vector<Cond> conds;
};

struct Macro {
    std::vector<Token> body;
    std::string file;  // empty for a built-in name
    int line = 0;
};

// Decides whether a repeated #define is harmless. Numbers are compared by value, so 16 and 0x10
// agree; strings carry no text of their own and are compared by their bytes.
bool same_body(const std::vector<Token>& a, const std::vector<Token>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].value != b[i].value) return false;
        if (a[i].kind != Tok::Number && a[i].text != b[i].text) return false;
        if (a[i].kind == Tok::String && to_host_bytes(a[i]) != to_host_bytes(b[i])) return false;
    }
    return true;
}

// Tokens of a directive's line after its name.
struct LineSource {
    std::vector<Token> toks;
    size_t i = 0;
    // Returned again and again once the tokens run out, so the expression parser cannot run past
    // the line.
    Token end;
    const Token& peek() const { return i < toks.size() ? toks[i] : end; }
    Token take() { return i < toks.size() ? toks[i++] : end; }
    uint32_t ident(const Token&) { return 0; }  // an unknown name in #if is 0, as in C
};

}  // namespace

std::string dir_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Both operands have been evaluated by now, also for || and &&. Comparisons read them as signed,
// so -1 < 1 holds although -1 is kept as 0xFFFFFFFF.
uint32_t apply_binary(const Token& op, uint32_t a, uint32_t b) {
    const std::string& o = op.text;
    int32_t sa = int32_t(a), sb = int32_t(b);
    if (o == "||") return (a || b) ? 1 : 0;
    if (o == "&&") return (a && b) ? 1 : 0;
    if (o == "|") return a | b;
    if (o == "^") return a ^ b;
    if (o == "&") return a & b;
    if (o == "==") return a == b;
    if (o == "!=") return a != b;
    if (o == "<") return sa < sb;
    if (o == ">") return sa > sb;
    if (o == "<=") return sa <= sb;
    if (o == ">=") return sa >= sb;
    // C++ leaves a shift by 32 or more undefined, so the result is fixed at 0.
    if (o == "<<") return b >= 32 ? 0 : a << b;
    if (o == ">>") return b >= 32 ? 0 : a >> b;
    if (o == "+") return a + b;
    if (o == "-") return a - b;
    if (o == "*") return a * b;
    // Only division and remainder get this far, so one check covers both.
    if (b == 0) throw CompileError(op.file, op.line, "division by zero");
    if (o == "/") return a / b;
    return a % b;
}

struct Preprocessor::Impl {
    Options options;
    std::vector<std::unique_ptr<FileState>> stack;
    std::map<std::string, Macro> macros;
    // Paths as they were opened; the same file reached under another spelling is a different
    // entry.
    std::set<std::string> once;
    // Expanded tokens in output order. They are handed out as they are, so a name left unexpanded
    // to stop recursion is not expanded again.
    std::deque<Token> pending;
    Token last_end;
    int files_opened = 0;

    explicit Impl(const Options& o) : options(o) {
        define_number("RC_INVOKED", 1);
        for (const NamedValue& nv : builtin_names()) define_number(nv.name, nv.value);
    }

    void define_number(const char* name, uint32_t value) {
        Token t;
        t.kind = Tok::Number;
        t.value = value;
        t.text = std::to_string(value);
        macros[name].body = {t};
    }

    // Looking at the top file alone is enough: an #include is obeyed only in an active part, so
    // each new file starts out active.
    bool active() const {
        const FileState& f = *stack.back();
        return f.conds.empty() || f.conds.back().active;
    }

    void push_file(const std::string& path, const std::string& from_file, int from_line) {
        if (once.count(path)) return;
        // Tested before the push, so at most 32 files, the script among them, are open together.
        if (int(stack.size()) >= kMaxIncludeDepth)
            throw CompileError(from_file, from_line, "#include nested more than 32 deep");
        if (++files_opened > kMaxIncludedFiles)
            throw CompileError(from_file, from_line, "more than 1000 files included");
        auto f = std::make_unique<FileState>();
        f->path = path;
        if (!options.reader(path, &f->text)) {
            if (from_file.empty()) throw CompileError(path, 0, "cannot read the file");
            throw CompileError(from_file, from_line, "cannot open include file '" + path + "'");
        }
        f->cur.text = &f->text;
        f->cur.file = path;
        if (f->text.compare(0, 3, "\xEF\xBB\xBF") == 0) f->cur.pos = 3;  // a UTF-8 byte order mark
        stack.push_back(std::move(f));
    }

    // Expands macro `use` into out, with the place of use on every token.
    void expand(const Token& use, std::vector<Token>* out, std::set<std::string>* chain, int depth) {
        if (depth > kMaxExpansionDepth)
            throw CompileError(use.file, use.line, "macro '" + use.text + "' expands without end");
        // The chain holds the macros being expanded right now. With A defined as B and B as A, a
        // use of A goes through B and ends as the plain name A.
        chain->insert(use.text);
        for (Token b : macros[use.text].body) {
            // Errors in the expanded tokens then point at the line that used the macro, not at its
            // definition.
            b.file = use.file;
            b.line = use.line;
            if (b.kind == Tok::Ident && macros.count(b.text) && !chain->count(b.text)) {
                expand(b, out, chain, depth + 1);
            } else {
                out->push_back(b);
            }
            // A macro that doubles at each level from a single token reaches 65536 tokens after 16
            // levels and is stopped on the way to 131072.
            if (out->size() > kMaxExpansionTokens)
                throw CompileError(use.file, use.line, "the macros here expand to more than 100000 tokens");
        }
        // Removed again so that a second use side by side expands too: with A as B B and B as 1,
        // the result is 1 1.
        chain->erase(use.text);
    }

    // Collects the rest of a directive and stops in front of the line break, where lex expects the
    // cursor.
    std::vector<Token> line_tokens(Cursor& c) {
        std::vector<Token> toks;
        for (;;) {
            c.skip_blanks(true);
            if (c.at_end() || c.peek() == '\n') return toks;
            toks.push_back(c.lex_token());
        }
    }

    // Works in two passes: names are replaced first, then eval_expr computes the value. where is
    // the directive's own token and gives the place and the name for errors.
    bool eval_condition(std::vector<Token> toks, const Token& where) {
        std::vector<Token> expanded;
        for (size_t i = 0; i < toks.size(); ++i) {
            const Token& t = toks[i];
            // Handled before expansion, because the question is whether the name exists, not what
            // it stands for.
            if (t.kind == Tok::Ident && t.text == "defined") {
                bool paren = i + 1 < toks.size() && toks[i + 1].text == "(";
                size_t n = i + (paren ? 2 : 1);
                if (n >= toks.size() || toks[n].kind != Tok::Ident)
                    throw CompileError(t.file, t.line, "'defined' without a name");
                if (paren && (n + 1 >= toks.size() || toks[n + 1].text != ")"))
                    throw CompileError(t.file, t.line, "expected ')' after 'defined (name'");
                Token v = t;
                v.kind = Tok::Number;
                v.value = macros.count(toks[n].text) ? 1 : 0;
                expanded.push_back(v);
                // Moves to the last token used, as the loop adds one more: for defined ( X ) at
                // index 0, n is 2 and i becomes 3.
                i = n + (paren ? 1 : 0);
            } else if (t.kind == Tok::Ident && macros.count(t.text)) {
                std::set<std::string> chain;
                expand(t, &expanded, &chain, 0);
            } else {
                expanded.push_back(t);
            }
        }
        LineSource src;
        src.toks = std::move(expanded);
        src.end = where;
        src.end.kind = Tok::End;
        if (src.toks.empty()) throw CompileError(where.file, where.line, "#" + where.text + " without a condition");
        uint32_t v = eval_expr(src, 1);
        // eval_expr stops at the first token that cannot continue the expression, so leftovers, as
        // in #if 1 2, have to be caught here.
        if (src.peek().kind != Tok::End)
            throw CompileError(where.file, where.line, "unexpected '" + src.peek().text + "' in #" + where.text);
        return v != 0;
    }

    std::string expect_name(const std::vector<Token>& toks, const Token& d) {
        if (toks.empty() || toks[0].kind != Tok::Ident)
            throw CompileError(d.file, d.line, "#" + d.text + " without a name");
        return toks[0].text;
    }

    void directive_define(Cursor& c, const Token& d) {
        c.skip_blanks(true);
        if (c.at_end() || !is_ident_start(c.peek())) throw CompileError(d.file, d.line, "#define without a name");
        Token name = c.lex_token();
        // Checked before blanks are skipped, since only the blank tells the forms apart: #define A
        // (1) is a plain macro, #define A(x) is not.
        if (c.peek() == '(') throw CompileError(d.file, d.line, "function-like macros are not supported");
        Macro m;
        // Stored unexpanded; names in the body get the meaning they have where the macro is used.
        m.body = line_tokens(c);
        m.file = d.file;
        m.line = d.line;
        auto it = macros.find(name.text);
        if (it != macros.end() && !same_body(it->second.body, m.body)) {
            std::string first = it->second.file.empty()
                                    ? "built in"
                                    : "first defined at " + it->second.file + ":" + std::to_string(it->second.line);
            throw CompileError(d.file, d.line, "'" + name.text + "' redefined (" + first + ")");
        }
        // An identical repeat keeps the first entry, so a later conflict still names the first
        // place.
        if (it == macros.end()) macros[name.text] = std::move(m);
    }

    // Quoted and angle names are searched alike: the folder of the including file first, then the
    // include folders in their order.
    void directive_include(Cursor& c, const Token& d) {
        c.skip_blanks(true);
        std::string name;
        if (c.peek() == '"') {
            name = to_host_bytes(c.lex_string());
        } else if (c.peek() == '<') {
            size_t end = c.text->find('>', c.pos);
            size_t nl = c.text->find('\n', c.pos);
            if (end == std::string::npos || end > nl) throw CompileError(d.file, d.line, "#include <name> without '>'");
            name = c.text->substr(c.pos + 1, end - c.pos - 1);
            c.pos = end + 1;
        } else {
            throw CompileError(d.file, d.line, "#include without a file name");
        }
        if (name.empty()) throw CompileError(d.file, d.line, "#include with an empty file name");
        // The line is used up before the push, so this file resumes at its line break when the
        // included one ends.
        if (!line_tokens(c).empty()) throw CompileError(d.file, d.line, "unexpected text after #include");
        std::string found;
        std::vector<std::string> dirs{dir_of(d.file)};
        dirs.insert(dirs.end(), options.include_dirs.begin(), options.include_dirs.end());
        std::string probe;
        for (const std::string& dir : dirs) {
            std::string path = join(dir, name);
            // A trial read that only tells whether the path opens; push_file reads the text again
            // into its own state.
            if (options.reader(path, &probe)) {
                found = path;
                break;
            }
        }
        if (found.empty() && name[0] == '/') found = name;
        if (found.empty()) throw CompileError(d.file, d.line, "cannot open include file '" + name + "'");
        push_file(found, d.file, d.line);
    }

    void directive_conditional(Cursor& c, const Token& d, FileState& f) {
        const std::string& k = d.text;
        // Read for every conditional, also in a skipped block, so that the cursor ends at the line
        // break.
        std::vector<Token> toks = line_tokens(c);
        if (k == "if" || k == "ifdef" || k == "ifndef") {
            bool parent = active();
            bool v = false;
            // Inside a skipped block the condition is not evaluated; the entry is pushed all the
            // same so that its #endif finds a partner.
            if (parent) {
                if (k == "if") {
                    v = eval_condition(toks, d);
                } else {
                    v = macros.count(expect_name(toks, d)) != 0;
                    if (k == "ifndef") v = !v;
                }
            }
            f.conds.push_back(Cond{parent, parent && v, v, false, d.line});
            return;
        }
        if (f.conds.empty()) throw CompileError(d.file, d.line, "#" + k + " without #if");
        Cond& cond = f.conds.back();
        if (k == "endif") {
            f.conds.pop_back();
            return;
        }
        if (cond.else_seen) throw CompileError(d.file, d.line, "#" + k + " after #else");
        if (k == "else") {
            cond.else_seen = true;
            cond.active = cond.parent_active && !cond.taken;
            cond.taken = true;
            return;
        }
        // #elif
        bool v = cond.parent_active && !cond.taken && eval_condition(toks, d);
        // A condition after a chosen branch is never evaluated, so an error such as a division by
        // zero in it does not surface.
        cond.active = v;
        cond.taken = cond.taken || v;
    }

    // The directive at the cursor ('#' at a line start).
    void directive(FileState& f) {
        Cursor& c = f.cur;
        int line = c.line;
        ++c.pos;  // '#'
        c.skip_blanks(true);
        if (c.at_end() || c.peek() == '\n') return;  // a lone '#'
        if (!is_ident_start(c.peek())) c.fail("unknown directive");
        Token d = c.lex_token();
        // The name may sit on a continued line; errors should show the line of the '#'.
        d.line = line;
        static const std::set<std::string> conditional = {"if", "ifdef", "ifndef", "elif", "else", "endif"};
        // Conditionals come before the test for a skipped block, or nested #if and #endif would
        // not be matched. Other directives, #error included, have no effect there.
        if (conditional.count(d.text)) {
            directive_conditional(c, d, f);
        } else if (!active()) {
            skip_line(c);
        } else if (d.text == "define") {
            directive_define(c, d);
        } else if (d.text == "undef") {
            macros.erase(expect_name(line_tokens(c), d));
        } else if (d.text == "include") {
            directive_include(c, d);
        } else if (d.text == "pragma") {
            std::vector<Token> toks = line_tokens(c);
            if (!toks.empty() && toks[0].text == "once") once.insert(f.path);
        } else if (d.text == "error") {
            // The message is taken as raw text, because free wording with an apostrophe would not
            // pass as tokens.
            size_t nl = c.text->find('\n', c.pos);
            std::string msg = c.text->substr(c.pos, nl == std::string::npos ? std::string::npos : nl - c.pos);
            while (!msg.empty() && (msg.back() == '\r' || msg.back() == ' ')) msg.pop_back();
            msg.erase(0, msg.find_first_not_of(" \t"));
            throw CompileError(d.file, d.line, "#error " + msg);
        } else {
            throw CompileError(d.file, d.line, "unknown directive '#" + d.text + "'");
        }
    }

    void skip_line(Cursor& c) {
        while (!c.at_end() && c.peek() != '\n') ++c.pos;
    }

    // The next token of the top file, or End at its end.
    Token lex(FileState& f) {
        Cursor& c = f.cur;
        for (;;) {
            c.skip_blanks(false);
            // End has two meanings for next: this file is finished, or a new one now lies on top
            // of the stack.
            if (c.at_end()) return c.make(Tok::End);
            if (c.line_start && c.peek() == '#') {
                directive(f);
                if (&f != stack.back().get()) return c.make(Tok::End);  // an #include began
                continue;
            }
            if (!active()) {
                c.line_start = false;
                // Skipped text is not split into tokens, so it may hold characters that lex_token
                // would refuse.
                skip_line(c);
                continue;
            }
            return c.lex_token();
        }
    }

    Token next() {
        for (;;) {
            if (!pending.empty()) {
                Token t = pending.front();
                pending.pop_front();
                return t;
            }
            if (stack.empty()) return last_end;
            FileState& f = *stack.back();
            Token t = lex(f);
            if (t.kind == Tok::End) {
                // The file below stays open with its cursor after the #include line, and is read
                // further once the new one has been popped.
                if (&f != stack.back().get()) continue;  // the included file comes first
                // Conditionals may not cross a file's end; the innermost open one gives the line.
                if (!f.conds.empty()) throw CompileError(f.path, f.conds.back().line, "#if without #endif");
                // Saved before the pop destroys the file. After the last file, every further call
                // returns this same End token.
                last_end = t;
                stack.pop_back();
                continue;
            }
            if (t.kind == Tok::Ident && macros.count(t.text)) {
                std::vector<Token> out;
                std::set<std::string> chain;
                expand(t, &out, &chain, 0);
                // The queue is empty at this point, so the expansion keeps its place in the
                // stream; a macro with an empty body adds nothing and reading goes on.
                pending.insert(pending.end(), out.begin(), out.end());
                continue;
            }
            return t;
        }
    }
};

Preprocessor::Preprocessor(const Options& options) : impl_(std::make_unique<Impl>(options)) {}
Preprocessor::~Preprocessor() = default;

void Preprocessor::open(const std::string& path) {
    impl_->push_file(path, "", 0);
    impl_->last_end.file = path;
    impl_->last_end.kind = Tok::End;
}

Token Preprocessor::next() { return impl_->next(); }

}  // namespace qvrc
