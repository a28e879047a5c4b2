// parser.cpp — the statements of a resource script: ICON, BITMAP, DIALOG with
// its controls, STRINGTABLE. Control statements take the classic default
// styles, to which a given style is added (`|`) or from which it is taken
// away (`NOT`); COMBOBOX's type (simple, drop-down, drop-down list) is
// replaced by a type given in its style.
#include <deque>
#include <fstream>
#include <sstream>

#include "tools/rc/internal.h"

namespace qvrc {

namespace {

// Turns the token stream of a resource script into a list of encoded resources. The parser pulls
// tokens through a look-ahead buffer, chooses a statement by its first words, and hands the
// collected definition or picture to an encoder whose bytes join the list. Strings are the
// exception: they gather across tables and are encoded in blocks only once the script has ended.
// Syntax and range errors are thrown as CompileError with the place in the script, and the entry
// point at the bottom turns them into a diagnostic. Results reach the caller's object only after
// the last token.
constexpr uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000, DS_SETFONT = 0x0040;
constexpr int kMaxIconSide = 256;
constexpr int kMaxBitmapSide = 4096;
constexpr size_t kMaxDialogItems = 255;
constexpr size_t kMaxStringBytes = 255;

// Tells parse_control which operands come before the id: a quoted text, nothing, an icon's name or
// number, or the CONTROL form, which has an operand order of its own.
enum class Shape { Text, NoText, Icon, Control };

// The atom is the predefined window class written in place of a class name. The style is only the
// part peculiar to the keyword; parse_control adds WS_CHILD and WS_VISIBLE.
struct ControlKind {
    const char* keyword;
    Shape shape;
    uint8_t atom;
    uint32_t style;
};

// Keywords must stay unique, because the search in parse_control runs through the whole table and
// the last match would win. CONTROL has atom 0, since its class comes from the script.
const ControlKind kControls[] = {
    {"LTEXT", Shape::Text, 0x82, 0x0000 | WS_GROUP},
    {"CTEXT", Shape::Text, 0x82, 0x0001 | WS_GROUP},
    {"RTEXT", Shape::Text, 0x82, 0x0002 | WS_GROUP},
    {"PUSHBUTTON", Shape::Text, 0x80, 0x0000 | WS_TABSTOP},
    {"DEFPUSHBUTTON", Shape::Text, 0x80, 0x0001 | WS_TABSTOP},
    {"CHECKBOX", Shape::Text, 0x80, 0x0002 | WS_TABSTOP},
    {"AUTOCHECKBOX", Shape::Text, 0x80, 0x0003 | WS_TABSTOP},
    {"RADIOBUTTON", Shape::Text, 0x80, 0x0004 | WS_TABSTOP},
    {"STATE3", Shape::Text, 0x80, 0x0005 | WS_TABSTOP},
    {"AUTO3STATE", Shape::Text, 0x80, 0x0006 | WS_TABSTOP},
    {"GROUPBOX", Shape::Text, 0x80, 0x0007},
    {"AUTORADIOBUTTON", Shape::Text, 0x80, 0x0009 | WS_TABSTOP},
    {"EDITTEXT", Shape::NoText, 0x81, 0x0000 | WS_BORDER | WS_TABSTOP},
    {"LISTBOX", Shape::NoText, 0x83, 0x0001 | WS_BORDER},
    {"COMBOBOX", Shape::NoText, 0x85, 0x0001 | WS_TABSTOP},
    {"SCROLLBAR", Shape::NoText, 0x84, 0x0000},
    {"ICON", Shape::Icon, 0x82, 0x0003},
    {"CONTROL", Shape::Control, 0, 0},
};

// Classes that a CONTROL statement may name, with or without quotes. Names here must be upper
// case, as control_class upper-cases the script's spelling before comparing.
struct ClassAtom {
    const char* name;
    uint8_t atom;
};
const ClassAtom kClassAtoms[] = {{"BUTTON", 0x80},    {"EDIT", 0x81},      {"STATIC", 0x82},
                                 {"LISTBOX", 0x83},   {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};

const char* const kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE", "DISCARDABLE",
                                      "PURE",    "IMPURE",     "SHARED", "NONSHARED"};
// Listed only so that a known but unsupported type gets a clearer message than a misspelt one;
// both stop the compile.
const char* const kUnsupportedTypes[] = {"CURSOR",  "MENU",    "MENUEX",       "ACCELERATORS", "RCDATA",
                                         "VERSIONINFO", "FONT", "MESSAGETABLE", "HTML",         "DLGINIT"};

// The reader used when the options bring none. Binary mode keeps the bytes as they are on disk,
// and an empty file succeeds with empty contents.
bool read_host_file(const std::string& path, std::string* contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *contents = ss.str();
    return !in.bad();
}

std::string describe(const Token& t) {
    switch (t.kind) {
    case Tok::End: return "the end of the script";
    case Tok::String: return "a string";
    default: return "'" + t.text + "'";
    }
}

// Only `s` is folded to lower case, so `tail` must already be lower case. For "A.XPM" and ".xpm"
// the comparison starts at index 5 - 4 = 1.
bool ends_with_ci(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = s[s.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

// Changes only the letters a to z, independent of the locale; other bytes pass through as they
// are.
std::string upper_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

std::string where(const std::string& file, int line) { return file + ":" + std::to_string(line); }

// Good for one script: finish() moves the collected lists out, and the icon counter and string
// maps are not reset.
class Parser {
public:
    explicit Parser(const Options& options) : pp_(options), options_(options) {}

    // A statement is either a STRINGTABLE, which has no name in front, or a resource that starts
    // with its name or number. finish() must come last, since a later table can still add strings
    // to a block begun by an earlier one.
    void run(const std::string& path, Resources* out) {
        pp_.open(path);
        while (peek().kind != Tok::End) {
            if (is_ident(peek(), "STRINGTABLE")) {
                parse_stringtable();
            } else {
                parse_resource();
            }
        }
        finish(out);
    }

    // Token source for eval_expr.
    const Token& peek(size_t k = 0) {
        while (buf_.size() <= k) buf_.push_back(pp_.next());
        // Appending to a deque leaves references to its elements intact, so peeking further ahead
        // is harmless. Taking the token ends the reference, which is why callers that need it
        // afterwards copy it first.
        return buf_[k];
    }
    // peek() fills the buffer first, so pop_front() never meets an empty deque.
    Token take() {
        Token t = peek();
        buf_.pop_front();
        return t;
    }
    // Always throws, so a name that reaches the evaluator as an operand is an error at its own
    // place; the return type is never put to use.
    uint32_t ident(const Token& t) { throw CompileError(t.file, t.line, "unknown name '" + t.text + "'"); }

private:
    Preprocessor pp_;
    Options options_;
    std::deque<Token> buf_;
    std::vector<Resource> list_;
    // Indexes into list_ of the group entries, not of the icon images. They stay valid because
    // list_ is only ever appended to, string blocks included.
    std::vector<size_t> icon_groups_;
    // Numbers the icon images, which the script never names itself; the group resource refers to
    // its image by this id.
    uint16_t next_icon_id_ = 1;
    std::map<uint16_t, std::string> strings_;
    // File and line of each string id. It must have the same keys as strings_, because finish()
    // looks up the place of a block here.
    std::map<uint16_t, std::pair<std::string, int>> string_where_;

    static bool is_ident(const Token& t, const char* word) { return t.kind == Tok::Ident && t.text == word; }
    static bool is_punct(const Token& t, const char* p) { return t.kind == Tok::Punct && t.text == p; }

    [[noreturn]] static void fail(const Token& t, const std::string& message) {
        throw CompileError(t.file, t.line, message);
    }

    void expect_comma(const char* after) {
        Token t = take();
        if (!is_punct(t, ",")) fail(t, std::string("expected ',' after the ") + after + ", found " + describe(t));
    }

    // Returns the opening token so that at_block_end can report an unclosed block where it began
    // instead of at the end of the script.
    Token expect_begin(const char* what) {
        Token t = take();
        if (!is_ident(t, "BEGIN") && !is_punct(t, "{"))
            fail(t, std::string("expected BEGIN or '{' to open the ") + what + ", found " + describe(t));
        return t;
    }

    // Only looks; the caller takes the closing token after its loop. Either closer ends either
    // opener, so a BEGIN block may end with '}'.
    bool at_block_end(const Token& begin) {
        Token t = peek();
        if (t.kind == Tok::End) fail(begin, begin.text + " without its " + (begin.text == "{" ? "'}'" : "END"));
        return is_ident(t, "END") || is_punct(t, "}");
    }

    void skip_memory_options() {
        for (;;) {
            bool found = false;
            for (const char* opt : kMemoryOptions) found = found || is_ident(peek(), opt);
            if (!found) return;
            take();  // load and memory flags mean nothing to a program image
        }
    }

    uint32_t number() { return eval_expr(*this, 1); }

    // A value that must fit a 16-bit word, signed or not.
    uint16_t word(const char* what) {
        const Token& at = peek();
        // The place is copied before number() takes the tokens, as `at` refers into the buffer and
        // would dangle by the time the error is thrown.
        std::string file = at.file;
        int line = at.line;
        // The evaluator works in unsigned 32 bits, so -5 arrives as 0xFFFFFFFB. Reading it as
        // signed gives -5 again, which passes the range check and is returned as 0xFFFB; 65536 is
        // refused.
        int64_t v = int32_t(number());
        if (v < -32768 || v > 65535)
            throw CompileError(file, line, std::string("the ") + what + " " + std::to_string(v) + " does not fit in 16 bits");
        return uint16_t(v);
    }

    // A style list applied to `base`; `given` receives the bits it adds.
    uint32_t style(uint32_t base, uint32_t* given = nullptr) {
        // Terms apply from left to right. With base 0x50010000, `NOT 0x10000 | 2` first clears the
        // tab stop and then sets 2, giving 0x50000002 with 2 as the added bits. Operands are read
        // at kTermPrec so that the `|` is left for this loop, which has to tell a NOT term from an
        // added one.
        uint32_t v = base, added = 0;
        for (;;) {
            if (is_ident(peek(), "NOT")) {
                take();
                v &= ~eval_expr(*this, kTermPrec);
            } else {
                uint32_t bits = eval_expr(*this, kTermPrec);
                v |= bits;
                added |= bits;
            }
            if (!is_punct(peek(), "|")) break;
            take();
        }
        if (given) *given = added;
        return v;
    }

    std::string string_text(const char* what) {
        Token t = take();
        if (t.kind != Tok::String) fail(t, std::string("expected the ") + what + " in quotes, found " + describe(t));
        return to_cp932(t);
    }

    // Yields either a non-empty name or an id from 1 to 65535, never both. An empty name is how
    // show() and the MENU clause recognise a number, hence the refusal of "". Names are
    // upper-cased so that add() finds duplicates whatever their case.
    ResName resource_name() {
        Token t = peek();
        ResName n;
        if (t.kind == Tok::String) {
            n.name = upper_cp932(to_cp932(take()));
            if (n.name.empty()) fail(t, "a resource name cannot be empty");
        } else if (t.kind == Tok::Ident) {
            n.name = upper_ascii(take().text);
        } else {
            Token first = t;
            uint32_t v = number();
            if (v == 0 || v > 0xFFFF) fail(first, "a resource number must be 1 to 65535");
            n.id = uint16_t(v);
        }
        return n;
    }

    static std::string show(const ResName& n) { return n.name.empty() ? std::to_string(n.id) : n.name; }

    // Type, id and name must all match to count as a duplicate, so an ICON and a BITMAP may share
    // a name. The place is stored with the entry to let a later duplicate point back to it.
    void add(uint16_t type, const ResName& name, std::vector<uint8_t> data, const Token& at, const char* kind) {
        for (const Resource& r : list_) {
            if (r.type == type && r.name.id == name.id && r.name.name == name.name)
                fail(at, std::string(kind) + " " + show(name) + " is defined twice (first at " + where(r.file, r.line) + ")");
        }
        list_.push_back(Resource{type, name, std::move(data), at.file, at.line});
    }

    // The picture named by the next string, relative to the script naming it.
    Image picture(int max_side) {
        Token t = take();
        if (t.kind != Tok::String) fail(t, "expected the picture's file name in quotes, found " + describe(t));
        std::string name = to_host_bytes(t);
        if (!ends_with_ci(name, ".xpm")) fail(t, "'" + name + "' is not an XPM picture (.xpm)");
        // The name is appended directly, so the directory part has to bring its own separator. The
        // suffix check above already guarantees that the name is not empty.
        std::string path = name[0] == '/' ? name : dir_of(t.file) + name;
        std::string text;
        if (!options_.reader(path, &text)) fail(t, "cannot open '" + path + "'");
        return read_xpm(path, text, max_side);
    }

    void parse_resource() {
        // Copied before the name is taken, so that duplicates and the stored place refer to the
        // start of the statement.
        Token at = peek();
        ResName name = resource_name();
        Token type = take();
        if (type.kind != Tok::Ident) fail(type, "expected a resource type after " + show(name) + ", found " + describe(type));
        skip_memory_options();
        if (type.text == "ICON") {
            IconImage image = encode_icon_image(picture(kMaxIconSide));
            // An ICON becomes two entries: the image under a generated id, then the group under
            // the script's name, holding that id. For a script's first statement that is image 1
            // at index 0 and its group at index 1, so 1 goes into icon_groups_.
            uint16_t id = next_icon_id_++;
            add(kRtIcon, ResName{id, {}}, image.dib, at, "icon image");
            add(kRtGroupIcon, name, encode_icon_group({image}, id), at, "ICON");
            // Must directly follow the group's add(), because it takes the last entry of list_ as
            // the group.
            icon_groups_.push_back(list_.size() - 1);
        } else if (type.text == "BITMAP") {
            add(kRtBitmap, name, encode_bitmap(picture(kMaxBitmapSide), at.file, at.line), at, "BITMAP");
        } else if (type.text == "DIALOG") {
            add(kRtDialog, name, encode_dialog(parse_dialog()), at, "DIALOG");
        } else if (type.text == "DIALOGEX") {
            fail(type, "DIALOGEX has no 16-bit form; write DIALOG");
        } else {
            for (const char* u : kUnsupportedTypes)
                if (type.text == u) fail(type, "resource type " + type.text + " is not supported");
            fail(type, "unknown resource type '" + type.text + "'");
        }
    }

    DialogDef parse_dialog() {
        DialogDef d;
        d.x = int16_t(word("x position"));
        expect_comma("x position");
        d.y = int16_t(word("y position"));
        expect_comma("y position");
        d.cx = int16_t(word("width"));
        expect_comma("width");
        d.cy = int16_t(word("height"));
        bool have_style = false, have_caption = false;
        uint32_t st = 0;
        // The optional clauses may come in any order, and a repeated one replaces the earlier
        // value. The first token that is no clause leaves the loop and must then open the block.
        for (;;) {
            Token t = peek();
            if (is_ident(t, "STYLE")) {
                take();
                st = style(0);
                have_style = true;
            } else if (is_ident(t, "CAPTION")) {
                take();
                d.caption = string_text("caption");
                have_caption = true;
            } else if (is_ident(t, "FONT")) {
                take();
                d.point_size = word("point size");
                expect_comma("point size");
                d.face = string_text("font name");
                d.has_font = true;
            } else if (is_ident(t, "MENU")) {
                take();
                ResName m = resource_name();
                d.menu = m.name;
                d.menu_is_ordinal = m.name.empty();
                d.menu_ordinal = m.id;
            } else if (is_ident(t, "CLASS")) {
                take();
                // A bare word is taken as the token has it, while a quoted name goes through the
                // CP932 conversion.
                d.class_name = peek().kind == Tok::Ident ? take().text : string_text("class name");
            } else if (is_ident(t, "EXSTYLE")) {
                fail(t, "EXSTYLE has no place in a 16-bit dialog template");
            } else if (is_ident(t, "LANGUAGE") || is_ident(t, "CHARACTERISTICS") || is_ident(t, "VERSION")) {
                fail(t, t.text + " is not supported in a 16-bit resource script");
            } else {
                break;
            }
        }
        // Worked out after the loop because CAPTION or FONT may stand before STYLE. Without STYLE
        // the default is 0x80880000; a caption makes it 0x80C80000 and a font as well 0x80C80040.
        // The flag, not the value, decides, so an explicit `STYLE 0` does not bring the default
        // back.
        d.style = (have_style ? st : WS_POPUP | WS_BORDER | WS_SYSMENU) | (have_caption ? WS_CAPTION : 0) |
                  (d.has_font ? DS_SETFONT : 0);
        Token begin = expect_begin("dialog's controls");
        while (!at_block_end(begin)) {
            // Tested before parsing, so the 255th control is accepted and the error points at the
            // 256th.
            if (d.items.size() == kMaxDialogItems) fail(peek(), "a dialog holds at most 255 controls");
            d.items.push_back(parse_control());
        }
        take();
        return d;
    }

    // The text of an ICON or CONTROL: a string, a resource number, or a bare
    // resource name.
    void item_text(DialogItemDef* it, bool names_allowed) {
        Token t = peek();
        if (t.kind == Tok::String) {
            it->text = to_cp932(take());
        } else if (t.kind == Tok::Ident && names_allowed) {
            it->text = take().text;
        } else {
            // CONTROL does not allow bare names, so a word there is also read as a number and
            // cannot pass as text.
            it->text_ordinal = word("text number");
            it->text_is_ordinal = true;
        }
        // Dialog templates store text up to a terminating zero byte, so an embedded one would cut
        // the text short and shift the fields after it.
        if (!it->text_is_ordinal && it->text.find('\0') != std::string::npos) fail(t, "a control's text cannot hold \\0");
    }

    // Sets either class_atom or class_name. A CONTROL item arrives with atom 0, and it keeps that
    // when the class is given by name.
    void control_class(DialogItemDef* it) {
        Token t = take();
        std::string name;
        if (t.kind == Tok::Ident) {
            name = t.text;
        } else if (t.kind == Tok::String) {
            name = to_cp932(t);
        } else {
            fail(t, "expected the control's class, found " + describe(t));
        }
        for (const ClassAtom& c : kClassAtoms) {
            // Upper-cased for the comparison only; a class name that is no predefined one is
            // stored in its own spelling.
            if (upper_ascii(name) == c.name) {
                it->class_atom = c.atom;
                return;
            }
        }
        if (t.kind == Tok::Ident) fail(t, "unknown control class '" + name + "' (write a class name in quotes)");
        if (name.empty()) fail(t, "a control's class cannot be empty");
        it->class_name = name;
    }

    void rectangle(DialogItemDef* it, bool size_optional) {
        it->x = int16_t(word("x position"));
        expect_comma("x position");
        it->y = int16_t(word("y position"));
        // Only ICON may stop after y, as in `ICON "app", 5, 10, 20`; cx and cy then keep their
        // defaults. Once a comma follows y, both width and height are required.
        if (size_optional && !is_punct(peek(), ",")) return;
        expect_comma("y position");
        it->cx = int16_t(word("width"));
        expect_comma("width");
        it->cy = int16_t(word("height"));
    }

    // Called where the statement should be over, so a further comma can only introduce one more
    // operand. It takes nothing when there is none.
    void no_extended_style() {
        if (is_punct(peek(), ",")) fail(peek(), "extended styles have no place in a 16-bit dialog template");
    }

    // CONTROL reads text, id, class, style and rectangle, with the style required. The other
    // keywords read their text if they have one, then id, rectangle and an optional style, which
    // is why the two forms are parsed apart.
    DialogItemDef parse_control() {
        Token kw = take();
        const ControlKind* kind = nullptr;
        for (const ControlKind& k : kControls)
            if (is_ident(kw, k.keyword)) kind = &k;
        if (!kind) fail(kw, "unknown control statement " + describe(kw));
        DialogItemDef it;
        it.class_atom = kind->atom;
        uint32_t base = WS_CHILD | WS_VISIBLE | kind->style;
        if (kind->shape == Shape::Control) {
            item_text(&it, false);
            expect_comma("text");
            it.id = word("control id");
            expect_comma("control id");
            control_class(&it);
            expect_comma("class");
            it.style = style(base);
            expect_comma("style");
            rectangle(&it, false);
            no_extended_style();
            return it;
        }
        if (kind->shape == Shape::Text) {
            Token t = peek();
            it.text = string_text("control's text");
            if (it.text.find('\0') != std::string::npos) fail(t, "a control's text cannot hold \\0");
            expect_comma("text");
        } else if (kind->shape == Shape::Icon) {
            item_text(&it, true);
            expect_comma("icon's name");
        }
        it.id = word("control id");
        expect_comma("control id");
        rectangle(&it, kind->shape == Shape::Icon);
        it.style = base;
        if (is_punct(peek(), ",")) {
            take();
            uint32_t given = 0;
            it.style = style(base, &given);
            // The combo box type is a two-bit number, not a set of flags. The default 1 ORed with
            // a given 2 would make 3, a different type, so the field is cleared and the given 2
            // put in. A style without type bits leaves the default 1.
            if (kind->atom == 0x85 && (given & 0x3)) it.style = (it.style & ~0x3u) | (given & 0x3);
            no_extended_style();
        }
        return it;
    }

    void parse_stringtable() {
        take();
        skip_memory_options();
        Token begin = expect_begin("string table");
        while (!at_block_end(begin)) {
            Token at = peek();
            uint32_t id = number();
            // The value is unsigned, so a negative id such as -1 arrives as 0xFFFFFFFF and is
            // refused here too. Id 0 is allowed, unlike a resource number of 0.
            if (id > 0xFFFF) fail(at, "a string id must be 0 to 65535");
            if (is_punct(peek(), ",")) take();
            Token s = take();
            if (s.kind != Tok::String) fail(s, "expected the text of string " + std::to_string(id) + " in quotes, found " + describe(s));
            std::string text = to_cp932(s);
            // Counted after conversion, since the limit is on stored bytes: a double-byte
            // character uses up two of the 255.
            if (text.size() > kMaxStringBytes)
                fail(s, "string " + std::to_string(id) + " is " + std::to_string(text.size()) +
                            " bytes in CP932; at most 255 fit");
            // The map outlives the table, so an id repeated in another STRINGTABLE is caught as
            // well.
            auto prev = string_where_.find(uint16_t(id));
            if (prev != string_where_.end())
                fail(at, "string " + std::to_string(id) + " is defined twice (first at " +
                             where(prev->second.first, prev->second.second) + ")");
            strings_[uint16_t(id)] = text;
            string_where_[uint16_t(id)] = {at.file, at.line};
        }
        take();
    }

    void finish(Resources* out) {
        for (auto& [block, data] : encode_string_blocks(strings_)) {
            // Block n holds ids (n - 1) * 16 to (n - 1) * 16 + 15, so string 37 is in block 3,
            // which starts at 32. lower_bound gives the lowest id defined from there on, and its
            // place stands for the whole block. This relies on a block being produced only when it
            // has a string, otherwise there might be no entry to refer to.
            const auto& first = string_where_.lower_bound(uint16_t((block - 1) * 16))->second;
            list_.push_back(Resource{kRtString, ResName{block, {}}, std::move(data), first.first, first.second});
        }
        out->list = std::move(list_);
        out->icon_groups = std::move(icon_groups_);
    }
};

}  // namespace

// Returns false only for a CompileError; other exceptions, such as running out of memory, pass
// through to the caller. On such an error *out has not been touched, and on success *err is left
// alone.
bool compile_script(const std::string& path, const Options& options, Resources* out, Diagnostic* err) {
    try {
        Options o = options;
        // Filled in on a copy, as the caller's options are const. It must happen before the parser
        // is built, which copies the options and calls the reader without testing it.
        if (!o.reader) o.reader = read_host_file;
        Parser parser(o);
        parser.run(path, out);
        return true;
    } catch (const CompileError& e) {
        err->file = e.file;
        err->line = e.line;
        err->message = e.what();
        return false;
    }
}

}  // namespace qvrc
