// rc_test.cpp — the resource compiler: malformed scripts stop with file, line
// and message; well-formed ones give the 16-bit binary forms the layer reads.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "tools/rc/rc.h"
#include "user/dlgtemplate.h"

namespace {

using Files = std::map<std::string, std::string>;

// A tiny 2 x 2 picture: black, white, transparent, black.
const char* const kTinyXpm =
    "/* XPM */\nstatic char *tiny[] = {\n\"2 2 3 1\",\n\". c #000000\",\n\"o c #FFFFFF\",\n"
    "\"  c None\",\n\".o\",\n\" .\"\n};\n";

// Gives the compiler a reader that serves scripts, headers and pictures from the map alone, so
// these tests touch no disk. The lambda holds its own copy of the map and stays valid after the
// caller's argument is gone. A path must match its key exactly, folder included.
qvrc::Options options_for(const Files& files) {
    qvrc::Options o;
    o.reader = [files](const std::string& path, std::string* out) {
        auto it = files.find(path);
        // False is how the compiler learns that a file is missing; the "cannot open" cases in
        // kErrors rest on it.
        if (it == files.end()) return false;
        *out = it->second;
        return true;
    };
    return o;
}

// Compiles main.rc out of `files`; the diagnostic text on failure.
bool compile(const Files& files, qvrc::Resources* out, std::string* error) {
    qvrc::Diagnostic d;
    bool ok = qvrc::compile_script("main.rc", options_for(files), out, &d);
    // On success *error keeps its old value, so callers read it only after false.
    if (!ok) *error = d.text();
    return ok;
}

// Returns the whole diagnostic of a script that must fail. The map is taken by value because the
// script is added to it as main.rc, replacing an entry of that name.
std::string compile_error(const std::string& script, Files extra = {}) {
    extra["main.rc"] = script;
    qvrc::Resources res;
    std::string error;
    // A script that compiles against expectation yields this marker, so the comparison fails with
    // a readable text; tests of valid input compare with it directly.
    if (compile(extra, &res, &error)) return "(compiled)";
    return error;
}

// Type, name and number must all match: a named resource is looked up with id 0, a numbered one
// with an empty name. The result points into res.list, so it is valid only while res lives and its
// list is unchanged.
const qvrc::Resource* find(const qvrc::Resources& res, uint16_t type, const std::string& name, uint16_t id = 0) {
    for (const qvrc::Resource& r : res.list)
        if (r.type == type && r.name.name == name && r.name.id == id) return &r;
    return nullptr;
}

qvrc::Resources compile_ok(const std::string& script, Files extra = {}) {
    extra["main.rc"] = script;
    qvrc::Resources res;
    std::string error;
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and this
    // function returns one. After a failure the caller therefore goes on with whatever res holds.
    EXPECT_TRUE(compile(extra, &res, &error)) << error;
    return res;
}

// The text of string `id` from its RT_STRING block.
std::string string_of(const qvrc::Resources& res, uint16_t id) {
    // A block holds sixteen strings and blocks count from 1: id 17 is in block 17 / 16 + 1 = 2 at
    // place 1, id 40 in block 3 at place 8.
    const qvrc::Resource* block = find(res, qvrc::kRtString, "", uint16_t(id / 16 + 1));
    if (!block) return "(no block)";
    size_t p = 0;
    // Strings have no index, only a length byte before each text, so the ones in front are stepped
    // over one by one; an empty string is a single 0 byte. at() throws when a block is too short,
    // which fails the test instead of reading past the end.
    for (int k = 0; k < id % 16; ++k) p += 1 + block->data.at(p);
    return std::string(block->data.begin() + long(p) + 1, block->data.begin() + long(p) + 1 + block->data.at(p));
}

// One malformed script: what labels a failure in the test output, and message is the complete
// diagnostic, compared for equality and not as a part of it.
struct ErrorCase {
    const char* what;
    const char* script;
    const char* message;
};

const ErrorCase kErrors[] = {
    {"a missing argument, found on the next line", "X DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 10\nEND\n",
     "main.rc:4: expected ',' after the width, found 'END'"},
    {"an unknown style name", "X DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_BOGUS\nBEGIN\nEND\n",
     "main.rc:2: unknown name 'WS_BOGUS'"},
    {"an unknown resource type", "\nX FOO \"a\"\n", "main.rc:2: unknown resource type 'FOO'"},
    {"a resource type without 16-bit support", "M MENU\n", "main.rc:1: resource type MENU is not supported"},
    {"DIALOGEX", "D DIALOGEX 0, 0, 1, 1\n", "main.rc:1: DIALOGEX has no 16-bit form; write DIALOG"},
    {"EXSTYLE", "D DIALOG 0, 0, 1, 1\nEXSTYLE 8\n", "main.rc:2: EXSTYLE has no place in a 16-bit dialog template"},
    {"an extended control style", "D DIALOG 0,0,1,1\nBEGIN\nLTEXT \"a\", 1, 0, 0, 1, 1, 0, 8\nEND\n",
     "main.rc:3: extended styles have no place in a 16-bit dialog template"},
    {"an unknown control", "D DIALOG 0,0,1,1\nBEGIN\n  SLIDER \"a\", 1, 0, 0, 1, 1\nEND\n",
     "main.rc:3: unknown control statement 'SLIDER'"},
    {"an unknown control class", "D DIALOG 0,0,1,1\nBEGIN\nCONTROL \"a\", 1, SLIDER, 0, 0, 0, 1, 1\nEND\n",
     "main.rc:3: unknown control class 'SLIDER' (write a class name in quotes)"},
    {"a value beyond 16 bits", "D DIALOG 0,0,1,1\nBEGIN\nLTEXT \"a\", 70000, 0, 0, 1, 1\nEND\n",
     "main.rc:3: the control id 70000 does not fit in 16 bits"},
    {"a dialog without END", "D DIALOG 0,0,1,1\nBEGIN\nLTEXT \"a\", 1, 0, 0, 1, 1\n", "main.rc:2: BEGIN without its END"},
    {"a dialog defined twice", "D DIALOG 0,0,1,1\n{\n}\nd DIALOG 0,0,1,1\n{\n}\n",
     "main.rc:4: DIALOG D is defined twice (first at main.rc:1)"},
    {"a missing picture", "I ICON \"missing.xpm\"\n", "main.rc:1: cannot open 'missing.xpm'"},
    {"a picture of another format", "I ICON \"i.png\"\n", "main.rc:1: 'i.png' is not an XPM picture (.xpm)"},
    {"a transparent bitmap", "B BITMAP \"tiny.xpm\"\n", "main.rc:1: a bitmap cannot be transparent (the picture uses None)"},
    {"a missing include file", "// resources\n#include \"nothere.h\"\n", "main.rc:2: cannot open include file 'nothere.h'"},
    {"an include without end", "#include \"loop.h\"\n", "loop.h:1: #include nested more than 32 deep"},
    {"an error inside an included file", "#include \"twice.h\"\n", "twice.h:2: 'A' redefined (first defined at twice.h:1)"},
    {"a built-in name redefined", "#define WS_POPUP 1\n", "main.rc:1: 'WS_POPUP' redefined (built in)"},
    {"a function-like macro", "#define F(x) x\n", "main.rc:1: function-like macros are not supported"},
    {"#if without #endif", "#ifdef X\nSTRINGTABLE { 1, \"a\" }\n", "main.rc:1: #if without #endif"},
    {"#else without #if", "\n#else\n", "main.rc:2: #else without #if"},
    {"an unknown directive", "#bogus\n", "main.rc:1: unknown directive '#bogus'"},
    {"#error", "#if RC_INVOKED\n#error stop here\n#endif\n", "main.rc:2: #error stop here"},
    {"an unexpected character", "D DIALOG 0, 0, 1, 1 @\n", "main.rc:1: unexpected character '@'"},
    {"a string without its quote", "STRINGTABLE\nBEGIN\n  1, \"abc\nEND\n", "main.rc:3: string without its closing quote"},
    {"an unknown escape", "STRINGTABLE { 1, \"a\\qb\" }\n", "main.rc:1: unknown escape '\\q'"},
    {"a wide string", "STRINGTABLE { 1, L\"a\" }\n", "main.rc:1: wide strings are not supported"},
    {"a comment without its end", "/* resources\n\n", "main.rc:1: comment without its end '*/'"},
    {"a string id defined twice", "STRINGTABLE\nBEGIN\n  1, \"a\"\n  1, \"b\"\nEND\n",
     "main.rc:4: string 1 is defined twice (first at main.rc:3)"},
    {"a string beyond 255 bytes",
     "STRINGTABLE { 7, \""
     "あああああああああああああああああああああああああああああああああああああああああああ"
     "あああああああああああああああああああああああああああああああああああああああああああ"
     "ああああああああああああああああああああああああああああああああああああああああああ\" }\n",
     "main.rc:1: string 7 is 256 bytes in CP932; at most 255 fit"},
    {"a text without a CP932 form", "STRINGTABLE\nBEGIN\n  1, \"café\"\nEND\n",
     "main.rc:3: character 'é' (U+00E9) has no CP932 form"},
    {"a caption without a CP932 form", "D DIALOG 0,0,1,1\nCAPTION \"Ω≠€\"\n{\n}\n",
     "main.rc:2: character '€' (U+20AC) has no CP932 form"},
    {"text that is not UTF-8", "STRINGTABLE { 1, \"\x82\xA0\" }\n", "main.rc:1: text is not valid UTF-8"},
    {"division by zero", "STRINGTABLE { 4 / (2 - 2), \"a\" }\n", "main.rc:1: division by zero"},
    {"a bad XPM row", "I ICON \"badrow.xpm\"\n", "badrow.xpm:6: pixel row of 1 pixels, not 2"},
    {"an unknown XPM colour", "I ICON \"badcolour.xpm\"\n",
     "badcolour.xpm:3: unknown colour 'purple' (write #RRGGBB or None)"},
    {"an XPM pixel without colour", "I ICON \"badpixel.xpm\"\n", "badpixel.xpm:5: pixel 'x' has no colour"},
    {"an icon larger than 256", "I ICON \"huge.xpm\"\n",
     "huge.xpm:2: bad XPM header '300 1 1 1' (width and height 1 to 256, at most 4 characters per pixel)"},
};

TEST(ResourceCompiler, MalformedScriptsStopWithFileLineAndMessage) {
    Files extra = {
        {"tiny.xpm", kTinyXpm},
        {"twice.h", "#define A 1\n#define A 2\n"},
        {"loop.h", "#include \"loop.h\"\n#include \"loop.h\"\n"},
        {"badrow.xpm", "/* XPM */\n{\"2 2 1 1\",\n\". c #000000\",\n\"..\",\n\n\".\"};\n"},
        {"badcolour.xpm", "/* XPM */\n{\"1 1 1 1\",\n\". c purple\",\n\".\"};\n"},
        {"badpixel.xpm", "/* XPM */\n{\"1 1 1 1\",\n\". c #000000\",\n\n\"x\"};\n"},
        {"huge.xpm", "/* XPM */\n{\"300 1 1 1\", \". c #000000\"};\n"},
    };
    // Every script gets all the files, and EXPECT keeps the loop going, so one run shows each case
    // that differs.
    for (const ErrorCase& c : kErrors) EXPECT_EQ(compile_error(c.script, extra), c.message) << c.what;
}

// A macro that doubles at every level is stopped before it eats the machine.
TEST(ResourceCompiler, ExponentialMacrosAreRefused) {
    std::string script = "#define A0 1\n";
    for (int i = 1; i <= 24; ++i)
        script += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " + A" + std::to_string(i - 1) + "\n";
    script += "STRINGTABLE { A24, \"x\" }\n";
    EXPECT_EQ(compile_error(script), "main.rc:26: the macros here expand to more than 100000 tokens");
}

// Parentheses and unary operators nested past any real script stop the
// compiler with a message, in the script and in #if, instead of its stack.
TEST(ResourceCompiler, DeeplyNestedExpressionsAreRefused) {
    // The opening parentheses are never closed. The depth limit has to strike before the parser
    // can get far enough to miss them, so both inputs give the same message.
    const std::string deep[] = {std::string(100000, '-') + "1", std::string(100000, '(') + "1"};
    for (const std::string& e : deep) {
        EXPECT_EQ(compile_error("STRINGTABLE { " + e + ", \"x\" }\n"), "main.rc:1: expression nested more than 256 deep");
        EXPECT_EQ(compile_error("#if " + e + "\n#endif\n"), "main.rc:1: expression nested more than 256 deep");
    }
    // Nesting below the limit must still compile: 200 parentheses and two unary operators stay
    // under 256. The value is -~1 = 2, a valid string id.
    std::string fine = std::string(200, '(') + "1" + std::string(200, ')');
    EXPECT_EQ(compile_error("STRINGTABLE { -~" + fine + ", \"x\" }\n"), "(compiled)");
}

// ---- Dialogs -----------------------------------------------------------------------

w16::DialogTemplate dialog_of(const qvrc::Resources& res, const char* name) {
    // Looks with id 0, so it finds named dialogs only, and the name must be given in capitals, as
    // the compiler stores it. When the dialog is missing or does not parse, the test is marked
    // failed and the caller gets a template without the parsed content.
    const qvrc::Resource* r = find(res, qvrc::kRtDialog, name);
    w16::DialogTemplate d;
    EXPECT_TRUE(r && w16::dialog_template_parse(r->data.data(), r->data.size(), &d)) << name;
    return d;
}

// Every style here contains WS_CHILD | WS_VISIBLE (0x50000000); the rest comes from the statement.
// NOT takes a default bit away: RTEXT without WS_GROUP drops 0x00020000. A combo box type that is
// written replaces the default type 1: CBS_DROPDOWN | CBS_SORT gives 0x0102, where merging would
// give 0x0103. CONTROL adds no tab stop of its own, so the last case ends as 0x50000002. The atoms
// 0x80 to 0x85 are the predefined classes button, edit, static, list box, scroll bar and combo
// box.
TEST(ResourceCompiler, ControlStatementsTakeTheClassicDefaultStyles) {
    struct {
        const char* statement;
        uint8_t atom;
        uint32_t style;
    } cases[] = {
        {"LTEXT \"t\", 1, 0, 0, 9, 9", 0x82, 0x50020000},
        {"CTEXT \"t\", 1, 0, 0, 9, 9", 0x82, 0x50020001},
        {"RTEXT \"t\", 1, 0, 0, 9, 9, NOT WS_GROUP", 0x82, 0x50000002},
        {"PUSHBUTTON \"t\", 1, 0, 0, 9, 9, WS_DISABLED", 0x80, 0x58010000},
        {"DEFPUSHBUTTON \"t\", 1, 0, 0, 9, 9", 0x80, 0x50010001},
        {"CHECKBOX \"t\", 1, 0, 0, 9, 9", 0x80, 0x50010002},
        {"AUTOCHECKBOX \"t\", 1, 0, 0, 9, 9", 0x80, 0x50010003},
        {"RADIOBUTTON \"t\", 1, 0, 0, 9, 9", 0x80, 0x50010004},
        {"AUTORADIOBUTTON \"t\", 1, 0, 0, 9, 9, WS_GROUP", 0x80, 0x50030009},
        {"GROUPBOX \"t\", 1, 0, 0, 9, 9", 0x80, 0x50000007},
        {"EDITTEXT 1, 0, 0, 9, 9", 0x81, 0x50810000},
        {"EDITTEXT 1, 0, 0, 9, 9, ES_AUTOHSCROLL | NOT WS_BORDER", 0x81, 0x50010080},
        {"LISTBOX 1, 0, 0, 9, 9", 0x83, 0x50800001},
        {"COMBOBOX 1, 0, 0, 9, 9", 0x85, 0x50010001},
        {"COMBOBOX 1, 0, 0, 9, 9, CBS_DROPDOWN | CBS_SORT", 0x85, 0x50010102},
        {"SCROLLBAR 1, 0, 0, 9, 9, SBS_VERT", 0x84, 0x50000001},
        {"ICON \"I\", 1, 0, 0", 0x82, 0x50000003},
        {"CONTROL \"t\", 1, \"Button\", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 0, 9, 9", 0x80, 0x50010003},
        {"CONTROL \"t\", 1, EDIT, (ES_LEFT + 1) * 2, 0, 0, 9, 9", 0x81, 0x50000002},
    };
    for (const auto& c : cases) {
        qvrc::Resources res = compile_ok(std::string("D DIALOG 0, 0, 9, 9\nBEGIN\n    ") + c.statement + "\nEND\n");
        w16::DialogTemplate d = dialog_of(res, "D");
        // The checks below index items[0], so a wrong count has to end the test here.
        ASSERT_EQ(d.items.size(), 1u) << c.statement;
        EXPECT_EQ(d.items[0].class_atom, c.atom) << c.statement;
        EXPECT_EQ(d.items[0].style, c.style) << std::hex << d.items[0].style << " for " << c.statement;
    }
}

TEST(ResourceCompiler, DialogHeaderTakesStyleCaptionFontAndPlace) {
    qvrc::Resources res = compile_ok(
        "#define IDC_NAME 1004\n"
        "plain DIALOG 1, 2, 3, 4\nBEGIN\nEND\n"
        "\"Full\" DIALOG LOADONCALL MOVEABLE DISCARDABLE -5, 6, 170, 150\n"
        "STYLE DS_MODALFRAME | WS_POPUP | WS_SYSMENU\nCAPTION \"ﾍﾙﾌﾟ\"\nFONT 10, \"system\"\n"
        "MENU 7\nCLASS \"MyDlg\"\n{\n    ICON 3, IDC_NAME, 10, 10, 16, 14\n    CONTROL \"\", -1, \"Gauge\", 0, 0, 0, 1, 1\n}\n");
    // The script writes the name as plain, and "Full" even in quotes; both are stored in capitals.
    w16::DialogTemplate plain = dialog_of(res, "PLAIN");
    EXPECT_EQ(plain.style, 0x80880000u);  // WS_POPUP | WS_BORDER | WS_SYSMENU
    EXPECT_EQ(plain.x, 1);
    EXPECT_EQ(plain.cy, 4);
    EXPECT_FALSE(plain.has_font);
    EXPECT_TRUE(plain.items.empty());

    w16::DialogTemplate full = dialog_of(res, "FULL");
    // The sum in full: WS_POPUP 0x80000000, WS_CAPTION 0x00C00000, WS_SYSMENU 0x00080000,
    // DS_MODALFRAME 0x80 and DS_SETFONT 0x40.
    EXPECT_EQ(full.style, 0x80C800C0u);  // + WS_CAPTION from CAPTION, DS_SETFONT from FONT
    EXPECT_EQ(full.x, -5);
    EXPECT_EQ(full.caption, "\xCD\xD9\xCC\xDF");  // half-width katakana, one byte each
    EXPECT_EQ(full.point_size, 10);
    // Face and class names keep the case they were written in, unlike resource names.
    EXPECT_EQ(full.face, "system");
    EXPECT_TRUE(full.menu_is_ordinal);
    EXPECT_EQ(full.menu_ordinal, 7);
    EXPECT_EQ(full.class_name, "MyDlg");
    ASSERT_EQ(full.items.size(), 2u);
    EXPECT_EQ(full.items[0].id, 1004);
    // ICON was given the number 3 and not a quoted name, so the item's text is an ordinal.
    EXPECT_TRUE(full.items[0].text_is_ordinal);
    EXPECT_EQ(full.items[0].text_ordinal, 3);
    // The id -1 is stored in 16 bits, which makes it 0xFFFF.
    EXPECT_EQ(full.items[1].id, 0xFFFF);
    // Gauge is not a predefined class, so the template carries its name instead of an atom.
    EXPECT_EQ(full.items[1].class_name, "Gauge");
}

// ---- Texts ---------------------------------------------------------------------------

TEST(ResourceCompiler, StringsAreCp932WithEscapesInBlocksOfSixteen) {
    qvrc::Resources res = compile_ok(
        "STRINGTABLE\nBEGIN\n"
        "    17, \"a\\tb\\x41\\101\\\"\\\\\"\n"
        "    31 \"表ｱ\"\n"
        "    0x20, \"say \"\"hi\"\"\\n\"\n"
        "    40, \"\\x82\\xA0\"\n"
        "END\n");
    // \x41 and octal \101 are both the letter A; with the tab, quote and backslash the string is
    // seven bytes long, the count the block size below relies on.
    EXPECT_EQ(string_of(res, 17), "a\tbAA\"\\");
    EXPECT_EQ(string_of(res, 31), "\x95\x5C\xB1");  // a trail byte 0x5C, a half-width kana
    // A doubled quote inside a string stands for one quote. The id 0x20 is 32, the first string of
    // block 3.
    EXPECT_EQ(string_of(res, 32), "say \"hi\"\n");
    EXPECT_EQ(string_of(res, 40), "\x82\xA0");  // escapes are bytes as they stand
    // Block 2 is read byte by byte here, because string_of alone would not show how the empty
    // places are stored.
    const qvrc::Resource* block = find(res, qvrc::kRtString, "", 2);
    ASSERT_NE(block, nullptr);
    // Strings 16..31: 14 empty ones, 17 and 31.
    EXPECT_EQ(block->data.size(), 16u + 7u + 3u);
    // The length of string 16, which the script does not define; the next byte is the length of
    // string 17.
    EXPECT_EQ(block->data[0], 0);
    EXPECT_EQ(block->data[1], 7);
    // Ids 0 to 15 have no string, so their block is left out and not written empty.
    EXPECT_EQ(find(res, qvrc::kRtString, "", 1), nullptr);
}

TEST(ResourceCompiler, PreprocessorIncludesDefinesAndChooses) {
    Files files = {
        {"inc/ids.h", "#pragma once\n#define BASE 100\n#define NEXT (BASE + 1)\n#define NAME \"Named\"\n"
                      "#ifndef RC_INVOKED\nint not_for_the_compiler;\n#endif\n"},
        {"inc/table.h", "#pragma once\n#include \"ids.h\"\nSTRINGTABLE { NEXT, \"next\" }\n"},
        {"main.rc", "#include \"inc/table.h\"\n#include \"inc/table.h\"  // once only\n"
                    "#if defined(BASE) && BASE * 2 == 200\nSTRINGTABLE { BASE, \"base\" }\n"
                    "#elif 1\nSTRINGTABLE { BASE, \"wrong\" }\n#else\n#error not here\n#endif\n"
                    "#undef BASE\n#ifdef BASE\n#error undefined\n#endif\n"
                    "NAME DIALOG 0, 0, 1, 1 { }\n"},
    };
    qvrc::Resources res;
    std::string error;
    ASSERT_TRUE(compile(files, &res, &error)) << error;
    // Shows that the #if branch was taken and, since each branch defines the same id, that the
    // #elif and #else branches were skipped.
    EXPECT_EQ(string_of(res, 100), "base");
    // NEXT is (BASE + 1) and is expanded where it is used, while BASE is still 100; the #undef
    // comes later.
    EXPECT_EQ(string_of(res, 101), "next");
    // The macro NAME stands for a quoted string, which serves as the dialog's name and is stored
    // in capitals.
    EXPECT_NE(find(res, qvrc::kRtDialog, "NAMED"), nullptr);
}

// ---- Pictures --------------------------------------------------------------------------

// A picture 20 pixels wide using n distinct colours, two characters a pixel.
std::string xpm_with_colours(int n) {
    // Rounded up, so that every colour gets a pixel: 17 colours need 1 row, 256 and 257 both need
    // 13.
    int rows = (n + 19) / 20;
    // A capital for i / 26 and a small letter for i % 26 keep the keys distinct and free of
    // quotes: 17 gives "Ar", 256 gives "Jw".
    auto key = [](int i) { return std::string{char('A' + i / 26), char('a' + i % 26)}; };
    std::ostringstream o;
    o << "/* XPM */\n{\"20 " << rows << " " << n << " 2\",\n";
    for (int i = 0; i < n; ++i) {
        char line[32];
        // The low byte of i becomes red and the high byte green, so no two colours are equal: 255
        // is #FF0007, 256 is #000107.
        std::snprintf(line, sizeof line, "\"%s c #%02X%02X07\",\n", key(i).c_str(), i & 0xFF, i >> 8);
        o << line;
    }
    for (int r = 0; r < rows; ++r) {
        o << "\"";
        // Places after the last colour repeat colour 0, which fills the row without adding a
        // colour; with 17 colours these are the last three pixels.
        for (int x = 0; x < 20; ++x) o << key(r * 20 + x < n ? r * 20 + x : 0);
        o << "\",\n";
    }
    o << "};\n";
    return o.str();
}

// The cases lie on both sides of the limits: more than 16 colours need 8 bits a pixel, and 256
// still fit there, while 257 need 24.
TEST(ResourceCompiler, IconsGetTheShallowestDepthThatHoldsTheirColours) {
    struct {
        std::string xpm;
        int bpp;
    } cases[] = {{kTinyXpm, 4}, {xpm_with_colours(17), 8}, {xpm_with_colours(256), 8}, {xpm_with_colours(257), 24}};
    for (const auto& c : cases) {
        qvrc::Resources res = compile_ok("I ICON \"i.xpm\"\n", {{"i.xpm", c.xpm}});
        const qvrc::Resource* image = find(res, qvrc::kRtIcon, "", 1);
        const qvrc::Resource* group = find(res, qvrc::kRtGroupIcon, "I");
        ASSERT_TRUE(image && group);
        // Byte 14 of a BITMAPINFOHEADER is the low byte of its bit count.
        EXPECT_EQ(image->data[14], c.bpp);
        // In a group, a 6-byte header comes before the entries; the bit count is at offset 6 of an
        // entry. It must agree with the image's own.
        EXPECT_EQ(group->data[6 + 6], c.bpp);
        // The count is a single byte, so 256 colours cannot be written in it and 0 is stored for
        // the deeper formats.
        EXPECT_EQ(group->data[6 + 2], c.bpp == 4 ? 16 : 0);  // colour count
        EXPECT_EQ(group->data[6 + 12], 1);                   // the image's number
    }
}

TEST(ResourceCompiler, IconMasksFollowTransparencyAndVgaColoursKeepTheirPalette) {
    qvrc::Resources res = compile_ok("I ICON \"tiny.xpm\"\n", {{"tiny.xpm", kTinyXpm}});
    const std::vector<uint8_t>& dib = find(res, qvrc::kRtIcon, "", 1)->data;
    // Header 40, palette of 16 entries with 4 bytes each, then two colour rows and two mask rows.
    // Rows are padded to 4 bytes, though two pixels need only one.
    ASSERT_EQ(dib.size(), 40u + 64u + 8u + 8u);
    EXPECT_EQ(dib[8], 4);  // height 2 x 2: colour and mask
    // Palette entry 15 of the VGA order is white (B, G, R, 0).
    EXPECT_EQ(dib[40 + 15 * 4], 0xFF);
    EXPECT_EQ(dib[40 + 7 * 4], 0xC0);  // entry 7 silver
    // Colour rows bottom first: " ." (transparent as black, black), ".o" (black, white).
    EXPECT_EQ(dib[104], 0x00);
    // Two pixels share a byte at 4 bits each, the left one in the high half: black 0 and white 15
    // give 0x0F.
    EXPECT_EQ(dib[108], 0x0F);
    // AND rows bottom first: the transparent pixel is the left one of the bottom row.
    EXPECT_EQ(dib[112], 0x80);
    // The top row has no transparent pixel. In a mask byte the highest bit is the leftmost pixel,
    // hence 0x80 in the row before.
    EXPECT_EQ(dib[116], 0x00);
}

TEST(ResourceCompiler, IconsAreNumberedInScriptOrderWhateverTheirNames) {
    qvrc::Resources res = compile_ok("Z ICON \"t.xpm\"\n7 ICON \"t.xpm\"\nA ICON \"t.xpm\"\n", {{"t.xpm", kTinyXpm}});
    ASSERT_EQ(res.icon_groups.size(), 3u);
    // icon_groups holds positions in res.list, in the order of the script, so the list may be
    // arranged differently without changing which icon comes first.
    EXPECT_EQ(res.list[res.icon_groups[0]].name.name, "Z");
    EXPECT_EQ(res.list[res.icon_groups[1]].name.id, 7);
    EXPECT_EQ(res.list[res.icon_groups[2]].name.name, "A");
    EXPECT_EQ(find(res, qvrc::kRtGroupIcon, "A")->data[6 + 12], 3);  // third image
}

// ---- The program -------------------------------------------------------------------------

int run_qvrc(const std::string& dir, const std::string& args, std::string* err) {
    std::string log = dir + "/stderr.txt";
    int status = std::system((std::string(QV_BINARY_DIR) + "/tools/rc/qvrc " + args + " 2>" + log).c_str());
    std::ifstream in(log);
    std::getline(in, *err);
    // -1 covers a program ended by a signal as well as a shell that could not be started, so
    // neither can pass for an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ResourceCompilerProgram, AFailureStopsTheBuildAndLeavesNoOutput) {
    qvtest::TempDir tmp("qvrc_test");
    ASSERT_FALSE(tmp.path().empty());
    const std::string& dir = tmp.path();
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // program reads it.
    std::ofstream(dir + "/bad.rc") << "STRINGTABLE\nBEGIN\n  1, \"ok\"\n  2, \"café\"\nEND\n";
    // An output of an earlier run: a failure has to remove it too, or a build could go on with old
    // resources.
    std::ofstream(dir + "/out.cpp") << "stale";
    std::string err;
    EXPECT_EQ(run_qvrc(dir, dir + "/bad.rc " + dir + "/out.cpp", &err), 1);
    // The message names the script by the path given on the command line. Only the first line is
    // compared.
    EXPECT_EQ(err, dir + "/bad.rc:4: character 'é' (U+00E9) has no CP932 form");
    EXPECT_FALSE(std::ifstream(dir + "/out.cpp").good());
}

TEST(ResourceCompilerProgram, WritesTheDirectorySource) {
    qvtest::TempDir tmp("qvrc_test");
    ASSERT_FALSE(tmp.path().empty());
    const std::string& dir = tmp.path();
    std::ofstream(dir + "/good.rc") << "STRINGTABLE { 1, \"ok\" }\nD DIALOG 0, 0, 1, 1 { }\n";
    std::string err;
    ASSERT_EQ(run_qvrc(dir, dir + "/good.rc " + dir + "/out.cpp", &err), 0) << err;
    std::ifstream in(dir + "/out.cpp");
    std::stringstream text;
    text << in.rdbuf();
    // Two entries, the string block and the dialog; the script has no icon.
    EXPECT_NE(text.str().find("const ResourceDirectory program_resources = {kEntries, 2, nullptr, 0};"),
              std::string::npos);
    // Type 5 is RT_DIALOG. The dialog has the first data block although the script defines the
    // string table before it, so the output does not follow script order.
    EXPECT_NE(text.str().find("{5, nullptr, 0, \"D\", kData0, "), std::string::npos);
    // A successful run must not leave its temporary file beside the output.
    EXPECT_FALSE(std::ifstream(dir + "/out.cpp.tmp").good());
}

}  // namespace
