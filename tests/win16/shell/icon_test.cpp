// icon_test.cpp — ExtractIcon on .ico, PE and NE files built here, on this
// program's own file, on PNG and XPM pictures and on host programs through
// the icon theme; counts, the 0 and 1 results, the image chosen for 32 x 32,
// the cache, and malformed files.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <functional>

#include "gdi/gdi_objects.h"
#include "support/icon_builders.h"
#include "kernel/module.h"
#include "kernel/resource.h"
#include "shell/icon_formats.h"
#include "shell_fixture.h"
#include "win16/gdi.h"
#include "win16/shell.h"

using namespace w16;
using iconfile::Image;

namespace {

// Builds icon files and pictures in memory, writes them to the test tree and checks what
// ExtractIcon makes of them. Most pictures are one solid colour with a clear top-left pixel, so
// centre_of can tell from two pixels which image was chosen and whether its transparency survived.
// It extracts, looks and destroys in one go; the test of late drawing does these steps apart. The
// malformed files skip the disk and go straight to icon_load_bytes, which reports icons found and
// icons that decode separately.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;

// A 32 x 32 XPM of one colour whose top-left pixel is transparent.
std::string xpm(const char* colour) {
    // The header announces 32 x 32, two colours and one character per pixel: a space is
    // transparent and '#' is the given colour.
    std::string s = "/* XPM */\nstatic char *x[] = {\n\"32 32 2 1\",\n\"  c None\",\n\"# c ";
    s += colour;
    s += "\",\n";
    for (int y = 0; y < 32; ++y) {
        s += '"';
        // Just the first character of the first row is a space; with the 31 that follow, each row
        // comes to 32.
        s += y == 0 ? ' ' : '#';
        s.append(31, '#');
        s += "\",\n";
    }
    return s + "};\n";
}

std::string png(int side, uint32_t rgb) {
    std::vector<uint8_t> px(size_t(side) * side * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = uint8_t(rgb >> 16);
        px[i + 1] = uint8_t(rgb >> 8);
        px[i + 2] = uint8_t(rgb);
        // Pixel 0 gets alpha 0 and the others 255, which gives the clear corner that centre_of
        // insists on.
        px[i + 3] = i == 0 ? 0 : 255;
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = uint32_t(side);
    img.height = uint32_t(side);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Called twice: with no memory given, libpng only reports the size needed, and the second call
    // writes into a string of that size.
    EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr));
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr));
    return out;
}

class ExtractIconTest : public ShellFixture {
protected:
    void TearDown() override {
        // The directory set by the test of the program's own file is global, and would otherwise
        // still answer in later tests.
        resource_use_directory(nullptr);
        ShellFixture::TearDown();
    }

    // The picture of an extracted icon: the colour of its centre pixel and
    // whether the top-left pixel lets the screen through.
    struct Seen {
        uint32_t centre = 0;
        bool corner_clear = false;
    };
    // Reads the decoded pixels through gdi_icon. An icon with alpha is clear where alpha is 0, one
    // without it where the mask is not 0. The centre is element 16 * 32 + 16 = 528, with the top
    // byte masked off to compare with the colours above.
    static Seen look(HICON h) {
        Seen s;
        IconObj* ic = gdi_icon(h);
        EXPECT_NE(ic, nullptr);
        if (!ic) return s;
        EXPECT_EQ(ic->width, 32);
        EXPECT_EQ(ic->height, 32);
        s.centre = ic->color[16 * 32 + 16] & 0xFFFFFF;
        s.corner_clear = ic->has_alpha ? ic->alpha[0] == 0 : ic->mask[0] != 0;
        return s;
    }

    // Needs an image with a clear top-left pixel, or the check fails even when the colour is
    // right. The handle is destroyed here, so callers have nothing to free.
    uint32_t centre_of(const char* file, UINT index) {
        HICON h = ExtractIcon(0, file, index);
        EXPECT_GT(h, 1) << file << " #" << index;
        // 0 and 1 are results and not handles, so they must not be looked at or destroyed. 0xDEAD
        // matches none of the colours the tests expect.
        if (h <= 1) return 0xDEAD;
        Seen s = look(h);
        EXPECT_TRUE(s.corner_clear) << file << " #" << index;
        DestroyIcon(h);
        return s.centre;
    }
};

TEST_F(ExtractIconTest, CountsAndResultsForEachKindOfFile) {
    make_file("d/one.ico", iconfile::ico({{32, 32, 8, kRed}}));
    make_file("d/two.dll", iconfile::pe({{{32, 32, 8, kRed}}, {{32, 32, 4, kGreen}}}));
    make_file("d/three.exe", iconfile::ne({{{32, 32, 4, kRed}}, {{32, 32, 8, kGreen}}, {{32, 32, 1, kBlue}}}));
    make_file("d/none.exe", iconfile::pe({}));
    make_file("d/readme.txt", "no icons here");
    make_file("d/pic.png", png(32, kBlue));
    make_file("d/pic.xpm", xpm("#00FF00"));
    make_dir("d/folder");
    ASSERT_EQ(mkfifo(host("d/pipe.ico").c_str(), 0644), 0);  // opening it would block
    // The two failure results differ: 0 means the file is of a kind that holds icons but has none
    // at that index, 1 that it is no such file. NONE.EXE therefore gives 0 and README.TXT gives 1,
    // though both count 0.
    struct Case {
        const char* file;
        UINT count;       // ExtractIcon(..., 0xFFFF)
        HICON first;      // index 0: 2 meaning "a handle"
        HICON beyond;     // index == count
    };
    const HICON kHandle = 2;
    const Case cases[] = {
        {"D:\\ONE.ICO", 1, kHandle, 0},
        {"D:\\TWO.DLL", 2, kHandle, 0},
        {"D:\\THREE.EXE", 3, kHandle, 0},
        {"D:\\NONE.EXE", 0, 0, 0},
        {"D:\\PIC.PNG", 1, kHandle, 0},
        {"D:\\PIC.XPM", 1, kHandle, 0},
        {"D:\\README.TXT", 0, 1, 1},
        {"D:\\MISSING.ICO", 0, 1, 1},
        {"D:\\FOLDER", 0, 1, 1},
        {"D:\\PIPE.ICO", 0, 1, 1},
        {"", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Index 0xFFFF returns the count in place of a handle, so there is nothing to destroy.
        EXPECT_EQ(UINT(ExtractIcon(0, c.file, 0xFFFF)), c.count);
        HICON first = ExtractIcon(0, c.file, 0);
        if (c.first == kHandle) {
            EXPECT_GT(first, 1);
            DestroyIcon(first);
        } else {
            EXPECT_EQ(first, c.first);
        }
        // The index just past the last icon. Where the count is 0 this asks for index 0 again, so
        // both columns agree in those rows.
        EXPECT_EQ(ExtractIcon(0, c.file, c.count), c.beyond);
    }
    EXPECT_EQ(ExtractIcon(0, nullptr, 0), 1);
}

TEST_F(ExtractIconTest, IconsComeInFileOrderWithTheirOwnPictures) {
    // Depths are mixed on purpose, so each icon in a file goes through a different pixel layout.
    make_file("d/lib.dll", iconfile::pe({{{32, 32, 8, kRed}}, {{32, 32, 24, kGreen}}, {{32, 32, 1, 0xFFFFFF}}}));
    make_file("d/old.exe", iconfile::ne({{{32, 32, 4, kBlue}}, {{32, 32, 8, kGrey}}}));
    EXPECT_EQ(centre_of("D:\\LIB.DLL", 0), kRed);
    EXPECT_EQ(centre_of("D:\\LIB.DLL", 1), kGreen);
    EXPECT_EQ(centre_of("D:\\LIB.DLL", 2), 0xFFFFFFu);
    EXPECT_EQ(centre_of("D:\\OLD.EXE", 0), kBlue);
    EXPECT_EQ(centre_of("D:\\OLD.EXE", 1), kGrey);
}

TEST_F(ExtractIconTest, ChoosesTheImageThatSuits32x32Best) {
    struct Case {
        const char* name;
        std::vector<Image> images;
        uint32_t expected;
    };
    // Size comes before depth: 32 x 32 at 4 bits beats 48 x 48 at 8. In the third row 16 and 48
    // are both 16 away from 32 and equally deep, and the larger wins; the 256 image loses in spite
    // of its 32 bits.
    const Case cases[] = {
        {"exact size wins", {{16, 16, 8, kRed}, {32, 32, 4, kGreen}, {48, 48, 8, kBlue}}, kGreen},
        {"then the deepest colours", {{32, 32, 4, kRed}, {32, 32, 24, kGreen}, {32, 32, 8, kBlue}}, kGreen},
        {"else the nearest size", {{16, 16, 8, kRed}, {48, 48, 8, kBlue}, {256, 256, 32, kGreen, true}}, kBlue},
        {"a larger image is scaled", {{48, 48, 32, kGrey, true}}, kGrey},
        {"a smaller image is scaled", {{16, 16, 4, kBlue}}, kBlue},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own file, pick0.ico and so on. Dropping the leading "d/" and adding
        // "D:\" gives its DOS name.
        std::string rel = "d/pick" + std::to_string(n++) + ".ico";
        make_file(rel, iconfile::ico(c.images));
        std::string dos = "D:\\" + rel.substr(2);
        EXPECT_EQ(centre_of(dos.c_str(), 0), c.expected);
    }
}

TEST_F(ExtractIconTest, OwnProgramFileGivesItsResourcesByNumber) {
    // A resource directory of six icons, as the resource compiler numbers them.
    static const uint32_t colours[] = {kRed, kGreen, kBlue, kGrey, 0x123456, 0xFFFF00};
    // Static, because the directory is made of raw pointers into these vectors and must not
    // outlive what they point to.
    static std::vector<std::string> blobs;
    static std::vector<ResourceEntry> entries;
    static std::vector<WORD> groups;
    blobs.clear();
    entries.clear();
    groups.clear();
    for (WORD i = 0; i < 6; ++i) {
        Image im{32, 32, 8, colours[i]};
        std::string d = iconfile::dib(im);
        blobs.push_back(d);
        // The group names its image by the number i + 1, which has to match the number given to
        // the image's entry below.
        blobs.push_back(iconfile::group({im}, {d}, WORD(i + 1)));
    }
    // A second loop, since the entries keep pointers into the strings and a push_back on blobs
    // could still move them. Image i sits at i * 2 and its group right after it.
    for (WORD i = 0; i < 6; ++i) {
        const std::string& d = blobs[i * 2];
        const std::string& g = blobs[i * 2 + 1];
        // Type 3 is an icon image and type 14 an icon group, the numbers Windows uses for these
        // resources.
        entries.push_back({3, nullptr, WORD(i + 1), nullptr, reinterpret_cast<const BYTE*>(d.data()), DWORD(d.size())});
        entries.push_back({14, nullptr, WORD(i + 1), nullptr, reinterpret_cast<const BYTE*>(g.data()), DWORD(g.size())});
        // Stores where the group entry stands in the list: 1, 3, 5 and so on up to 11.
        groups.push_back(WORD(entries.size() - 1));
    }
    static ResourceDirectory dir;
    dir = ResourceDirectory{entries.data(), WORD(entries.size()), groups.data(), WORD(groups.size())};
    resource_use_directory(&dir);
    char self[260];
    ASSERT_GT(GetModuleFileName(0, self, sizeof self), 0);
    // Twelve entries but six icons: groups are counted, not the images they refer to.
    EXPECT_EQ(UINT(ExtractIcon(0, self, 0xFFFF)), 6u);
    EXPECT_EQ(centre_of(self, 4), 0x123456u);  // the separator icon's number
    EXPECT_EQ(centre_of(self, 5), 0xFFFF00u);  // the page icon's number
    EXPECT_EQ(ExtractIcon(0, self, 6), 0);
}

TEST_F(ExtractIconTest, HostProgramsAndDesktopEntriesUseTheIconTheme) {
    make_program("d/bin/qvtool", "#!/bin/sh\n");
    // The Exec line ties the program to this entry, and its Icon line gives the name to look up in
    // the theme.
    make_file("xdg/applications/qvtool.desktop",
              "[Desktop Entry]\nType=Application\nName=Tool\nExec=qvtool %f\nIcon=qvtool\n");
    make_file("xdg/icons/hicolor/48x48/apps/qvtool.png", png(48, kRed));
    make_file("xdg/icons/hicolor/32x32/apps/qvtool.xpm", xpm("#0000FF"));  // nearer 32: wins
    // Here the icon comes from the entry's own Icon line; the program it starts has no part in it.
    make_file("d/launch.desktop", "[Desktop Entry]\nType=Application\nExec=true\nIcon=qvtool\n");
    make_program("d/bin/plain", "#!/bin/sh\n");
    EXPECT_EQ(UINT(ExtractIcon(0, "D:\\BIN\\QVTOOL", 0xFFFF)), 1u);
    EXPECT_EQ(centre_of("D:\\BIN\\QVTOOL", 0), kBlue);
    EXPECT_EQ(centre_of("qvtool", 0), kBlue);  // a bare name is found along PATH
    EXPECT_EQ(centre_of("D:\\LAUNCH.DESKTOP", 0), kBlue);
    EXPECT_EQ(ExtractIcon(0, "D:\\BIN\\PLAIN", 0), 1);  // nothing names an icon for it
}

TEST_F(ExtractIconTest, CacheFollowsChangesOfTheFile) {
    make_file("d/change.ico", iconfile::ico({{32, 32, 8, kRed}}));
    EXPECT_EQ(centre_of("D:\\CHANGE.ICO", 0), kRed);
    // Asked again with the file unchanged, so an answer from the cache must give the same picture.
    EXPECT_EQ(centre_of("D:\\CHANGE.ICO", 0), kRed);
    // Same name, new contents. A cache that went by name alone would still answer red.
    make_file("d/change.ico", iconfile::ico({{16, 16, 4, kGrey}, {32, 32, 24, kGreen}}));
    EXPECT_EQ(centre_of("D:\\CHANGE.ICO", 0), kGreen);
}

// Icons are decoded when first drawn: a handle drawn after its file changed,
// and after another handle of the same icon was made and destroyed (as the
// bar's page building does), shows the file as it was when extracted.
TEST_F(ExtractIconTest, AHandleDrawnLaterShowsTheFileAsItWasExtracted) {
    make_file("d/later.ico", iconfile::ico({{32, 32, 8, kRed}}));
    HICON first = ExtractIcon(0, "D:\\LATER.ICO", 0);
    HICON second = ExtractIcon(0, "D:\\LATER.ICO", 0);
    ASSERT_GT(first, 1);
    ASSERT_GT(second, 1);
    // Destroying one handle must not take away the image data that the other still needs.
    EXPECT_TRUE(DestroyIcon(first));
    make_file("d/later.ico", iconfile::ico({{16, 16, 4, kGrey}, {32, 32, 24, kGreen}}));
    HICON changed = ExtractIcon(0, "D:\\LATER.ICO", 0);
    ASSERT_GT(changed, 1);
    // The first look at this handle, made after the file was rewritten, so red can only come from
    // what was kept at extraction.
    EXPECT_EQ(look(second).centre, kRed);
    EXPECT_EQ(look(changed).centre, kGreen);
    DestroyIcon(second);
    DestroyIcon(changed);
}

// Damaged files: each parser must stay inside the bytes and give fewer (or
// no) icons, never a crash; the sanitizer builds check the "inside".
TEST_F(ExtractIconTest, MalformedFilesGiveNoIconsAndNoHarm) {
    using iconfile::put16;
    using iconfile::put32;
    const std::string goodIco = iconfile::ico({{32, 32, 8, kRed}});
    const std::string goodPe = iconfile::pe({{{32, 32, 8, kRed}}});
    const std::string goodNe = iconfile::ne({{{32, 32, 8, kRed}}});
    // Start of the first section header: 64 bytes of DOS header, 4 of signature, 20 of file header
    // and 224 of optional header, 312 in all. Adding 20 reaches the field with the section's place
    // in the file.
    const size_t peSection = 0x40 + 4 + 20 + 224;
    // Takes the string by value, so the good files stay whole for the next case and for the check
    // at the end.
    auto patched = [](std::string s, const std::function<void(std::string&)>& f) {
        f(s);
        return s;
    };
    // Three separate answers: whether the bytes are recognised as a file with icons, how many
    // icons are listed, and how many of them decode. A damaged image in an intact .ico list gives
    // true, 1 and 0.
    struct Case {
        const char* name;
        std::string bytes;
        bool file_with_icons;
        size_t icons;
        size_t decodable;
    };
    // In the .ico the single entry starts at byte 6, with its size at 14 and its offset at 18, and
    // the bitmap header follows at 22. A PE whose header cannot be reached is not recognised,
    // whereas one damaged further in is recognised with no icons. The looping subdirectory points
    // back at offset 0, the root, so the walk must end by itself.
    const Case cases[] = {
        {"ico header only", goodIco.substr(0, 6), false, 0, 0},
        {"ico entries cut", goodIco.substr(0, 12), false, 0, 0},
        {"ico image beyond the end", patched(goodIco, [](std::string& s) { put32(s, 18, 0xFFFFFF00u); }), true, 1, 0},
        {"ico image size huge", patched(goodIco, [](std::string& s) { put32(s, 14, 0xFFFFFFFFu); }), true, 1, 0},
        {"ico pixels cut", goodIco.substr(0, goodIco.size() - 200), true, 1, 0},
        {"dib width huge", patched(goodIco, [](std::string& s) { put32(s, 22 + 4, 100000); }), true, 1, 0},
        {"dib odd depth", patched(goodIco, [](std::string& s) { put16(s, 22 + 14, 7); }), true, 1, 0},
        {"dib compressed", patched(goodIco, [](std::string& s) { put32(s, 22 + 16, 1); }), true, 1, 0},
        {"dib header size huge", patched(goodIco, [](std::string& s) { put32(s, 22, 0x7FFFFFFF); }), true, 1, 0},
        {"pe header beyond the end", patched(goodPe, [](std::string& s) { put32(s, 0x3C, 0xFFFFFFF0u); }), false, 0, 0},
        {"pe section beyond the end", patched(goodPe, [&](std::string& s) { put32(s, peSection + 20, 0x7FFFFFF0u); }), true, 0, 0},
        {"pe too many sections", patched(goodPe, [](std::string& s) { put16(s, 0x46, 0xFFFF); }), true, 0, 0},
        {"pe directory count huge", patched(goodPe, [](std::string& s) { put16(s, 0x200 + 14, 0xFFFF); }), true, 0, 0},
        {"pe subdirectory loops to root", patched(goodPe, [](std::string& s) { put32(s, 0x200 + 20, 0x80000000u); }), true, 0, 0},
        {"pe cut in its resources", goodPe.substr(0, 0x230), true, 0, 0},
        {"ne alignment shift huge", patched(goodNe, [](std::string& s) { put16(s, 0x80, 40); }), true, 0, 0},
        {"ne type count runs off", patched(goodNe, [](std::string& s) { put16(s, 0x82 + 2, 0xFFFF); }), true, 0, 0},
        {"ne table beyond the end", patched(goodNe, [](std::string& s) { put16(s, 0x40 + 0x24, 0xFFF0); }), true, 0, 0},
        {"ne cut in its data", goodNe.substr(0, goodNe.size() - 300), true, 0, 0},
        {"png cut", png(32, kRed).substr(0, 40), true, 1, 0},
        {"xpm too large", "/* XPM */ \"99999 2 1 1\", \"a c #000000\", \"aa\", \"aa\"", true, 1, 0},
        {"xpm rows missing", "/* XPM */ \"2 2 1 1\", \"a c #000000\", \"aa\"", true, 1, 0},
        {"xpm short row", "/* XPM */ \"2 2 1 1\", \"a c #000000\", \"aa\", \"a\"", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileIcons fi;
        EXPECT_EQ(icon_load_bytes(c.bytes, &fi), c.file_with_icons);
        EXPECT_EQ(fi.icons.size(), c.icons);
        size_t decodable = 0;
        // Counts the true flags, as each adds 1.
        for (bool ok : fi.decoded) decodable += ok;
        EXPECT_EQ(decodable, c.decodable);
    }
    // The good ones, for contrast.
    for (const std::string* good : {&goodIco, &goodPe, &goodNe}) {
        // The same bytes unpatched, which shows that the failures above come from the damage and
        // not from the builders.
        FileIcons fi;
        EXPECT_TRUE(icon_load_bytes(*good, &fi));
        ASSERT_EQ(fi.decoded.size(), 1u);
        EXPECT_TRUE(fi.decoded[0]);
    }
}

}  // namespace
