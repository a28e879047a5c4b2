// profile_api_test.cpp — the profile calls on DOS paths: resolution through
// the DOS view, bare names in the Windows directory, the per-user copy of an
// INI in a read-only program directory, and files on no drive.
#include <string>

#include "kernel/profile.h"
#include "win16/kernel.h"
#include "dos_fixture.h"

namespace {

// Exercises the private profile calls with DOS paths and checks both what they return and what
// reaches the host files. A path is resolved through the DOS view to a host file whose contents
// are cached, so writes are readable at once but reach the disk only on a flush. The cache is
// shared by the whole process, hence it is emptied before and after each test.
class ProfileApi : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        w16::profile_forget_all();
    }
    void TearDown() override {
        w16::profile_forget_all();
        DosFixture::TearDown();
    }
    static std::string get(LPCSTR section, LPCSTR key, LPCSTR file) {
        char buf[128];
        // The default "#" marks a missing key, which an empty value could not be told from
        // otherwise.
        int n = GetPrivateProfileString(section, key, "#", buf, sizeof buf, file);
        return std::string(buf, (size_t)n);
    }
};

TEST_F(ProfileApi, DosPathsReachTheHostFile) {
    make_file("d/Prog/Quorvel.ini", "[ToolBar]\r\nButtonSize=24\r\n");
    EXPECT_EQ(GetPrivateProfileInt("toolbar", "buttonsize", 16, "D:\\PROG\\QUORVEL.INI"), 24u);
    EXPECT_TRUE(WritePrivateProfileString("ToolBar", "DspPosition", "2", "d:/prog/quorvel.ini"));
    EXPECT_EQ(get("ToolBar", "DspPosition", "D:\\PROG\\QUORVEL.INI"), "2");
    // All three nulls flush the file; before that, the host file may still hold the old text.
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "D:\\PROG\\QUORVEL.INI"));
    EXPECT_EQ(read("d/Prog/Quorvel.ini"), "[ToolBar]\r\nButtonSize=24\r\nDspPosition=2\r\n");
}

TEST_F(ProfileApi, BareNameLivesInTheWindowsDirectory) {
    EXPECT_EQ(get("boot", "shell", "SYSTEM.INI"), "progman.exe");
    EXPECT_TRUE(WritePrivateProfileString("Test", "k", "v", "QVTEST.INI"));
    ASSERT_TRUE(w16::profile_flush_all());
    // The full path must lead to the same file the bare name wrote.
    EXPECT_EQ(get("Test", "k", "C:\\WINDOWS\\QVTEST.INI"), "v");
}

TEST_F(ProfileApi, ReadOnlyProgramDirectoryGetsAPerUserCopy) {
    make_file("d/sys/QUORVEL.INI", "; shipped\r\n[Internal]\r\nVersion=0.92b\r\nLocal=kept\r\n");
    w16::fake_readonly_dir(host("d/sys"), true);
    const char* ini = "D:\\SYS\\QUORVEL.INI";
    EXPECT_TRUE(WritePrivateProfileString("Internal", "TimerCount", "250", ini));
    EXPECT_EQ(get("Internal", "TimerCount", ini), "250");  // before any flush
    EXPECT_EQ(get("Internal", "Local", ini), "kept");
    ASSERT_TRUE(w16::profile_flush_all());
    EXPECT_EQ(read("d/sys/QUORVEL.INI"), "; shipped\r\n[Internal]\r\nVersion=0.92b\r\nLocal=kept\r\n");
    // The copy carries the whole shipped text, with the new key after the section's last one.
    EXPECT_EQ(read_host(store("d/sys") + "/QUORVEL.INI"),
              "; shipped\r\n[Internal]\r\nVersion=0.92b\r\nLocal=kept\r\nTimerCount=250\r\n");
    // With the cache emptied, 250 can come only from the per-user copy, as the shipped file has no
    // TimerCount.
    w16::profile_forget_all();
    EXPECT_EQ(get("Internal", "TimerCount", ini), "250");
}

TEST_F(ProfileApi, SamePathOnARemappedDriveIsResolvedAgain) {
    make_file("d/A.INI", "[s]\r\nk=first\r\n");
    make_file("d2/A.INI", "[s]\r\nk=second\r\n");
    EXPECT_EQ(get("s", "k", "D:\\A.INI"), "first");
    setenv("QV_DRIVE_D", host("d2").c_str(), 1);
    // Without the reset, the path could still lead to the file found under the old mapping.
    w16::dos_view_reset();
    EXPECT_EQ(get("s", "k", "D:\\A.INI"), "second");
}

TEST_F(ProfileApi, FileOnNoDriveReadsDefaultsAndRefusesWrites) {
    EXPECT_EQ(get("A", "x", "Q:\\NOWHERE.INI"), "#");
    // The default -1 comes back as its low 16 bits, 65535.
    EXPECT_EQ(GetPrivateProfileInt("A", "x", -1, "Q:\\NOWHERE.INI"), 0xFFFFu);
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", "Q:\\NOWHERE.INI"));
    EXPECT_EQ(get("A", "x", nullptr), "#");
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", nullptr));
}

}  // namespace
