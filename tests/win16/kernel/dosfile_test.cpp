// dosfile_test.cpp — DOS file handles and C-runtime streams on the DOS view.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dos_fixture.h"
#include "win16/kernel.h"

namespace {

// Puts three files on drive D: with names in mixed case. The tests mostly ask for them in another
// case, so each such open also checks that lookup ignores case.
class DosFile : public DosFixture {
protected:
    void SetUp() override {
        // Has to come first: it makes the temporary folder that make_file writes into.
        DosFixture::SetUp();
        make_file("d/Data.bin", "0123456789");
        make_file("d/Folder/inside.txt", "in");
        make_file("d/NOEXT", "x");
    }
};

TEST_F(DosFile, HandlesReadWriteAndSeek) {
    HFILE hf = _lcreat("D:\\NEW.BIN", 0);
    ASSERT_NE(hf, HFILE_ERROR);
    EXPECT_GE(hf, 5);  // after DOS's standard devices
    ASSERT_EQ(_lwrite(hf, "abcdefgh", 8), 8u);
    // The last argument picks the origin: 0 is the start, 1 the current position, 2 the end. The
    // result is the new position from the start.
    EXPECT_EQ(_llseek(hf, 2, 0), 2);
    char buf[16] = {};
    EXPECT_EQ(_lread(hf, buf, 3), 3u);
    EXPECT_STREQ(buf, "cde");
    // The read of 3 bytes from offset 2 left the position at 5, so one back is 4.
    EXPECT_EQ(_llseek(hf, -1, 1), 4);
    EXPECT_EQ(_llseek(hf, 0, 2), 8);
    // A target before the start of the file is refused, and so is an origin of 3 on the next line.
    EXPECT_EQ(_llseek(hf, -9, 0), HFILE_ERROR);
    EXPECT_EQ(_llseek(hf, 0, 3), HFILE_ERROR);
    EXPECT_EQ(_llseek(hf, 3, 0), 3);
    EXPECT_EQ(_lwrite(hf, "", 0), 0u);  // as in DOS: cuts the file here
    EXPECT_EQ(_lclose(hf), 0);
    EXPECT_EQ(read("d/NEW.BIN"), "abc");
    EXPECT_EQ(_lclose(hf), HFILE_ERROR);  // already closed

    hf = _lopen("d:\\data.BIN", READ);
    ASSERT_NE(hf, HFILE_ERROR);
    EXPECT_EQ(_lread(hf, buf, sizeof buf), 10u);
    EXPECT_EQ(_lread(hf, buf, sizeof buf), 0u);
    // Reads and writes return an unsigned count, so the error value is cast before it is compared.
    EXPECT_EQ(_lwrite(hf, "x", 1), (UINT)HFILE_ERROR);  // opened for reading only
    _lclose(hf);

    hf = _lopen("D:\\DATA.BIN", WRITE);
    ASSERT_NE(hf, HFILE_ERROR);
    EXPECT_EQ(_lread(hf, buf, 1), (UINT)HFILE_ERROR);  // opened for writing only
    EXPECT_EQ(_lwrite(hf, "AB", 2), 2u);
    _lclose(hf);
    EXPECT_EQ(read("d/Data.bin"), "AB23456789");  // _lopen neither creates nor cuts
}

TEST_F(DosFile, OpenFailsAsDosDoes) {
    struct Case {
        const char* dos;
        int mode;
    };
    // Each row fails for its own reason: no such file, a folder, a missing parent folder, an
    // access mode past READ_WRITE, a drive that the fixture leaves unset, an empty name.
    const Case cases[] = {
        {"D:\\MISSING.TXT", READ},  {"D:\\MISSING.TXT", WRITE},  {"D:\\FOLDER", READ},
        {"D:\\FOLDER", READ_WRITE}, {"D:\\NOPE\\X.TXT", READ},   {"D:\\DATA.BIN", 3},
        {"Q:\\DATA.BIN", READ},     {"", READ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dos);
        EXPECT_EQ(_lopen(c.dos, c.mode), HFILE_ERROR);
    }
    EXPECT_EQ(_lopen(nullptr, READ), HFILE_ERROR);
    EXPECT_EQ(_lcreat("D:\\FOLDER", 0), HFILE_ERROR);
    EXPECT_EQ(_lcreat("D:\\NOPE\\X.TXT", 0), HFILE_ERROR);
    // The refused _lcreat must not have replaced the folder with a file.
    EXPECT_TRUE(std::filesystem::is_directory(host("d/Folder")));
    char buf[4];
    // Every open in this test fails, so none of these is a live handle: 0 and 4 lie below the
    // first one handed out, and 5 would be valid only after a successful open.
    for (HFILE bad : {HFILE_ERROR, 0, 4, 5, 1000}) {
        EXPECT_EQ(_lread(bad, buf, 1), (UINT)HFILE_ERROR);
        EXPECT_EQ(_lwrite(bad, buf, 1), (UINT)HFILE_ERROR);
        EXPECT_EQ(_llseek(bad, 0, 0), HFILE_ERROR);
        EXPECT_EQ(_lclose(bad), HFILE_ERROR);
    }
}

TEST_F(DosFile, TheHandleTableIsFiniteAndReused) {
    std::vector<HFILE> open;
    // The bound only ends the loop should the table never fill up; the check on the size below
    // then fails.
    for (int i = 0; i < 1000; ++i) {
        HFILE hf = _lopen("D:\\DATA.BIN", READ);
        if (hf == HFILE_ERROR) break;
        open.push_back(hf);
    }
    ASSERT_FALSE(open.empty());
    ASSERT_LT(open.size(), 1000u);
    // The file exists and opened a moment ago, so the full table is what makes this fail.
    EXPECT_EQ(crt_fopen("D:\\DATA.BIN", "rb"), nullptr);  // streams need a handle too
    for (HFILE hf : open) EXPECT_EQ(_lclose(hf), 0);
    // Succeeds only if closing gave the entries back.
    HFILE again = _lopen("D:\\DATA.BIN", READ);
    EXPECT_NE(again, HFILE_ERROR);
    _lclose(again);
}

TEST_F(DosFile, WriteFailuresAreReported) {
    HFILE hf = _lopen("D:\\DATA.BIN", READ_WRITE);
    ASSERT_NE(hf, HFILE_ERROR);
    // Set after the open, so that the write is the operation that meets the fault.
    w16::fail_nth(w16::Fault::kFile, 1);
    EXPECT_EQ(_lwrite(hf, "zz", 2), (UINT)HFILE_ERROR);
    _lclose(hf);
    EXPECT_EQ(read("d/Data.bin"), "0123456789");
    // A create that fails must leave the old contents alone, not an emptied file.
    w16::fail_nth(w16::Fault::kFile, 1);
    EXPECT_EQ(_lcreat("D:\\DATA.BIN", 0), HFILE_ERROR);
    EXPECT_EQ(read("d/Data.bin"), "0123456789");
}

TEST_F(DosFile, StreamsFollowTheirMode) {
    struct Case {
        const char* mode;
        const char* before;  // nullptr: no file
        const char* write;   // nullptr: read instead
        const char* after;   // the file afterwards, or what was read
    };
    // The literal is split after \x1A because the c would otherwise be read as another hex digit.
    // In text mode a lone CR is kept, and a written LF becomes CR LF.
    const Case cases[] = {
        {"rb", "a\r\nb\x1A" "c", nullptr, "a\r\nb\x1A" "c"},
        {"r", "a\r\nb\r\x1A" "c", nullptr, "a\nb\r"},  // CR LF is LF; Ctrl-Z ends the text
        {"rt", "x\r\n", nullptr, "x\n"},
        {"w", "old", "x\ny", "x\r\ny"},
        {"wb", nullptr, "x\ny", "x\ny"},
        {"ab", "old", "new", "oldnew"},
        {"a", nullptr, "n\n", "n\r\n"},
        {"r+b", "0123", "ab", "ab23"},
        {"a+b", "0123", "ab", "0123ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Clears what the last case left, so a null before really means that no file exists.
        std::filesystem::remove(host("d/S.TXT"));
        if (c.before) make_file("d/S.TXT", c.before);
        CRTFILE* f = crt_fopen("D:\\S.TXT", c.mode);
        ASSERT_NE(f, nullptr);
        if (c.write) {
            size_t n = std::strlen(c.write);
            // The count is of the items passed in, not of the bytes stored: "n\n" gives 2 although
            // 3 bytes reach the file.
            EXPECT_EQ(crt_fwrite(c.write, 1, n, f), n);
            char probe;
            if (!std::strchr(c.mode, '+')) {
                EXPECT_EQ(crt_fread(&probe, 1, 1, f), 0u);  // write only
            }
            EXPECT_EQ(crt_fclose(f), 0);
            EXPECT_EQ(read("d/S.TXT"), c.after);
        } else {
            char buf[32] = {};
            size_t n = crt_fread(buf, 1, sizeof buf, f);
            EXPECT_EQ(std::string(buf, n), c.after);
            EXPECT_EQ(crt_fclose(f), 0);
        }
    }
}

TEST_F(DosFile, StreamReadsCountWholeItems) {
    CRTFILE* f = crt_fopen("D:\\DATA.BIN", "rb");
    ASSERT_NE(f, nullptr);
    char buf[16];
    EXPECT_EQ(crt_fread(buf, 4, 3, f), 2u);  // 10 bytes: two items of 4
    // The first call also used up the 2 bytes that didn't fill an item, so nothing is left to
    // read.
    EXPECT_EQ(crt_fread(buf, 1, 1, f), 0u);
    // The product would wrap round to a huge size, far beyond the 16 bytes of buf.
    EXPECT_EQ(crt_fread(buf, (size_t)-1, 2, f), 0u);  // size * count overflows
    EXPECT_EQ(crt_fclose(f), 0);
    // A stream already closed gets -1, the same answer as null; the C library's own fclose would
    // make this undefined.
    EXPECT_EQ(crt_fclose(f), -1);
    EXPECT_EQ(crt_fclose(nullptr), -1);
}

TEST_F(DosFile, StreamsRefuseBadModesAndMissingFiles) {
    // A valid mode is one of r, w or a, then at most one + and at most one of b or t. The file
    // exists, so only the mode can be at fault.
    for (const char* mode : {"", "x", "rw", "rbb", "r++", "rbt", "wz"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(crt_fopen("D:\\DATA.BIN", mode), nullptr);
    }
    EXPECT_EQ(crt_fopen("D:\\DATA.BIN", nullptr), nullptr);
    EXPECT_EQ(crt_fopen("D:\\MISSING", "rb"), nullptr);
    EXPECT_EQ(crt_fopen("D:\\MISSING", "r+"), nullptr);
    EXPECT_EQ(crt_fopen("D:\\FOLDER", "rb"), nullptr);
    EXPECT_EQ(crt_fopen("D:\\NOPE\\X", "w"), nullptr);
    // The failed "r+" must not have created the file.
    EXPECT_FALSE(exists_host(host("d/MISSING")));
    // An existing file without extension opens: the executable test relies on it.
    CRTFILE* f = crt_fopen("D:\\noext", "rb");
    ASSERT_NE(f, nullptr);
    crt_fclose(f);
}

TEST_F(DosFile, OpeningAFileWritesOutItsCachedProfile) {
    // No flush is asked for between this write and the open, so crt_fopen itself has to bring the
    // file up to date.
    ASSERT_TRUE(WritePrivateProfileString("Internal", "ButtonSize", "32", "D:\\BAR.INI"));
    CRTFILE* f = crt_fopen("D:\\BAR.INI", "rb");
    ASSERT_NE(f, nullptr);
    char buf[128] = {};
    size_t n = crt_fread(buf, 1, sizeof buf - 1, f);
    crt_fclose(f);
    // Only the key's line is searched for, since the file holds its section header too.
    EXPECT_NE(std::string(buf, n).find("ButtonSize=32"), std::string::npos);
}

}  // namespace
