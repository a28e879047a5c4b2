// history_test.cpp — the run history: newest first, the newest slot alone is
// compared (in any case of letters), resizing keeps or drops the oldest,
// [History] read and written whole, and a block that cannot be had.
#include <cstring>
#include <string>
#include <vector>

#include "bar_fixture.h"
#include "kernel/dosview.h"
#include "harness/test_hooks.h"
#include "launch/history.h"

namespace {

// The entry starts as zeros and each copy stops one byte short of its field, so an overlong text
// is cut but still ends in 0.
HistoryEntry entry(const char* command, const char* dir = "", int show = 1) {
    HistoryEntry e{};
    std::strncpy(e.szCommand, command, sizeof e.szCommand - 1);
    std::strncpy(e.szDirectory, dir, sizeof e.szDirectory - 1);
    e.nShow = (int16_t)show;
    return e;
}

BOOL add(const char* command, const char* dir = "", int show = 1) {
    HistoryEntry e = entry(command, dir, show);
    return AddToHistory(&e);
}

// The commands of slots 1 .. Histories.
std::vector<std::string> commands() {
    std::vector<std::string> out;
    // Slots count from 1. Blank slots are listed as empty strings, and without a block the list is
    // empty.
    for (int i = 1; RunHistory && i <= Histories; i++) out.push_back(RunHistory[i].szCommand);
    return out;
}

class History : public BarFixture {
protected:
    // The history is global, so it is freed here lest the next test begin with these slots.
    void TearDown() override {
        FreeHistory();
        BarFixture::TearDown();
    }
    // LoadHistory and SaveHistory take a DOS path, while the fixture knows the host path. EXPECT
    // is used because ASSERT cannot return from a function with a result.
    std::string dos_ini() {
        std::string dos;
        EXPECT_TRUE(w16::host_to_dos(ini_path(), &dos)) << ini_path();
        return dos;
    }
    // Freeing first gives blank slots. Histories is set only after ResizeHistory succeeds, so it
    // still holds the old count during the call; the resizing test keeps the same order.
    void slots(int n) {
        FreeHistory();
        ASSERT_TRUE(ResizeHistory(n));
        Histories = (int16_t)n;
    }
};

using Names = std::vector<std::string>;

TEST_F(History, NewestFirstAndOnlyTheNewestSlotIsCompared) {
    struct Case {
        int slots;
        std::vector<const char*> run;
        Names want;
    };
    // In the second case "a.exe" meets "b.exe" in slot 1 and is added, although "A.EXE" is in slot
    // 2. In the third the newest slot matches, so nothing is added and its spelling stays.
    const Case cases[] = {
        {1, {"a.exe", "b.exe"}, {"b.exe"}},
        {3, {"A.EXE", "b.exe", "a.exe"}, {"a.exe", "b.exe", "A.EXE"}},
        {3, {"edit x.txt", "EDIT X.TXT"}, {"edit x.txt", "", ""}},
        {2, {"a", "b", "c", "d"}, {"d", "c"}},
    };
    for (const Case& c : cases) {
        slots(c.slots);
        for (const char* cmd : c.run) EXPECT_TRUE(add(cmd, "C:\\", 2));
        EXPECT_EQ(c.want, commands()) << c.slots << " slots, first " << c.run[0];
    }
    // The same command again keeps the older slot as it was.
    slots(2);
    HistoryEntry first = entry("Notepad", "C:\\WINDOWS", 3);
    AddToHistory(&first);
    // Another directory and show value do not make it a new entry: the command alone decides.
    add("NOTEPAD", "D:\\", 2);
    EXPECT_STREQ("Notepad", RunHistory[1].szCommand);
    EXPECT_STREQ("C:\\WINDOWS", RunHistory[1].szDirectory);
    EXPECT_EQ(3, RunHistory[1].nShow);
}

TEST_F(History, ResizingKeepsTheNewestAndDropsTheOldest) {
    slots(3);
    // Added oldest first, so "a" ends in slot 1. Growing adds blank slots at the end, and
    // shrinking to 2 cuts "c" from there.
    for (const char* cmd : {"c", "b", "a"}) add(cmd);
    ASSERT_TRUE(ResizeHistory(5));
    Histories = 5;
    EXPECT_EQ((Names{"a", "b", "c", "", ""}), commands());
    ASSERT_TRUE(ResizeHistory(2));
    Histories = 2;
    EXPECT_EQ((Names{"a", "b"}), commands());
}

TEST_F(History, TheIniSectionIsReadAndWrittenWhole) {
    // HisExe2 is left out on purpose: slot 2 stays blank and slot 3 does not move up.
    write_ini("[History]\r\nHistories=3\r\nHisExe1=calc.exe\r\nHisDir1=C:\\WINDOWS\r\n"
              "HisStyle1=2\r\nHisExe3=notepad.exe readme.txt\r\n");
    std::string ini = dos_ini();
    ASSERT_TRUE(LoadHistory(ini.c_str()));
    ASSERT_EQ(3, Histories);
    EXPECT_EQ((Names{"calc.exe", "", "notepad.exe readme.txt"}), commands());
    EXPECT_STREQ("C:\\WINDOWS", RunHistory[1].szDirectory);
    EXPECT_EQ(2, RunHistory[1].nShow);
    EXPECT_EQ(1, RunHistory[3].nShow) << "a missing style is normal";
    add("write.exe", "", 3);
    SaveHistory(ini.c_str());
    // Writes the cached profile out, since read_ini looks at the file itself.
    w16::profile_flush_all();
    std::string text = read_ini();
    // The line end added in the search makes "HisExe3=" match only an empty value, so the old
    // notepad entry must have been overwritten.
    for (const char* line : {"Histories=3", "HisExe1=write.exe", "HisStyle1=3", "HisExe2=calc.exe",
                             "HisDir2=C:\\WINDOWS", "HisStyle2=2", "HisExe3=", "HisDir3=",
                             "HisStyle3=1"})
        EXPECT_NE(text.find(std::string(line) + "\r\n"), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("notepad"), std::string::npos) << "the oldest slot gave way";
}

TEST_F(History, OddCountsAndMissingMemory) {
    struct Case {
        const char* ini;
        int want_slots;
    };
    const Case cases[] = {
        {"", 1},                              // no [History] at all: one empty slot
        {"[History]\r\nHistories=0\r\n", 1},  // never fewer than one slot
        {"[History]\r\nHistories=-7\r\n", 1},
        {"[History]\r\nHistories=30000\r\n", 403},  // the block stays below 64 KB
    };
    for (const Case& c : cases) {
        // Otherwise the count cached from the case before could be read again.
        w16::profile_forget_all();
        write_ini(c.ini);
        std::string ini = dos_ini();
        ASSERT_TRUE(LoadHistory(ini.c_str())) << c.ini;
        EXPECT_EQ(c.want_slots, Histories) << c.ini;
        EXPECT_TRUE(add("x"));
        EXPECT_STREQ("x", RunHistory[1].szCommand);
    }
    // Without memory there is no history, and running a command still works.
    w16::fail_nth(w16::Fault::kGlobal, 1);
    std::string ini = dos_ini();
    // The last case left 403 slots, so the null block and the zero count come from the failed load
    // itself.
    EXPECT_FALSE(LoadHistory(ini.c_str()));
    EXPECT_EQ(nullptr, RunHistory);
    EXPECT_EQ(0, Histories);
    EXPECT_TRUE(add("y"));
    // Nothing is compared here; the call only has to return with no block to read from.
    SaveHistory(ini.c_str());
}

}  // namespace
