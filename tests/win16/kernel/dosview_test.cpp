// dosview_test.cpp — the DOS view: drives, case-insensitive names, CP932 names,
// NUL, the current drive and directory, and the per-user store.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "dos_fixture.h"
#include "kernel/library.h"
#include "win16/kernel.h"

using namespace w16;

namespace {

// "ソフト" in CP932 (its first trail byte is 0x5C, the backslash) and in UTF-8.
const char kSoftCp932[] = "\x83\x5C\x83\x74\x83\x67";
// Host names are UTF-8, three bytes for each of these characters against two in CP932. The tests
// make files under this spelling and ask for them with the other, so a match proves the
// conversion.
const char kSoftUtf8[] = "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88";
// U+7930, a kanji whose CP932 form 0xFB 0x7C ends in '|', which no name may
// hold as a character of its own.
const char kBarTrailCp932[] = "\xFB\x7C";
const char kBarTrailUtf8[] = "\xE7\xA4\xB0";

// A small D: tree with names that collide once case is ignored: MIXED.TXT beside Mixed.txt, and
// the file TOOLS beside the folder Tools. It needs a host file system that tells case apart, or
// the pairs would fall together.
class DosView : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        make_file("d/Readme.TXT", "readme");
        make_file("d/MIXED.TXT", "upper");
        make_file("d/Mixed.txt", "mixed");
        make_file("d/Sub/Deep/file.dat", "deep");
        make_file("d/Tools/x.exe", "x");
        make_file("d/TOOLS", "a file beside the folder");
        make_file("d/Name", "no extension");
        make_file(std::string("d/") + kSoftUtf8 + ".txt", "soft");
        make_file(std::string("d/") + kBarTrailUtf8 + ".txt", "bar");
    }
};

TEST_F(DosView, ResolvesNamesAgainstWhatExists) {
    struct Case {
        std::string dos;
        std::string host;  // below the test folder; "": cannot be mapped
    };
    // Mapping and existence are separate questions: a missing file still resolves, with its
    // missing parts as given, and only a path that cannot be mapped fails. For "mixed.Txt" neither
    // spelling is exact, and 'I' (0x49) sorts before 'i' (0x69), so MIXED.TXT is chosen. By the
    // same order "D:\tools" gives the file TOOLS, but "tools\X.EXE" needs a folder there and takes
    // Tools.
    const Case cases[] = {
        {"D:\\README.TXT", "d/Readme.TXT"},
        {"d:/readme.txt", "d/Readme.TXT"},
        {"D:\\Mixed.txt", "d/Mixed.txt"},  // the exact name wins
        {"D:\\MIXED.TXT", "d/MIXED.TXT"},
        {"D:\\mixed.Txt", "d/MIXED.TXT"},  // else the first in byte order
        {"D:\\SUB\\DEEP\\FILE.DAT", "d/Sub/Deep/file.dat"},
        {"D:\\Sub\\.\\Deep\\..\\DEEP\\\\file.dat", "d/Sub/Deep/file.dat"},
        {"D:\\..\\..\\sub", "d/Sub"},
        {"D:\\tools\\X.EXE", "d/Tools/x.exe"},  // a folder wins inside a path
        {"D:\\tools", "d/TOOLS"},
        {"D:\\NAME.", "d/Name"},  // "NAME." is NAME, as in DOS
        {std::string("D:\\") + kSoftCp932 + ".TXT", std::string("d/") + kSoftUtf8 + ".txt"},
        {std::string("D:\\") + kBarTrailCp932 + ".TXT", std::string("d/") + kBarTrailUtf8 + ".txt"},
        {"D:\\A|B", ""},
        {"D:\\A\x81:", ""},  // a ':' is no trail byte: it stands alone
        {"D:\\SUB\\New File.Txt", "d/Sub/New File.Txt"},  // missing: as given
        {"D:\\NOSUCH\\deeper\\A.TXT", "d/NOSUCH/deeper/A.TXT"},
        {"Q:\\README.TXT", ""},  // drive not mapped
        {"1:\\README.TXT", ""},
        {"D:\\A\x81", ""},  // a lead byte without its trail byte
        {"D:\\A*B", ""},
        {"D:\\A\x01", ""},
        {"", ""},
        {"D:\\" + std::string(300, 'a'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dos);
        std::string got;
        // This must stop the test on a mismatch, since the path below is compared only for cases
        // expected to map.
        ASSERT_EQ(dos_resolve_read(c.dos.c_str(), &got), !c.host.empty());
        if (!c.host.empty()) {
            EXPECT_EQ(got, host(c.host));
        }
    }
    // Beyond comparing text, this opens the resolved path on the host and reads the expected
    // contents through it.
    std::string soft;
    ASSERT_TRUE(dos_resolve_read((std::string("D:\\") + kSoftCp932 + ".txt").c_str(), &soft));
    EXPECT_EQ(read_host(soft), "soft");
}

// Stricter than reading, where D:\NOSUCH\deeper\A.TXT still maps: the parent must be a folder that
// exists, and the path must end in a file name. NUL is refused by both resolvers because no host
// file stands for it; opening it is handled apart from them.
TEST_F(DosView, WritesNeedAnExistingDirectory) {
    std::string got;
    // A file that exists keeps its host spelling, so a write under another case reaches the same
    // file and makes no second one.
    EXPECT_TRUE(dos_resolve_write("D:\\sub\\deep\\FILE.DAT", &got));
    EXPECT_EQ(got, host("d/Sub/Deep/file.dat"));
    EXPECT_TRUE(dos_resolve_write("D:\\SUB\\NEW.INI", &got));
    EXPECT_EQ(got, host("d/Sub/NEW.INI"));
    EXPECT_FALSE(dos_resolve_write("D:\\NOSUCH\\NEW.INI", &got));
    EXPECT_FALSE(dos_resolve_write("D:\\README.TXT\\NEW.INI", &got));  // a file, not a folder
    EXPECT_FALSE(dos_resolve_write("D:\\", &got));
    EXPECT_FALSE(dos_resolve_write("D:\\SUB\\NUL", &got));
    EXPECT_FALSE(dos_resolve_read("D:\\SUB\\NUL", &got));
    // A folder made after a failed try is seen at once.
    make_dir("d/NOSUCH");
    EXPECT_TRUE(dos_resolve_write("D:\\NOSUCH\\NEW.INI", &got));
}

TEST_F(DosView, OwnChangesAreSeenAtOnce) {
    std::string got;
    ASSERT_TRUE(dos_resolve_read("D:\\SUB\\LATER.TXT", &got));
    EXPECT_EQ(got, host("d/Sub/LATER.TXT"));  // missing: as given
    // Created in lower case so that the two lookups must differ. A resolver that remembered the
    // first, missing answer would still say LATER.TXT afterwards.
    HFILE hf = _lcreat("D:\\SUB\\later.txt", 0);
    ASSERT_NE(hf, HFILE_ERROR);
    _lclose(hf);
    ASSERT_TRUE(dos_resolve_read("D:\\SUB\\LATER.TXT", &got));
    EXPECT_EQ(got, host("d/Sub/later.txt"));  // the file that now exists
}

TEST_F(DosView, NulOpensInEveryExistingDirectory) {
    ASSERT_EQ(crt_chdrive(4), 0);
    // Gives the relative cases a known start: "NUL" is then in D:\SUB and "..\NUL." in D:\.
    ASSERT_EQ(crt_chdir("D:\\SUB"), 0);
    struct Case {
        const char* dos;
        bool opens;
    };
    // Case, an extension and a trailing dot make no difference to the device name, but the name
    // must otherwise match whole, so NULL is an ordinary missing file. The folder part still has
    // to exist and be a folder.
    const Case cases[] = {
        {"D:\\NUL", true},         {"D:\\Sub\\nul", true},      {"D:\\SUB\\DEEP\\Nul.txt", true},
        {"NUL", true},             {"..\\NUL.", true},          {"Z:\\NUL", true},
        {"D:\\NOSUCH\\NUL", false}, {"D:\\README.TXT\\NUL", false}, {"D:\\SUB\\NULL", false},
        {"Q:\\NUL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dos);
        // Each name is tried through both the file-handle calls and the stream calls, and both
        // must agree on whether it opens.
        HFILE hf = _lopen(c.dos, READ_WRITE);
        ASSERT_EQ(hf != HFILE_ERROR, c.opens);
        CRTFILE* f = crt_fopen(c.dos, "rb");
        ASSERT_EQ(f != nullptr, c.opens);
        if (!c.opens) continue;
        char buf[8];
        EXPECT_EQ(_lread(hf, buf, sizeof buf), 0u);  // always at its end
        EXPECT_EQ(_lwrite(hf, "gone", 4), 4u);       // and takes everything
        EXPECT_EQ(crt_fread(buf, 1, sizeof buf, f), 0u);
        EXPECT_EQ(_lclose(hf), 0);
        EXPECT_EQ(crt_fclose(f), 0);
    }
    // Nothing named NUL was made on the host.
    EXPECT_FALSE(exists_host(host("d/NUL")));
    EXPECT_FALSE(exists_host(host("d/Sub/nul")));
}

TEST_F(DosView, DrivesMapToTheirFolders) {
    struct Case {
        const char* dos;
        std::string host;
    };
    // Without an override, C: lives in the per-user data folder, while Z: is the root of the whole
    // host.
    const std::string c = host("xdg/quorvel/drive_c");
    // "D:" without a backslash means the current directory on D:, which is its root here, so it
    // gives the same folder as "D:\".
    const Case cases[] = {
        {"Z:\\", "/"},
        {"z:\\TMP", "/tmp"},
        {"C:\\", c},
        {"C:\\windows\\system.ini", c + "/WINDOWS/SYSTEM.INI"},
        {"D:\\", host("d")},
        {"D:", host("d")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dos);
        std::string got;
        ASSERT_TRUE(dos_resolve_read(k.dos, &got));
        EXPECT_EQ(got, k.host);
    }
    // Number 1 is A:, which has no folder, and an unmapped drive gives an empty string.
    EXPECT_EQ(dos_drive_root(1), "");
    EXPECT_EQ(dos_drive_root(4), host("d"));
}

TEST_F(DosView, DriveCHoldsTheWindowsDirectory) {
    // One entry with a null procedure is enough, since the test looks only for the module's file
    // in SYSTEM and never asks for an entry point.
    const BuiltinProc none[] = {{"X", nullptr}};
    ASSERT_TRUE(library_register_builtin("QVEARLY.DLL", none, 1));
    char dir[80];
    // The returned length leaves out the terminator: "C:\WINDOWS" is 10 characters.
    ASSERT_EQ(GetWindowsDirectory(dir, sizeof dir), 10u);
    EXPECT_STREQ(dir, "C:\\WINDOWS");
    const std::string windows = host("xdg/quorvel/drive_c/WINDOWS");
    EXPECT_EQ(read_host(windows + "/SYSTEM.INI"), "[boot]\r\nshell=progman.exe\r\n");
    EXPECT_TRUE(exists_host(windows + "/SYSTEM/QVEARLY.DLL"));
    // A module registered later shows up too.
    ASSERT_TRUE(library_register_builtin("qvlater", none, 1));
    EXPECT_TRUE(exists_host(windows + "/SYSTEM/QVLATER.DLL"));

    char shell[80];
    // The default is empty, so "progman.exe" can only have come from the file, read this time
    // through its DOS path.
    GetPrivateProfileString("boot", "shell", "", shell, sizeof shell, "C:\\WINDOWS\\SYSTEM.INI");
    EXPECT_STREQ(shell, "progman.exe");
}

TEST_F(DosView, DriveCFromTheEnvironmentKeepsWhatIsThere) {
    // The folder and file differ in case from the WINDOWS and SYSTEM.INI that a new drive C: gets.
    // The view has to recognize them as the same names, keep their text and add only what is
    // lacking, here the SYSTEM folder inside the existing "windows".
    make_file("mine/windows/System.ini", "[boot]\nshell=c:\\tools\\bar.exe\n");
    setenv("QV_DRIVE_C", (host("mine") + "/").c_str(), 1);
    // The reset has to follow setenv, so that the view is set up again with the new folder for C:.
    dos_view_reset();
    std::string got;
    ASSERT_TRUE(dos_resolve_read("C:\\WINDOWS\\SYSTEM.INI", &got));
    EXPECT_EQ(got, host("mine/windows/System.ini"));
    EXPECT_EQ(read(("mine/windows/System.ini")), "[boot]\nshell=c:\\tools\\bar.exe\n");
    EXPECT_TRUE(std::filesystem::is_directory(host("mine/windows/SYSTEM")));
    // With C: placed elsewhere, the default folder is not made at all.
    EXPECT_FALSE(exists_host(host("xdg/quorvel/drive_c")));
}

TEST_F(DosView, HostPathsHaveADosForm) {
    make_dir("d/Sub/Deep/Inner");
    // E: now lies inside D:, so a path below d/Sub fits both drives as well as Z:. The deepest
    // root wins: d/Sub/Deep/Inner becomes E:\Deep\Inner, not D:\Sub\Deep\Inner.
    setenv("QV_DRIVE_E", host("d/Sub").c_str(), 1);
    dos_view_reset();
    struct Case {
        std::string host;
        std::string dos;  // "": no DOS form
    };
    // The test folder's place is known only at run time, so the expected text is built here. Z: is
    // the host root, so its DOS form is the full host path with the slashes turned round.
    std::string outside = "Z:" + host("dx/a");
    std::replace(outside.begin(), outside.end(), '/', '\\');
    // Roots are compared by whole names, so "dx" falls to Z: although its text begins with "d". A
    // host name that holds a backslash or a colon is refused, because as DOS text it would be read
    // as a different path.
    const Case cases[] = {
        {"/", "Z:\\"},
        {"/usr/lib/../bin/./sh", "Z:\\usr\\bin\\sh"},
        {host("d"), "D:\\"},
        {host("d") + "/", "D:\\"},
        {host("d/Readme.TXT"), "D:\\Readme.TXT"},
        {host("d/Sub/Deep/Inner"), "E:\\Deep\\Inner"},  // the nearer drive
        {host("dx/a"), outside},                       // "dx" is not below "d"
        {host("xdg/quorvel/drive_c/WINDOWS"), "C:\\WINDOWS"},
        {host(std::string("d/") + kSoftUtf8 + ".txt"), std::string("D:\\") + kSoftCp932 + ".txt"},
        {host(std::string("d/") + kBarTrailUtf8 + ".txt"), std::string("D:\\") + kBarTrailCp932 + ".txt"},
        {"/tmp/\xF0\x9F\x98\x80", ""},  // no CP932 form
        {"/tmp/a\\b", ""},              // would be a separator
        {"/tmp/a:b", ""},
        {"relative/path", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        std::string got;
        ASSERT_EQ(host_to_dos(c.host, &got), !c.dos.empty());
        if (!c.dos.empty()) {
            EXPECT_EQ(got, c.dos);
        }
    }
}

TEST_F(DosView, CurrentDirectoryStartsAtTheHostsOne) {
    struct Case {
        std::string hostDir;
        int drive;
        const char* cwd;
    };
    const Case cases[] = {
        {host("d/Sub/Deep"), 4, "D:\\Sub\\Deep"},
        {host("d"), 4, "D:\\"},
        {"/tmp", 26, "Z:\\tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostDir);
        enter(c.hostDir);
        // The view takes its starting directory from the host's, so entering the folder comes
        // before the reset.
        dos_view_reset();
        EXPECT_EQ(crt_getdrive(), c.drive);
        char buf[260];
        ASSERT_NE(crt_getcwd(buf, sizeof buf), nullptr);
        // The starting directory shows the names as the host spells them, "Sub" and not "SUB".
        EXPECT_STREQ(buf, c.cwd);
    }
    // A folder without a DOS form: the nearest folder above it that has one.
    make_dir(std::string("d/Sub/\xF0\x9F\x98\x80"));
    enter(host(std::string("d/Sub/\xF0\x9F\x98\x80")));
    dos_view_reset();
    char buf[260];
    EXPECT_STREQ(crt_getcwd(buf, sizeof buf), "D:\\Sub");
}

TEST_F(DosView, RelativePathsUseEachDrivesDirectory) {
    // Builds a separate directory for two drives. "D:DEEP" goes on from \SUB and leaves D: at
    // \SUB\DEEP; switching to Z: and changing to \tmp then leaves that alone.
    ASSERT_EQ(crt_chdrive(4), 0);
    ASSERT_EQ(crt_chdir("\\SUB"), 0);
    ASSERT_EQ(crt_chdir("D:DEEP"), 0);  // relative to D:'s directory
    ASSERT_EQ(crt_chdrive(26), 0);
    ASSERT_EQ(crt_chdir("\\tmp"), 0);
    EXPECT_EQ(crt_getdrive(), 26);
    struct Case {
        const char* dos;
        std::string host;
    };
    // A path with a drive letter but no leading separator starts at that drive's directory, so
    // "D:..\..\README.TXT" climbs from \SUB\DEEP to the root of D:. A path without a letter
    // belongs to the current drive, here Z:.
    const Case cases[] = {
        {"D:FILE.DAT", host("d/Sub/Deep/file.dat")},
        {"D:..\\..\\README.TXT", host("d/Readme.TXT")},
        {"D:\\README.TXT", host("d/Readme.TXT")},
        {"x.txt", "/tmp/x.txt"},
        {"\\etc", "/etc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dos);
        std::string got;
        ASSERT_TRUE(dos_resolve_read(c.dos, &got));
        EXPECT_EQ(got, c.host);
    }
    char buf[80];
    ASSERT_EQ(crt_chdrive(4), 0);
    // After crt_chdir the directory is reported as the program typed it, in capitals, although the
    // host folders are Sub and Deep.
    EXPECT_STREQ(crt_getcwd(buf, sizeof buf), "D:\\SUB\\DEEP");
    // Failures leave drive and directory as they were.
    EXPECT_EQ(crt_chdir("D:\\NOSUCH"), -1);
    EXPECT_EQ(crt_chdir("D:\\README.TXT"), -1);
    EXPECT_EQ(crt_chdir("Q:\\"), -1);
    // 17 is Q:, a valid letter with no folder behind it; 0 and 27 lie outside the letters A to Z.
    EXPECT_EQ(crt_chdrive(17), -1);
    EXPECT_EQ(crt_chdrive(0), -1);
    EXPECT_EQ(crt_chdrive(27), -1);
    EXPECT_EQ(crt_getdrive(), 4);
    EXPECT_STREQ(crt_getcwd(buf, sizeof buf), "D:\\SUB\\DEEP");
    // "D:\SUB\DEEP" takes 12 bytes with its terminator, so 5 are too few, and the call fails
    // instead of cutting the text.
    EXPECT_EQ(crt_getcwd(buf, 5), nullptr);
    // A null buffer makes the runtime allocate one, which the caller must free.
    char* grown = crt_getcwd(nullptr, 0);
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "D:\\SUB\\DEEP");
    free(grown);
}

// The per-user store, with a directory made read-only through the test hook
// (root, which runs CI, ignores directory permissions).
class DosStore : public DosFixture {
protected:
    void SetUp() override {
        DosFixture::SetUp();
        make_file("d/Prog/QUORVEL.EXE", "program");
        make_file("d/Prog/ORIG.INI", "original text");
        fake_readonly_dir(host("d/Prog"), true);
    }
};

TEST_F(DosStore, WritesGoToTheStoreAndReadsLookThereFirst) {
    std::string w, r;
    // Resolving only names the place a write would go to. The file comes into being with the
    // _lcreat below, which has to arrive at the same store path.
    ASSERT_TRUE(dos_resolve_write("D:\\PROG\\Quorvel.ini", &w));
    EXPECT_EQ(w, store("d/Prog") + "/Quorvel.ini");
    HFILE hf = _lcreat("D:\\PROG\\Quorvel.ini", 0);
    ASSERT_NE(hf, HFILE_ERROR);
    ASSERT_EQ(_lwrite(hf, "[Internal]\r\n", 12), 12u);
    ASSERT_EQ(_lclose(hf), 0);
    EXPECT_FALSE(exists_host(host("d/Prog/Quorvel.ini")));
    EXPECT_EQ(read_host(w), "[Internal]\r\n");

    // A read tries the store first and falls back to the original folder, so the INI written above
    // is found in the store while the EXE, never written, is found where it was.
    ASSERT_TRUE(dos_resolve_read("D:\\PROG\\QUORVEL.INI", &r));
    EXPECT_EQ(r, w);  // found there case-insensitively
    ASSERT_TRUE(dos_resolve_read("D:\\PROG\\QUORVEL.EXE", &r));
    EXPECT_EQ(r, host("d/Prog/QUORVEL.EXE"));  // no copy: the original

    // Once the directory is writable, writes and reads go there again.
    fake_readonly_dir(host("d/Prog"), false);
    // No step here removes the store's Quorvel.ini, yet the write now resolves to the host folder
    // and takes the name as given.
    ASSERT_TRUE(dos_resolve_write("D:\\PROG\\QUORVEL.INI", &w));
    EXPECT_EQ(w, host("d/Prog/QUORVEL.INI"));
}

TEST_F(DosStore, ChangingAFileCopiesItFirst) {
    // Opening for writing does not empty the file, so the whole original has to be in the store
    // before the first write. The three bytes of "NEW" then replace "ori" and give "NEWginal
    // text". The copy carries the host's spelling, ORIG.INI, not the one asked for.
    HFILE hf = _lopen("D:\\PROG\\orig.ini", WRITE);
    ASSERT_NE(hf, HFILE_ERROR);
    ASSERT_EQ(_lwrite(hf, "NEW", 3), 3u);
    ASSERT_EQ(_lclose(hf), 0);
    EXPECT_EQ(read("d/Prog/ORIG.INI"), "original text");
    EXPECT_EQ(read_host(store("d/Prog") + "/ORIG.INI"), "NEWginal text");

    // The append has to go on with the store's copy. Copying the original a second time would lose
    // "NEW", and the 13 bytes plus "!" would not read back as expected.
    CRTFILE* f = crt_fopen("D:\\PROG\\ORIG.INI", "ab");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(crt_fwrite("!", 1, 1, f), 1u);
    ASSERT_EQ(crt_fclose(f), 0);
    // Cleared first because crt_fread adds no terminator; the 14 bytes read leave zeros behind
    // them for the string comparison.
    char buf[32] = {};
    f = crt_fopen("D:\\PROG\\ORIG.INI", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(crt_fread(buf, 1, sizeof buf, f), 14u);
    EXPECT_STREQ(buf, "NEWginal text!");
    crt_fclose(f);
    EXPECT_EQ(read("d/Prog/ORIG.INI"), "original text");
}

TEST_F(DosStore, ProfileWritesLandInTheStore) {
    ASSERT_TRUE(WritePrivateProfileString("Internal", "DspPosition", "2", "D:\\PROG\\ORIG.INI"));
    // A call with null section, key and value writes out any cached changes for the file, so the
    // direct look at the host file below finds them.
    ASSERT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "D:\\PROG\\ORIG.INI"));
    EXPECT_EQ(read("d/Prog/ORIG.INI"), "original text");
    // The default of 0 differs from the stored 2, so the value must have been read back from the
    // store's copy.
    EXPECT_EQ(GetPrivateProfileInt("Internal", "DspPosition", 0, "D:\\PROG\\ORIG.INI"), 2u);
    EXPECT_NE(read_host(store("d/Prog") + "/ORIG.INI").find("DspPosition=2"), std::string::npos);
}

TEST_F(DosStore, RealPermissionsCountWhenNotRoot) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
    make_dir("d/Locked");
    // Mode 0555 leaves the folder readable and searchable but not writable, so here the host's own
    // permissions send the write to the store, without the test hook.
    ASSERT_EQ(chmod(host("d/Locked").c_str(), 0555), 0);
    std::string w;
    ASSERT_TRUE(dos_resolve_write("D:\\LOCKED\\A.INI", &w));
    EXPECT_EQ(w, store("d/Locked") + "/A.INI");
    // Creating the file shows that the store path is usable and not just a name: the folders above
    // it must be there by the time the file is opened.
    HFILE hf = _lcreat("D:\\LOCKED\\A.INI", 0);
    ASSERT_NE(hf, HFILE_ERROR);
    _lclose(hf);
    EXPECT_TRUE(exists_host(w));
}

// The installed system's folders count as read-only for the program's files
// whoever runs it (root, for whom every permission check passes, included).
TEST(DosSystemDir, InstalledSoftwareFoldersAreTheSystems) {
    struct Case {
        const char* dir;
        bool system;
    };
    // The match is on whole names from the root down: "/usr" covers itself and what lies below it,
    // but not "/usrlocal", and not "/tmp/usr", where the name comes later in the path.
    const Case cases[] = {
        {"/usr", true},
        {"/usr/lib/quorvel", true},
        {"/usr/local/lib/quorvel", true},
        {"/opt/quorvel", true},
        {"/bin", true},
        {"/sbin", true},
        {"/lib", true},
        {"/lib64", true},
        {"/etc/xdg", true},
        {"/", false},
        {"/home/me/quorvel", false},
        {"/tmp/usr", false},
        {"/var/lib/quorvel", false},  // state and service homes, not installed programs
        {"/usrlocal", false},         // a prefix of a name is not the folder
        {"/optional", false},
        {"/library", false},
        {"/etcetera/x", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(dos_is_system_dir(c.dir), c.system) << c.dir;
}

using DosSystemStore = DosFixture;

TEST_F(DosSystemStore, WritesIntoTheSystemsFoldersGoToTheStore) {
    // A write resolves only into an existing folder, so without /usr/share there would be nothing
    // to test.
    if (!w16::host()->files().stat("/usr/share").is_dir) GTEST_SKIP() << "no /usr/share on this host";
    std::string w, r;
    ASSERT_TRUE(dos_resolve_write("Z:\\usr\\share\\QVSTORE.INI", &w));
    // The store repeats the full host path below its own root, so files of the same name from
    // different folders stay apart.
    std::string stored = root_ + "/xdg/quorvel/store/usr/share/QVSTORE.INI";
    ASSERT_EQ(w, stored);  // stop here rather than write into /usr
    ASSERT_TRUE(WritePrivateProfileString("Internal", "Version", "1", "Z:\\USR\\SHARE\\QVSTORE.INI"));
    // Writes out cached profile changes before the host files are examined.
    ASSERT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "Z:\\USR\\SHARE\\QVSTORE.INI"));
    EXPECT_FALSE(exists_host("/usr/share/QVSTORE.INI"));
    ASSERT_TRUE(dos_resolve_read("Z:\\usr\\share\\qvstore.ini", &r));
    EXPECT_EQ(r, stored);
    EXPECT_NE(read_host(stored).find("Version=1"), std::string::npos);

    // A folder of the user's, writable, keeps its files in place.
    make_dir("d/Prog");
    // The contrast to the case above: the same kind of write into a writable folder outside the
    // system's stays in that folder, not in the store.
    ASSERT_TRUE(dos_resolve_write("D:\\PROG\\QUORVEL.INI", &w));
    EXPECT_EQ(w, host("d/Prog") + "/QUORVEL.INI");
}

}  // namespace
