// dos_listing_test.cpp — the DOS view's directory listing and drive list,
// which the file dialog shows.
#include "../kernel/dos_fixture.h"

#include "kernel/cp932.h"

namespace {

class DosListingTest : public DosFixture {};

TEST_F(DosListingTest, ListsDosNamesSortedWithDirectoriesMarked) {
    make_file("d/dir/b.txt", "");
    make_file("d/dir/A.TXT", "");
    make_file("d/dir/\xF0\x9F\x98\x80.txt", "");  // an emoji: no CP932 form, so not shown
    make_file("d/dir/\xE8\xA1\xA8.exe", "");      // a kanji: shown in CP932
    make_dir("d/dir/Sub");
    std::vector<w16::DosDirEntry> got;
    ASSERT_TRUE(w16::dos_list_dir("d:\\DIR", &got));
    std::string kanji;
    w16::utf8_to_cp932("\xE8\xA1\xA8.exe", &kanji);
    std::vector<std::pair<std::string, bool>> want = {{"A.TXT", false}, {"b.txt", false}, {"Sub", true}, {kanji, false}};
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(want[i].first, got[i].name) << i;
        EXPECT_EQ(want[i].second, got[i].is_dir) << i;
    }
    for (const char* bad : {"D:\\DIR\\A.TXT", "D:\\MISSING", "Q:\\", "D:\\DIR\\NUL"}) {
        got.assign(1, w16::DosDirEntry{});
        EXPECT_FALSE(w16::dos_list_dir(bad, &got)) << bad;
        EXPECT_TRUE(got.empty()) << bad;
    }
}

TEST_F(DosListingTest, DriveListHoldsTheMappedLetters) {
    std::vector<int> drives = w16::dos_mapped_drives();
    EXPECT_EQ((std::vector<int>{3, 4, 26}), drives);  // C: made per user, D: mapped here, Z: the root
}

}  // namespace
