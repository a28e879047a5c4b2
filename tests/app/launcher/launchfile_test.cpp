// launchfile_test.cpp — the launcher list in [Application]: the default list,
// titles in quotes, missing keys, entry 0 always the page-1 header, keys of
// a longer earlier list left alone, automatic page entries never stored.
#include <string>

#include "app/barres.h"
#include "base/objects.h"
#include "base/paths.h"
#include "base/texts.h"
#include "bar_fixture.h"
#include "kernel/dosview.h"
#include "launcher/launchfile.h"
#include "launcher/launchlist.h"
#include "resources/resource.h"

using w16::Harness;

namespace {

// Runs the launcher list through a real INI file and back: a test writes a body, loads it into the
// global LaunchList and Applications, checks the entries, then saves and searches the resulting
// text. Applications is the index of the last entry, so the list holds one record more than it
// says. Since the list is global, it is freed after each test, and a save within a test works on
// whatever the latest load or edit left there.
class LaunchFile : public BarFixture {
protected:
    // The base fixture comes first, and hInst must be set before BuildProgramPaths receives it.
    // ini_ is derived last, because ini_path() is a host path while the launcher functions take
    // the DOS form.
    void SetUp() override {
        BarFixture::SetUp();
        hInst = Harness::kInstance;
        ASSERT_TRUE(BuildProgramPaths(hInst));
        ASSERT_TRUE(w16::host_to_dos(ini_path(), &ini_));
    }
    void TearDown() override {
        FreeLaunchList();
        BarFixture::TearDown();
    }
    // Cached profile data is dropped before the file changes, so the load sees the new body. A
    // failed ASSERT here leaves only this helper; the calling test carries on.
    void load(const std::string& body) {
        w16::profile_forget_all();
        write_ini(body);
        ASSERT_TRUE(LoadLaunchList(ini_.c_str()));
    }
    // The flush must come before read_ini(), which looks at the file itself. EXPECT is used
    // because ASSERT cannot return from a function with a result.
    std::string save() {
        EXPECT_TRUE(SaveLaunchList(ini_.c_str()));
        w16::profile_flush_all();
        return read_ini();
    }
    // The line end is part of the search, so "Applications=1" does not match "Applications=12".
    // The start is not anchored.
    bool has(const std::string& text, const std::string& line) {
        return text.find(line + "\r\n") != std::string::npos;
    }
    std::string ini_;
};

TEST_F(LaunchFile, QuotesKeepTheBlanksOfATitle) {
    struct Case {
        const char* title;
        const char* quoted;
        const char* unquoted;  // of the quoted form
    };
    // Only a missing quote is added, so a title that itself begins with a quote does not survive
    // the round trip: "already" in quotes comes back bare, and a lone quote comes back empty.
    const Case cases[] = {
        {"Editor", "\"Editor\"", "Editor"},
        {"  two blanks  ", "\"  two blanks  \"", "  two blanks  "},
        {"\"already\"", "\"already\"", "already"},
        {"\"", "\"\"", ""},
        {"", "\"\"", ""},
        {"\"open", "\"open\"", "open"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.quoted, QuoteTitle(c.title)) << c.title;
        EXPECT_STREQ(c.unquoted, UnquoteTitle(QuoteTitle(c.title))) << c.title;
    }
}

TEST_F(LaunchFile, WithoutAListTheHeaderAndOneEmptyPage) {
    for (const char* body : {"", "[Application]\r\nApplications=0\r\n", "[Application]\r\nApplications=-4\r\n"}) {
        SCOPED_TRACE(body);
        load(body);
        ASSERT_EQ(1, Applications);
        EXPECT_STREQ(AppText(IDS_PAGE1_TITLE), LaunchList[0].Title);
        EXPECT_TRUE(IsPageEntry(&LaunchList[0]));
        EXPECT_TRUE(IsPageEntry(&LaunchList[1]));
        EXPECT_STREQ(szPageMarker, LaunchList[1].Title);
        EXPECT_EQ(5, LaunchList[1].Style);
        EXPECT_STREQ(szModulePath, LaunchList[1].IcnFil);
        EXPECT_EQ(5, LaunchList[1].IcnIdx);
        EXPECT_EQ(3, LaunchList[1].IcnCol);
    }
    // The file still holds the last body, with Applications=-4, so finding Applications=1 shows
    // that the count was rewritten.
    std::string text = save();
    for (const char* line : {"Applications=1", "AppFil0=****************",
                             "Title1=\"****************\"", "Style1=5", "IcnIdx1=5", "IcnCol1=3"})
        EXPECT_TRUE(has(text, line)) << line << "\n" << text;
    EXPECT_TRUE(has(text, std::string("Title0=") + QuoteTitle(AppText(IDS_PAGE1_TITLE))));
}

TEST_F(LaunchFile, EntriesReadBackAsWrittenAndMissingKeysTakeDefaults) {
    load("[Application]\r\nApplications=3\r\n"
         "Title0=\"anything\"\r\nAppFil0=calc.exe\r\nStyle0=2\r\n"  // ignored: entry 0 is the header
         "Title1=\" Notepad \"\r\nAppFil1=C:\\WINDOWS\\NOTEPAD.EXE\r\nAppPtr1=readme.txt\r\n"
         "AppDir1=C:\\\r\nDropExt1=txt;ini\r\nPtrChk1=1\r\nDropFil1=1\r\nOnlyOne1=1\r\nStyle1=3\r\n"
         "IcnFil1=C:\\nowhere.exe\r\nIcnIdx1=2\r\nIcnCol1=1\r\n"
         "Title3=\"****************\"\r\nAppFil3=****************\r\nStyle3=5\r\n");
    ASSERT_EQ(3, Applications);
    EXPECT_STREQ(AppText(IDS_PAGE1_TITLE), LaunchList[0].Title);
    EXPECT_EQ(5, LaunchList[0].Style);
    const LaunchEntry& e = LaunchList[1];
    EXPECT_STREQ(" Notepad ", e.Title);
    EXPECT_STREQ("C:\\WINDOWS\\NOTEPAD.EXE", e.AppFil);
    EXPECT_STREQ("readme.txt", e.AppPtr);
    EXPECT_STREQ("txt;ini", e.DropExt);
    EXPECT_EQ(1, e.PtrChk);
    EXPECT_EQ(1, e.DropFil);
    EXPECT_EQ(1, e.OnlyOne);
    EXPECT_EQ(3, e.Style);
    EXPECT_EQ(1, e.IcnCol);
    // The fallback affects only the handle: the save below still writes the configured IcnIdx1=2.
    EXPECT_EQ(hiconAppDefault, e.hicon) << "a file without icons: the built-in one";
    // Entry 2 has no keys at all: an application entry with the defaults.
    const LaunchEntry& d = LaunchList[2];
    EXPECT_TRUE(IsApplicationEntry(&d));
    EXPECT_STREQ("", d.Title);
    EXPECT_STREQ("", d.AppFil);
    EXPECT_EQ(1, d.Style);
    EXPECT_EQ(3, d.IcnCol);
    EXPECT_EQ(0, d.PtrChk);
    EXPECT_TRUE(IsPageEntry(&LaunchList[3]));

    std::string text = save();
    for (const char* line :
         {"Title1=\" Notepad \"", "AppPtr1=readme.txt", "PtrChk1=1", "Style1=3", "IcnIdx1=2",
          "IcnCol1=1", "Title2=\"\"", "Style2=1", "IcnCol2=3"})
        EXPECT_TRUE(has(text, line)) << line << "\n" << text;
    // The keys of each entry in their fixed order.
    size_t at = 0;
    // Each search starts at the previous match, so a key written out of order is not found. The
    // "=" keeps Title1 from matching Title10.
    for (const char* key : {"Title1=", "AppFil1=", "AppPtr1=", "AppDir1=", "DropExt1=", "PtrChk1=",
                            "DropFil1=", "OnlyOne1=", "Style1=", "IcnFil1=", "IcnIdx1=", "IcnCol1="}) {
        size_t p = text.find(key, at);
        ASSERT_NE(p, std::string::npos) << key;
        at = p;
    }
}

TEST_F(LaunchFile, AShorterListLeavesTheOldKeysAndAutomaticPagesAreNotStored) {
    std::string body = "[Application]\r\nApplications=6\r\n";
    for (int i = 1; i <= 6; i++)
        body += "Title" + std::to_string(i) + "=\"app" + std::to_string(i) + "\"\r\n";
    load(body);
    ASSERT_EQ(6, Applications);
    // Removing from the end leaves app1 to app4. The automatic page at 3 then pushes app3 to 4 and
    // the count to 5; saving takes it out, so app3 is stored as Title3 again.
    ASSERT_TRUE(RemoveEntry(6));
    ASSERT_TRUE(RemoveEntry(5));
    ASSERT_TRUE(InsertAutoPageEntry(3));
    std::string text = save();
    EXPECT_EQ(4, Applications) << "the automatic page entry went before saving";
    EXPECT_TRUE(has(text, "Applications=4"));
    EXPECT_TRUE(has(text, "Title3=\"app3\""));
    EXPECT_TRUE(has(text, "Title6=\"app6\"")) << "keys beyond the list stay";
    EXPECT_EQ(text.find("++++++++++++++++"), std::string::npos);
    // The next load reads as far as Applications says.
    load(text.substr(text.find("[Application]")));
    // Title5 and Title6 are still in the reloaded text, but the count stops the reading before
    // them.
    EXPECT_EQ(4, Applications);
    EXPECT_STREQ("app4", LaunchList[4].Title);
}

// An excessive count is cut, not refused: load() still requires success. With 138 records at most,
// 5000 becomes 137, and Title137 fills the last one.
TEST_F(LaunchFile, ACountBeyondWhatAListHoldsIsReadAsFarAsItFits) {
    load("[Application]\r\nApplications=5000\r\nTitle137=\"last\"\r\n");
    EXPECT_EQ(LAUNCH_RECORDS_MAX - 1, Applications);
    EXPECT_STREQ("last", LaunchList[LAUNCH_RECORDS_MAX - 1].Title);
}

}  // namespace
