// launchlist_test.cpp — the launcher list: entry kinds, insertion and removal
// at every place, the ready-made entries, the 138-record limit, resizes that
// fail, the removal of automatic page breaks and the normalisation of pages.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/barres.h"
#include "base/objects.h"
#include "base/paths.h"
#include "base/texts.h"
#include "harness/harness.h"
#include "harness/harness_dialogs.h"
#include "kernel/cp932.h"
#include "harness/test_hooks.h"
#include "launcher/launchlist.h"

using w16::Harness;

namespace {

const HICON kSeparatorIcon = 0x5E04;  // stand-ins for the built-in icons
const HICON kPageIcon = 0x5E05;
const char kModulePath[] = "C:\\QUORVEL\\QUORVEL.EXE";

void Copy(char* to, const std::string& from, size_t cb) {
    std::strncpy(to, from.c_str(), cb - 1);
    to[cb - 1] = '\0';
}

// An entry of the kind named by one letter: H the page-1 header, A an
// application, S a separator, P a page entry, + an automatic page entry. Its
// title is its index in the description, so the survivors can be told apart.
LaunchEntry Entry(char kind, int index) {
    LaunchEntry e{};
    const char* file = nullptr;
    switch (kind) {
    case 'H': file = szPageMarker; break;
    case 'S': file = szSeparatorMarker; break;
    case 'P': file = szPageMarker; break;
    case '+': file = szAutoPageMarker; break;
    }
    std::string app = "C:\\APPS\\PROG" + std::to_string(index) + ".EXE";
    Copy(e.AppFil, file ? file : app.c_str(), sizeof e.AppFil);
    Copy(e.Title, kind == 'H' ? AppText(IDS_PAGE1_TITLE) : std::to_string(index), sizeof e.Title);
    e.Style = (int16_t)(kind == 'A' ? 1 : 5);
    e.IcnCol = 3;
    return e;
}

// Replaces the list by the described one ("H A S P A"), made without the
// operations under test.
void Build(const std::string& description) {
    FreeLaunchList();
    std::string kinds;
    for (char c : description)
        if (c != ' ') kinds += c;
    ASSERT_TRUE(ResizeLaunchList((int)kinds.size() - 1));
    for (size_t i = 0; i < kinds.size(); i++) LaunchList[i] = Entry(kinds[i], (int)i);
    Applications = (int16_t)(kinds.size() - 1);
}

// The list as "H A1 S2 P3 A4": the kind and the title (nothing for entry 0
// and for a ready-made entry, whose title is its marker).
std::string Render() {
    std::string out;
    for (int i = 0; LaunchList && i <= Applications; i++) {
        const LaunchEntry& e = LaunchList[i];
        char kind = IsSeparatorEntry(&e) ? 'S' : IsPageEntry(&e) ? 'P' : IsAutoPageEntry(&e) ? '+' : 'A';
        if (i == 0) kind = 'H';
        std::string title = e.Title;
        if (i == 0 || title == e.AppFil) title.clear();
        if (i) out += ' ';
        out += kind;
        out += title;
    }
    return out;
}

// The block holds exactly the entries, as every operation leaves it.
::testing::AssertionResult BlockFitsTheList() {
    DWORD want = (DWORD)(Applications + 1) * sizeof(LaunchEntry);
    if (GlobalSize(hLaunchList) == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << GlobalSize(hLaunchList) << " bytes for " << Applications + 1 << " records";
}

// Every byte of the list with its handle, pointer and count, to show that a
// refused operation changed nothing.
struct Snapshot {
    std::vector<char> bytes;
    LaunchEntry* list;
    HGLOBAL handle;
    int16_t count;
    DWORD size;
    bool operator==(const Snapshot&) const = default;
};
Snapshot Take() {
    Snapshot s{{}, LaunchList, hLaunchList, Applications, GlobalSize(hLaunchList)};
    const char* p = (const char*)LaunchList;
    if (p) s.bytes.assign(p, p + (Applications + 1) * sizeof(LaunchEntry));
    return s;
}

// An application entry with every field set, to see that it is copied whole.
LaunchEntry FullEntry() {
    LaunchEntry e{};
    Copy(e.Title, "New", sizeof e.Title);
    e.rc = RECT{1, 2, 3, 4};
    Copy(e.AppFil, "C:\\WINDOWS\\NOTEPAD.EXE", sizeof e.AppFil);
    Copy(e.AppPtr, "README.TXT", sizeof e.AppPtr);
    Copy(e.AppDir, "C:\\DOCS", sizeof e.AppDir);
    Copy(e.DropExt, "TXT INI", sizeof e.DropExt);
    e.PtrChk = 1;
    e.DropFil = 1;
    e.OnlyOne = 1;
    e.Style = 3;
    Copy(e.IcnFil, "C:\\WINDOWS\\PROGMAN.EXE", sizeof e.IcnFil);
    e.IcnIdx = 7;
    e.IcnCol = 2;
    e.wHoldButton = 2;
    e.wState = 9;
    e.hicon = 0x4321;
    return e;
}

class LaunchListTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(saved_path_, szModulePath, sizeof saved_path_);
        saved_separator_ = hiconSeparator;
        saved_page_ = hiconPage;
        Copy(szModulePath, kModulePath, sizeof szModulePath);
        hiconSeparator = kSeparatorIcon;
        hiconPage = kPageIcon;
        FreeLaunchList();
    }
    void TearDown() override {
        w16::fail_nth(w16::Fault::kGlobal, 0);
        FreeLaunchList();
        std::memcpy(szModulePath, saved_path_, sizeof saved_path_);
        hiconSeparator = saved_separator_;
        hiconPage = saved_page_;
    }
    char saved_path_[80];
    HICON saved_separator_ = 0, saved_page_ = 0;
};

TEST_F(LaunchListTest, TheKindIsTheExactMarkerInAppFil) {
    struct Case {
        const char* file;
        int kind;  // 0 application, 1 separator, 2 page, 3 automatic page
    };
    const Case cases[] = {
        {"----------------", 1},         {"****************", 2},
        {"++++++++++++++++", 3},         {"", 0},
        {"C:\\WINDOWS\\CALC.EXE", 0},    {"---------------", 0},   // fifteen
        {"-----------------", 0},        {"****************.EXE", 0},
        {" ****************", 0},        {"+++++++++++++++-", 0},
    };
    for (const Case& c : cases) {
        LaunchEntry e{};
        Copy(e.AppFil, c.file, sizeof e.AppFil);
        EXPECT_EQ(c.kind == 1, (bool)IsSeparatorEntry(&e)) << '"' << c.file << '"';
        EXPECT_EQ(c.kind == 2, (bool)IsPageEntry(&e)) << '"' << c.file << '"';
        EXPECT_EQ(c.kind == 3, (bool)IsAutoPageEntry(&e)) << '"' << c.file << '"';
        EXPECT_EQ(c.kind == 0, (bool)IsApplicationEntry(&e)) << '"' << c.file << '"';
    }
}

TEST_F(LaunchListTest, ResizingKeepsRecordsZeroesNewOnesAndFreeingEndsTheList) {
    const int handles = w16::live_count(w16::Live::kGlobalHandles);
    ASSERT_TRUE(ResizeLaunchList(0)) << "allocated when there is none";
    ASSERT_NE(nullptr, LaunchList);
    EXPECT_EQ(sizeof(LaunchEntry), GlobalSize(hLaunchList));
    EXPECT_EQ(GMEM_LOCKCOUNT & GlobalFlags(hLaunchList), 1u) << "kept locked while it exists";
    const LaunchEntry full = FullEntry();
    LaunchList[0] = full;
    ASSERT_TRUE(ResizeLaunchList(3));
    EXPECT_EQ(0, std::memcmp(&LaunchList[0], &full, sizeof full));
    const LaunchEntry zero{};
    for (int i = 1; i <= 3; i++)
        EXPECT_EQ(0, std::memcmp(&LaunchList[i], &zero, sizeof zero)) << "record " << i;
    EXPECT_EQ(4 * sizeof(LaunchEntry), GlobalSize(hLaunchList));
    ASSERT_TRUE(ResizeLaunchList(0));
    EXPECT_STREQ("New", LaunchList[0].Title);
    EXPECT_EQ(GMEM_LOCKCOUNT & GlobalFlags(hLaunchList), 1u);

    for (int n : {-1, LAUNCH_RECORDS_MAX}) EXPECT_FALSE(ResizeLaunchList(n)) << n;
    EXPECT_EQ(sizeof(LaunchEntry), GlobalSize(hLaunchList));

    Applications = 0;
    FreeLaunchList();
    EXPECT_EQ(nullptr, LaunchList);
    EXPECT_EQ(0, hLaunchList);
    EXPECT_EQ(0, Applications);
    EXPECT_EQ(handles, w16::live_count(w16::Live::kGlobalHandles));
    FreeLaunchList();  // nothing left to free
    EXPECT_EQ(handles, w16::live_count(w16::Live::kGlobalHandles));
}

TEST_F(LaunchListTest, InsertsAndRemovesAtEveryPlace) {
    struct Case {
        char op;  // I insert FullEntry() at index, R remove index
        int index;
        bool ok;
        const char* want;
    };
    const Case cases[] = {
        {'I', 1, true, "H ANew A1 S2 P3 A4"},
        {'I', 3, true, "H A1 S2 ANew P3 A4"},
        {'I', 5, true, "H A1 S2 P3 A4 ANew"},  // n + 1 appends
        {'R', 1, true, "H S2 P3 A4"},
        {'R', 2, true, "H A1 P3 A4"},
        {'R', 4, true, "H A1 S2 P3"},  // the last: nothing moves
        {'I', 0, false, "H A1 S2 P3 A4"},  // entry 0 stays the header
        {'I', 6, false, "H A1 S2 P3 A4"},
        {'R', 0, false, "H A1 S2 P3 A4"},
        {'R', 5, false, "H A1 S2 P3 A4"},
    };
    const LaunchEntry full = FullEntry();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.op << c.index);
        Build("H A S P A");
        Snapshot before = Take();
        BOOL ok = c.op == 'I' ? InsertEntry(c.index, &full) : RemoveEntry(c.index);
        EXPECT_EQ(c.ok, (bool)ok);
        EXPECT_EQ(c.want, Render());
        EXPECT_TRUE(BlockFitsTheList());
        if (!c.ok) {
            EXPECT_TRUE(before == Take()) << "a refused operation changes nothing";
        } else if (c.op == 'I') {
            EXPECT_EQ(0, std::memcmp(&LaunchList[c.index], &full, sizeof full)) << "copied whole";
        }
    }
    // Removing down to the header leaves a block of one record.
    Build("H A");
    EXPECT_TRUE(RemoveEntry(1));
    EXPECT_EQ("H", Render());
    EXPECT_TRUE(BlockFitsTheList());
    // The first insertion into no list at all makes the block, header included.
    FreeLaunchList();
    EXPECT_TRUE(InsertEntry(1, &full));
    EXPECT_EQ(1, Applications);
    EXPECT_TRUE(BlockFitsTheList());
}

TEST_F(LaunchListTest, AnEntryOfTheListItselfIsInsertedAsItWasBeforeTheMove) {
    Build("H A S P A");
    const LaunchEntry fourth = LaunchList[4];
    ASSERT_TRUE(InsertEntry(2, &LaunchList[4]));  // entry 4 itself moves to 5 on the way
    EXPECT_EQ("H A1 A4 S2 P3 A4", Render());
    EXPECT_EQ(0, std::memcmp(&LaunchList[2], &fourth, sizeof fourth));
    ASSERT_TRUE(InsertEntry(1, &LaunchList[1]));
    EXPECT_EQ("H A1 A1 A4 S2 P3 A4", Render());
}

TEST_F(LaunchListTest, ReadyMadeEntriesCarryTheirMarkerIconAndProgramFile) {
    struct Case {
        BOOL (*insert)(int);
        const char* marker;
        int16_t icon_index;
        HICON icon;
    };
    const Case cases[] = {
        {InsertSeparatorEntry, "----------------", 4, kSeparatorIcon},
        {InsertPageEntry, "****************", 5, kPageIcon},
        {InsertAutoPageEntry, "++++++++++++++++", 5, kPageIcon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        Build("H A A");
        ASSERT_TRUE(c.insert(2));
        LaunchEntry want{};
        Copy(want.Title, c.marker, sizeof want.Title);
        want.rc = RECT{-1, -1, -1, -1};
        Copy(want.AppFil, c.marker, sizeof want.AppFil);
        want.Style = 1;
        Copy(want.IcnFil, kModulePath, sizeof want.IcnFil);
        want.IcnIdx = c.icon_index;
        want.IcnCol = 3;
        want.hicon = c.icon;
        EXPECT_EQ(0, std::memcmp(&LaunchList[2], &want, sizeof want));
        EXPECT_EQ(3, Applications);
        EXPECT_STREQ("2", LaunchList[3].Title);
        EXPECT_TRUE(c.insert(4)) << "appends at n + 1";
        EXPECT_EQ(c.icon, LaunchList[4].hicon);
        EXPECT_FALSE(c.insert(6));
    }
}

TEST_F(LaunchListTest, AFullListOf138RecordsRefusesEveryInsertion) {
    Build("H" + std::string(LAUNCH_RECORDS_MAX - 1, 'A'));
    ASSERT_EQ(137, Applications);
    EXPECT_EQ(65412u, GlobalSize(hLaunchList));
    const Snapshot full = Take();
    const LaunchEntry e = FullEntry();
    EXPECT_FALSE(InsertEntry(138, &e));
    EXPECT_FALSE(InsertEntry(1, &e));
    EXPECT_FALSE(InsertSeparatorEntry(50));
    EXPECT_FALSE(InsertPageEntry(138));
    EXPECT_FALSE(InsertAutoPageEntry(2));
    EXPECT_TRUE(full == Take());
    // One removal makes room for exactly one entry again.
    ASSERT_TRUE(RemoveEntry(137));
    EXPECT_TRUE(InsertPageEntry(137));
    EXPECT_EQ(137, Applications);
    EXPECT_TRUE(BlockFitsTheList());
    EXPECT_FALSE(InsertEntry(1, &e));
}

// Page building's breaks go past the limit of the user's list: a full list
// takes a break in front of every entry behind entry 1, the user's
// insertions stay refused meanwhile, and removing the breaks gives back the
// full list as it was, in a block that fits it.
TEST_F(LaunchListTest, PageBreaksGoPastTheLimitOfAFullList) {
    Build("H" + std::string(LAUNCH_RECORDS_MAX - 1, 'A'));
    const Snapshot full = Take();
    const LaunchEntry e = FullEntry();
    for (int i = Applications; i >= 2; i--) ASSERT_TRUE(InsertPageBreak(i)) << i;
    EXPECT_EQ(2 * LAUNCH_RECORDS_MAX - 3, Applications);
    EXPECT_TRUE(BlockFitsTheList());
    EXPECT_TRUE(IsAutoPageEntry(&LaunchList[2]));
    EXPECT_EQ(kPageIcon, LaunchList[2].hicon);
    EXPECT_FALSE(InsertEntry(2, &e));
    EXPECT_FALSE(InsertPageEntry(2));
    EXPECT_FALSE(InsertAutoPageEntry(2));
    EXPECT_FALSE(InsertPageBreak(0));
    EXPECT_FALSE(InsertPageBreak(Applications + 2));
    ASSERT_TRUE(InsertPageBreak(Applications + 1));
    ASSERT_TRUE(InsertPageBreak(2));
    EXPECT_EQ(LAUNCH_BLOCK_RECORDS_MAX - 1, Applications);
    EXPECT_FALSE(InsertPageBreak(2)) << "the block's own limit";
    ASSERT_TRUE(RemoveAutoPageEntries());
    EXPECT_TRUE(full.bytes == Take().bytes);
    EXPECT_EQ(LAUNCH_RECORDS_MAX - 1, Applications);
    EXPECT_TRUE(BlockFitsTheList());
}

TEST_F(LaunchListTest, AResizeThatFailsKeepsTheOldBlock) {
    static const LaunchEntry e = FullEntry();
    // Growing: the insertion is refused and the list stays as it was, usable.
    for (BOOL (*insert)(int) : {+[](int i) { return InsertEntry(i, &e); },
                                InsertSeparatorEntry, InsertPageEntry, InsertAutoPageEntry}) {
        Build("H A S P A");
        const Snapshot before = Take();
        w16::fail_nth(w16::Fault::kGlobal, 1);
        EXPECT_FALSE(insert(3));
        EXPECT_TRUE(before == Take()) << "no icon set, nothing moved";
        EXPECT_TRUE(insert(3)) << "the fault fired once";
        EXPECT_TRUE(BlockFitsTheList());
    }
    // Shrinking: the entry is gone all the same and the block still holds it all.
    Build("H A S P A");
    w16::fail_nth(w16::Fault::kGlobal, 1);
    EXPECT_FALSE(RemoveEntry(2));
    EXPECT_EQ("H A1 P3 A4", Render());
    EXPECT_EQ(5 * sizeof(LaunchEntry), GlobalSize(hLaunchList));
    EXPECT_TRUE(InsertEntry(3, &e));
    EXPECT_EQ("H A1 P3 ANew A4", Render());
    EXPECT_TRUE(BlockFitsTheList());
    // Without a block, a first allocation that fails leaves no list.
    FreeLaunchList();
    w16::fail_nth(w16::Fault::kGlobal, 1);
    EXPECT_FALSE(InsertPageEntry(1));
    EXPECT_EQ(nullptr, LaunchList);
    EXPECT_EQ(0, Applications);
}

TEST_F(LaunchListTest, AutomaticPageEntriesAreAllRemoved) {
    struct Case {
        const char* list;
        const char* want;
    };
    const Case cases[] = {
        {"H + + A + P +", "H A3 P5"},  // neighbours: the walk goes on with the one that moved up
        {"H + +", "H"},
        {"H A S P A", "H A1 S2 P3 A4"},
    };
    for (const Case& c : cases) {
        Build(c.list);
        EXPECT_TRUE(RemoveAutoPageEntries()) << c.list;
        EXPECT_EQ(c.want, Render()) << c.list;
        EXPECT_TRUE(BlockFitsTheList()) << c.list;
    }
    Build("H + A + A");
    w16::fail_nth(w16::Fault::kGlobal, 2);
    EXPECT_FALSE(RemoveAutoPageEntries()) << "stops at the removal that fails";
    EXPECT_EQ("H A2 A4", Render());
}

TEST_F(LaunchListTest, NormalisingKeepsOnePageEntryAndDropsTrailingSeparatorsOfLaterPages) {
    struct Case {
        const char* list;
        const char* want;
    };
    const Case cases[] = {
        {"H P", "H P1"},                                    // already normal
        {"H A A A", "H A1 A2 A3 P"},                        // page 2 appended, empty
        {"H", "H P"},
        {"H A S", "H A1 S2 P"},                             // page 1 keeps its separator
        {"H A A P P P", "H A1 A2 P3"},                      // trailing pages, the first stays
        {"H P P", "H P1"},
        {"H A P A S S P A S", "H A1 P2 A3 P6 A7"},
        {"H A S P A", "H A1 S2 P3 A4"},                     // before the first page entry
        {"H P A S P A S", "H P1 A2 S3 P4 A5"},              // the search starts at index 2
        {"H A P S S P S P", "H A1 P2 P5"},                  // an empty page inside stays
        {"H A P A S A S", "H A1 P2 A3 S4 A5"},              // a separator inside a page stays
        {"H P A S", "H P1 A2 S3"},                          // a page from entry 1 is left alone
        {"H A + A S P A S", "H A1 +2 A3 S4 P5 A6"},         // automatic breaks are not pages here
    };
    for (const Case& c : cases) {
        Build(c.list);
        EXPECT_TRUE(NormaliseLaunchList(0)) << c.list;
        EXPECT_EQ(c.want, Render()) << c.list;
        EXPECT_TRUE(BlockFitsTheList()) << c.list;
    }
    // The appended page entry is the ready-made one.
    Build("H A");
    ASSERT_TRUE(NormaliseLaunchList(0));
    EXPECT_EQ(kPageIcon, LaunchList[2].hicon);
    EXPECT_STREQ(kModulePath, LaunchList[2].IcnFil);
    EXPECT_EQ(5, LaunchList[2].IcnIdx);
    // No list, nothing to repair.
    FreeLaunchList();
    EXPECT_TRUE(NormaliseLaunchList(0));
    EXPECT_EQ(nullptr, LaunchList);
}

// A page entry that cannot be appended is only a failure; a removal that
// fails stops the bar with the out-of-memory message.
TEST_F(LaunchListTest, NormalisingWithoutMemory) {
    struct Case {
        const char* list;
        const char* want;
        bool fatal;
    };
    const Case cases[] = {
        {"H A A", "H A1 A2", false},        // the append fails
        {"H A P P", "H A1 P2", true},       // removing the trailing page entry fails
        {"H A P A S", "H A1 P2 A3", true},  // removing the trailing separator fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Build(c.list);
        Harness h;
        w16::MessageBoxFacts seen;
        if (c.fatal) w16::answer_message_box(h, IDOK, &seen);
        BOOL ok = 1;
        bool returned = false;
        h.run([&](HINSTANCE, HINSTANCE, LPSTR, int) {
            w16::fail_nth(w16::Fault::kGlobal, 1);
            ok = NormaliseLaunchList(0);
            returned = true;
            return 0;
        });
        EXPECT_TRUE(h.ok()) << h.report();
        EXPECT_TRUE(returned);
        EXPECT_FALSE(ok);
        EXPECT_EQ(c.want, Render());
        if (c.fatal) {
            EXPECT_EQ("メモリ不足のため継続できません", w16::cp932_to_utf8(seen.text));
            EXPECT_EQ("Quorvel", w16::cp932_to_utf8(seen.caption));
        }
    }
}

}  // namespace
