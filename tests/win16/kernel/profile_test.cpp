// profile_test.cpp — profile (INI) files: Windows 3.1 reading and writing
// rules, the cache and its flushes, outside changes, and hostile files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "harness/test_hooks.h"
#include "host/host.h"
#include "kernel/profile.h"
#include "support/temp_dir.h"

namespace w16 {
namespace {

const std::string kData = std::string(QV_TEST_DATA) + "/win16/kernel/profile_data";

std::string slurp(const std::string& path) {
    std::string s;
    return w16::host()->files().read_file(path, &s) ? s : std::string("<missing>");
}

// Each test gets an empty directory and an empty cache.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        profile_forget_all();
        ASSERT_TRUE(tmp_.make("qvprofile"));
        dir_ = tmp_.path();
        ini_ = dir_ + "/QUORVEL.INI";
    }
    void TearDown() override {
        fail_nth(Fault::kFile, 0);
        profile_forget_all();
        tmp_.remove();
    }

    // Replaces the file as another program would (new inode: always noticed).
    void put(const std::string& bytes) { ASSERT_TRUE(w16::host()->files().write_atomic(ini_, bytes)); }

    std::string get(const char* section, const char* key, const char* def = "#",
                    const std::string* path = nullptr) {
        char buf[8192];
        int n = profile_get_string_host(section, key, def, buf, sizeof buf, path ? *path : ini_);
        EXPECT_EQ((size_t)n, std::strlen(buf));
        return std::string(buf, (size_t)n);
    }
    bool write(const char* section, const char* key, const char* value) {
        return profile_write_string_host(section, key, value, ini_);
    }

    qvtest::TempDir tmp_;
    std::string dir_, ini_;
};

// ---- Reading ------------------------------------------------------------------

TEST_F(ProfileTest, ReadsFollowWindowsRules) {
    const std::string fixture = kData + "/semantics.ini";
    struct Case {
        const char *section, *key, *def, *want;
    } cases[] = {
        {"Internal", "Version", "#", "0.92b"},
        {"INTERNAL", "version", "#", "0.92b"},            // case-insensitive names
        {"  Internal ", " Version\t", "#", "0.92b"},      // the caller's blanks too
        {"Internal", "spaced key", "#", "padded value"},  // blanks trimmed
        {"Internal", "Quoted", "#", "\"  kept  \""},      // quotes kept as stored
        {"Internal", "Semi", "#", "a;b ; c"},             // a later ';' is text
        {"Internal", "; comment", "#", "#"},              // comment lines hold no key
        {"Internal", "Eq", "#", "a=b"},                   // split at the first '='
        {"Internal", "Empty", "#", ""},                   // key= is empty, not the default
        {"Internal", "NoEquals line", "#", "#"},
        {"Internal", "Dup", "#", "first"},                // first duplicate key wins
        {"Internal", "Tab", "#", "tabbed"},
        {"Internal", "SJIS", "#", "\x83\x5c\x83\x74\x83\x67"},
        {"Internal", "Extra", "#", "#"},                  // second [internal] is hidden
        {"ToolBar", "Display", "#", "1234*5*678**A**B*D*E"},
        {"", "orphan", "#", "#"},                         // lines before any section
        {"\x83\x5d", "key", "#", "trail byte 5D in the name"},
        {"\x83\x41" "b", "k", "#", "1"},                  // 'B' folded, trail byte not
        {"\x83\x61" "B", "k", "#", "#"},                  // 0x41 trail is not 'A'
        {"Last", "tail", "#", "no final newline"},
        {"Empty Section", "x", "dflt", "dflt"},
        {"Missing", "Version", "dflt", "dflt"},
        {"Internal", "Missing", "dflt  \t", "dflt"},     // default's trailing blanks go
        {"Internal", "Missing", nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get(c.section, c.key, c.def, &fixture), c.want) << c.section << "/" << c.key;
    const std::string missing = dir_ + "/NOFILE.INI";
    EXPECT_EQ(get("Internal", "Version", "dflt", &missing), "dflt");
    EXPECT_FALSE(w16::host()->files().stat(missing).exists);  // reading never creates the file
}

TEST_F(ProfileTest, ResultIsCutToTheBufferOnWholeCharacters) {
    put("[A]\r\nv=0.92b\r\nj=\x83\x5c\x83\x74\x83\x67\r\n");
    struct Case {
        const char* key;
        int cb;
        const char* want;
    } cases[] = {
        {"v", 1, ""},   {"v", 3, "0."},  {"v", 5, "0.92"}, {"v", 6, "0.92b"}, {"v", 40, "0.92b"},
        {"j", 2, ""},   {"j", 3, "\x83\x5c"},               // 2 bytes fit: one character
        {"j", 4, "\x83\x5c"},                               // never half a character
        {"j", 6, "\x83\x5c\x83\x74"}, {"j", 7, "\x83\x5c\x83\x74\x83\x67"},
        {"none", 3, "de"},                                  // the default is cut alike
    };
    for (const Case& c : cases) {
        char buf[16];
        std::memset(buf, 0x7f, sizeof buf);
        int n = profile_get_string_host("A", c.key, "default", buf, c.cb, ini_);
        EXPECT_EQ(std::string(buf, (size_t)n), c.want) << c.key << " cb " << c.cb;
        EXPECT_EQ(buf[n], '\0');
        for (int i = c.cb; i < (int)sizeof buf; ++i) ASSERT_EQ(buf[i], 0x7f) << "overrun";
    }
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(profile_get_string_host("A", "v", "", buf, 0, ini_), 0);
    EXPECT_EQ(buf[0], 'x');
}

TEST_F(ProfileTest, IntegersAreSignAndLeadingDigitsModulo65536) {
    put("[n]\nminus1=-1\nplus=+7\nlead=12abc\nalpha=abc\nempty=\nbig=70000\nneg=-70000\n"
        "spaced=   42   \nsign=-\nhex=0x10\nhuge=123456789012\nzero=0\n");
    struct Case {
        const char* key;
        int def;
        unsigned want;
    } cases[] = {
        {"minus1", 5, 0xFFFF}, {"plus", 5, 7},      {"lead", 5, 12},      {"alpha", 5, 0},
        {"empty", 5, 5},       {"big", 5, 4464},    {"neg", 5, 61072},    {"spaced", 5, 42},
        {"sign", 5, 0},        {"hex", 5, 0},       {"huge", 5, 6676},    {"zero", 5, 0},
        {"missing", 5, 5},     {"missing", -1, 0xFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profile_get_int_host("n", c.key, c.def, ini_), c.want) << c.key;
    EXPECT_EQ(profile_get_int_host("nosection", "minus1", 3, ini_), 3u);
}

TEST_F(ProfileTest, NullKeyListsKeysAndNullSectionListsSections) {
    put("[A]\r\nx=1\r\n; y=2\r\nnot a key\r\n Long Name =3\r\nx=dup\r\n[B]\r\n[a]\r\nz=9\r\n");
    struct Case {
        const char* section;
        int cb;
        std::string want;
        int ret;
    } cases[] = {
        {"a", 64, std::string("x\0Long Name\0x\0\0", 15), 14},  // duplicates as they stand
        {"A", 15, std::string("x\0Long Name\0x\0\0", 15), 14},  // exactly fits
        {"A", 14, std::string("x\0Long Name\0\0\0", 14), 12},   // cut: two zeros, cb - 2
        {"A", 8, std::string("x\0Long\0\0", 8), 6},
        {"B", 8, std::string("\0\0", 2), 0},                    // no keys
        {"Nope", 8, std::string("\0\0", 2), 0},
        {nullptr, 64, std::string("A\0B\0a\0\0", 7), 6},        // every header, in order
        {nullptr, 1, std::string("\0", 1), 0},
    };
    for (const Case& c : cases) {
        char buf[80];
        std::memset(buf, 0x7f, sizeof buf);
        int n = profile_get_string_host(c.section, nullptr, "def", buf, c.cb, ini_);
        EXPECT_EQ(n, c.ret) << (c.section ? c.section : "(null)") << " cb " << c.cb;
        EXPECT_EQ(std::string(buf, c.want.size()), c.want) << (c.section ? c.section : "(null)");
        EXPECT_EQ(buf[c.cb], 0x7f) << "overrun";
    }
}

// ---- Writing ------------------------------------------------------------------

struct Op {
    const char *section, *key, *value;
};

TEST_F(ProfileTest, WritesChangeOnlyTheirOwnLines) {
    struct Case {
        const char* name;
        std::optional<std::string> before;  // none: no file
        std::vector<Op> ops;
        std::string after;
    } cases[] = {
        {"replaces its line with the caller's spelling", "[A]\r\n; c\r\nkey = old ; x\r\nother=1\r\n",
         {{"a", "KEY", "new"}}, "[A]\r\n; c\r\nKEY=new\r\nother=1\r\n"},
        {"an unchanged value leaves the line as typed", "[A]\r\nkey =  v \r\n",
         {{"A", "key", "v"}}, "[A]\r\nkey =  v \r\n"},
        {"new key after the last key line", "[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\ny=2\r\n",
         {{"A", "z", "3"}}, "[A]\r\nx=1\r\nz=3\r\n\r\n; about B\r\n[B]\r\ny=2\r\n"},
        {"new key in a section without keys", "[A]\r\n\r\n[B]\r\n", {{"A", "k", "v"}},
         "[A]\r\nk=v\r\n\r\n[B]\r\n"},
        {"new section at the end", "[A]\r\nx=1\r\n", {{"New", "k", "v"}, {"New", "l", "w"}},
         "[A]\r\nx=1\r\n\r\n[New]\r\nk=v\r\nl=w\r\n"},
        {"LF file stays LF", "[A]\nx=1\n", {{"A", "y", "2"}, {"B", "k", "v"}},
         "[A]\nx=1\ny=2\n\n[B]\nk=v\n"},
        {"new file is CRLF", std::nullopt, {{"S", "k", "v"}, {"S", "k2", ""}}, "[S]\r\nk=v\r\nk2=\r\n"},
        {"no final newline: replaced", "[A]\r\nx=1", {{"A", "x", "2"}}, "[A]\r\nx=2"},
        {"no final newline: appended", "[A]\r\nx=1", {{"A", "y", "2"}}, "[A]\r\nx=1\r\ny=2"},
        {"first duplicate key and section are written", "[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\n",
         {{"A", "K", "9"}}, "[A]\r\nK=9\r\nk=2\r\n[a]\r\nk=3\r\n"},
        {"null value deletes the key", "[A]\r\nx=1\r\ny=2\r\n", {{"A", "X", nullptr}},
         "[A]\r\ny=2\r\n"},
        {"deleting the first duplicate uncovers the next", "[A]\r\nk=1\r\nk=2\r\n",
         {{"A", "k", nullptr}, {"A", "k", "new"}}, "[A]\r\nk=new\r\n"},
        {"null key deletes the section to the next header",
         "; top\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", {{"a", nullptr, nullptr}},
         "; top\r\n[B]\r\ny=2\r\n"},
        {"deleting what is not there changes nothing", "[A]\r\nx=1\r\n",
         {{"A", "nokey", nullptr}, {"NoSection", nullptr, nullptr}}, "[A]\r\nx=1\r\n"},
        {"CP932, garbage and NUL bytes kept",
         std::string("[A]\r\nt=\x83\x5c\r\n\x01\xff\x83 junk\r\nn=a\0b\r\n", 26),
         {{"A", "t", "\x83\x5d"}},
         std::string("[A]\r\nt=\x83\x5d\r\n\x01\xff\x83 junk\r\nn=a\0b\r\n", 26)},
        {"a DBCS section name with trail byte 5D round-trips", "[X]\r\n",
         {{"\x83\x5d", "k", "v"}}, "[X]\r\n\r\n[\x83\x5d]\r\nk=v\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile_forget_all();
        w16::host()->files().remove(ini_);
        if (c.before) put(*c.before);
        for (const Op& op : c.ops) EXPECT_TRUE(write(op.section, op.key, op.value));
        ASSERT_TRUE(profile_flush_all());
        EXPECT_EQ(slurp(ini_), c.after);
        // What was written reads back the same after a fresh parse.
        profile_forget_all();
        for (const Op& op : c.ops)
            if (op.key && op.value) {
                EXPECT_EQ(get(op.section, op.key), op.value);
            }
    }
}

TEST_F(ProfileTest, WritesThatCouldNotBeReadBackAreRefused) {
    put("[A]\r\nx=1\r\n");
    const Op refused[] = {
        {"A", "k", "two\nlines"}, {"A", "k", "two\rlines"}, {"A", "k\n", "v"},
        {"A\r\n[B", "k", "v"},    {"A", "k=1", "v"},        {"A]x", "k", "v"},
        {"A", "; note", "v"},     {"A", "  [B]", "v"},      {"\x83", "k", "v"},
        {"\x81 ", "k", "v"},  // trimmed, it ends in a lead byte that would eat the ']'
       
        {nullptr, "k", "v"},      {nullptr, nullptr, "v"},
    };
    for (const Op& op : refused)
        EXPECT_FALSE(write(op.section, op.key, op.value)) << (op.section ? op.section : "(null)")
                                                          << "/" << (op.key ? op.key : "(null)");
    ASSERT_TRUE(profile_flush_all());
    EXPECT_EQ(slurp(ini_), "[A]\r\nx=1\r\n");
    // Brackets and '=' are fine where they cannot confuse a reader.
    EXPECT_TRUE(write("A", "a]b", "[c]=d"));
    ASSERT_TRUE(profile_flush_all());
    profile_forget_all();
    EXPECT_EQ(get("A", "a]b"), "[c]=d");
}

// ---- The cache ----------------------------------------------------------------

TEST_F(ProfileTest, WritesStayInTheCacheUntilFlushed) {
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(write("Application", ("AppFil" + std::to_string(i)).c_str(), "C:\\X.EXE"));
    EXPECT_FALSE(w16::host()->files().stat(ini_).exists);  // nothing written yet
    EXPECT_EQ(get("application", "appfil199"), "C:\\X.EXE");
    EXPECT_TRUE(profile_write_string_host(nullptr, nullptr, nullptr, ini_));  // all-null flushes
    std::string once = slurp(ini_);
    EXPECT_EQ(once.substr(0, 31), "[Application]\r\nAppFil0=C:\\X.EXE");
    // A clean cache writes nothing: make every write fail and flush again.
    fail_nth(Fault::kFile, 1);
    EXPECT_TRUE(profile_flush_all());
    EXPECT_TRUE(write("Application", "AppFil0", "C:\\X.EXE"));  // same value: still clean
    EXPECT_TRUE(profile_flush_file(ini_));
}

TEST_F(ProfileTest, FailedFlushKeepsTheOldFileAndTheWrites) {
    put("[A]\r\nx=old\r\n");
    ASSERT_TRUE(write("A", "x", "new"));
    fail_nth(Fault::kFile, 1);
    EXPECT_FALSE(profile_write_string_host(nullptr, nullptr, nullptr, ini_));
    EXPECT_EQ(slurp(ini_), "[A]\r\nx=old\r\n");
    EXPECT_EQ(get("A", "x"), "new");
    EXPECT_TRUE(profile_flush_all());  // tried again, and now it works
    EXPECT_EQ(slurp(ini_), "[A]\r\nx=new\r\n");
    std::vector<std::string> names;
    ASSERT_TRUE(w16::host()->files().list_dir(dir_, &names));
    EXPECT_EQ(names, std::vector<std::string>{"QUORVEL.INI"});  // no temporary left
}

// profile_flush_all is what the message loop calls when it goes idle; an
// outside change lands while the program waits there.
TEST_F(ProfileTest, OutsideChangeIsReadAfterIdle) {
    put("[A]\r\nx=1\r\n");
    EXPECT_EQ(get("A", "x"), "1");
    put("[A]\r\nx=22\r\n");
    ASSERT_TRUE(profile_flush_all());
    EXPECT_EQ(get("A", "x"), "22");
    w16::host()->files().remove(ini_);
    ASSERT_TRUE(profile_flush_all());
    EXPECT_EQ(get("A", "x"), "#");
}

TEST_F(ProfileTest, OutsideChangeNeverLosesOurUnsavedWrites) {
    put("[A]\r\nx=1\r\ny=1\r\n");
    ASSERT_TRUE(write("A", "x", "ours"));
    ASSERT_TRUE(write("A", "new", "1"));
    ASSERT_TRUE(write("A", "y", nullptr));
    ASSERT_TRUE(write("A", "y", "again"));  // after its removal: goes to the end
    ASSERT_TRUE(write("A", "x", "ours2"));  // later write of the same key wins
    // Someone else edits the file before our flush: another key, and x itself.
    put("; edited\r\n[A]\r\nx=theirs\r\ny=1\r\n[B]\r\nb=outside\r\n");
    ASSERT_TRUE(profile_flush_all());
    EXPECT_EQ(slurp(ini_), "; edited\r\n[A]\r\nx=ours2\r\nnew=1\r\ny=again\r\n[B]\r\nb=outside\r\n");
    // A save that failed stays pending across idle; an outside change then is
    // read in under it.
    ASSERT_TRUE(write("A", "x", "3"));
    fail_nth(Fault::kFile, 1);
    EXPECT_FALSE(profile_flush_all());
    put("[A]\r\nx=1\r\n[C]\r\nc=1\r\n");
    EXPECT_EQ(get("C", "c"), "1");
    EXPECT_EQ(get("A", "x"), "3");
    ASSERT_TRUE(profile_flush_file(ini_));
    EXPECT_EQ(slurp(ini_), "[A]\r\nx=3\r\n[C]\r\nc=1\r\n");
    // Outside text that already holds our writes leaves nothing to save.
    ASSERT_TRUE(write("A", "x", "4"));
    put("[A]\r\nx=4\r\n");
    fail_nth(Fault::kFile, 1);
    EXPECT_TRUE(profile_flush_all());
}

TEST_F(ProfileTest, LeftoverTemporariesAreRemovedOnFirstLoad) {
    const char* ours[] = {".QUORVEL.INI.qvtmp.a1B2c3", ".QUORVEL.INI.qvtmp.zzzzzz"};
    const char* kept[] = {".OTHER.INI.qvtmp.a1B2c3", "QUORVEL.INI.qvtmp.a1B2c3", ".QUORVEL.INI.qvtmp."};
    for (const char* n : ours) ASSERT_TRUE(w16::host()->files().write_atomic(dir_ + "/" + n, "partial"));
    for (const char* n : kept) ASSERT_TRUE(w16::host()->files().write_atomic(dir_ + "/" + n, "keep"));
    EXPECT_EQ(get("A", "x"), "#");
    for (const char* n : ours) EXPECT_FALSE(w16::host()->files().stat(dir_ + "/" + n).exists) << n;
    for (const char* n : kept) EXPECT_TRUE(w16::host()->files().stat(dir_ + "/" + n).exists) << n;
}

TEST_F(ProfileTest, FileThatCannotBeLoadedIsNeverReplaced) {
    // A directory where the file should be.
    ASSERT_TRUE(w16::host()->files().make_dirs(ini_));
    EXPECT_EQ(get("A", "x", "dflt"), "dflt");
    EXPECT_FALSE(write("A", "x", "1"));
    EXPECT_TRUE(profile_flush_all());
    EXPECT_TRUE(w16::host()->files().stat(ini_).is_dir);
    ASSERT_EQ(::rmdir(ini_.c_str()), 0);
    // A file beyond any INI's size (sparse: costs no disk).
    profile_forget_all();
    put("[A]\r\nx=1\r\n");
    ASSERT_EQ(::truncate(ini_.c_str(), (off_t)kProfileMaxBytes + 1), 0);
    EXPECT_EQ(get("A", "x", "dflt"), "dflt");
    EXPECT_FALSE(write("A", "x", "2"));
    EXPECT_TRUE(profile_flush_all());
    EXPECT_EQ(w16::host()->files().stat(ini_).size, kProfileMaxBytes + 1);
}

TEST_F(ProfileTest, PerUserCopyStartsFromTheOriginal) {
    const std::string original = ini_;
    const std::string copy = dir_ + "/copy.ini";
    put("; shipped\r\n[A]\r\nx=1\r\nunknown=kept\r\n");
    EXPECT_EQ(get("A", "x"), "1");
    ASSERT_TRUE(profile_write_string_host("A", "x", "2", copy, original));
    EXPECT_EQ(get("A", "x"), "2");  // reads of the original see the pending write
    ASSERT_TRUE(profile_flush_file(original));
    EXPECT_EQ(slurp(copy), "; shipped\r\n[A]\r\nx=2\r\nunknown=kept\r\n");
    EXPECT_EQ(slurp(original), "; shipped\r\n[A]\r\nx=1\r\nunknown=kept\r\n");
    w16::host()->files().remove(copy);
}

// The cache on files in memory behaves as on disk and never touches the
// disk: reads, a flush, another writer's replacement, a leftover temporary.
TEST_F(ProfileTest, FilesInMemoryAreCachedAsOnDisk) {
    ProfileMemoryFiles mem;
    ASSERT_TRUE(mem.write_atomic(ini_, "[A]\r\nx=1\r\n"));
    ASSERT_TRUE(mem.write_atomic(dir_ + "/.QUORVEL.INI.qvtmp.a1B2c3", "partial"));
    profile_use_files(&mem);
    EXPECT_EQ(get("A", "x"), "1");
    EXPECT_EQ(mem.find(dir_ + "/.QUORVEL.INI.qvtmp.a1B2c3"), nullptr);
    ASSERT_TRUE(write("A", "y", "2"));
    ASSERT_TRUE(profile_flush_all());
    ASSERT_NE(mem.find(ini_), nullptr);
    EXPECT_EQ(*mem.find(ini_), "[A]\r\nx=1\r\ny=2\r\n");
    // Same size, new text: noticed as a replaced file, and our write kept.
    ASSERT_TRUE(write("A", "z", "3"));
    ASSERT_TRUE(mem.write_atomic(ini_, "[A]\r\nx=9\r\ny=2\r\n"));
    ASSERT_TRUE(profile_flush_all());
    EXPECT_EQ(*mem.find(ini_), "[A]\r\nx=9\r\ny=2\r\nz=3\r\n");
    EXPECT_FALSE(w16::host()->files().stat(ini_).exists);
    // Back on the host's files nothing of the memory's is cached.
    profile_use_files(nullptr);
    EXPECT_EQ(get("A", "x"), "#");
}

// ---- Hostile files ------------------------------------------------------------

TEST_F(ProfileTest, HugeLinesManySectionsAndGarbageLoadAndKeepTheirBytes) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string longline = "[L]\r\nbig=" + std::string(3 << 20, 'v') + "\r\nafter=1\r\n";
    std::string many;
    for (int i = 0; i < 20000; ++i)
        many += "[S" + std::to_string(i % 15000) + "]\nk=" + std::to_string(i) + "\nk=dup\n";
    std::string garbage;
    uint32_t seed = 12345;
    const char alphabet[] = "[]=;\r\n \t\x83\x5d\x00" "abcAB";
    for (int i = 0; i < (1 << 20); ++i) {
        seed = seed * 1103515245 + 12345;
        garbage += (seed >> 24) & 1 ? (char)(seed >> 16) : alphabet[(seed >> 16) % (sizeof alphabet - 1)];
    }
    const Case cases[] = {{"megabyte line", longline}, {"thousands of sections", many},
                          {"binary garbage", garbage}, {"one unterminated line", "[x"},
                          {"NULs and lone lead bytes", slurp(kData + "/malformed.ini")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile_forget_all();
        put(c.bytes);
        char buf[32];
        EXPECT_EQ(profile_get_string_host("L", "big", "", buf, sizeof buf, ini_),
                  c.bytes == longline ? 31 : 0);
        ASSERT_TRUE(write("Quorvel Test", "Key", "value"));
        ASSERT_TRUE(profile_flush_all());
        std::string now = slurp(ini_);
        EXPECT_EQ(now.compare(0, c.bytes.size(), c.bytes), 0) << "original bytes changed";
        profile_forget_all();
        EXPECT_EQ(get("quorvel test", "key"), "value");
    }
    profile_forget_all();
    put(many);
    EXPECT_EQ(get("S14999", "k"), "14999");  // first section, first key
    EXPECT_EQ(get("S0", "k"), "0");
}

}  // namespace
}  // namespace w16
