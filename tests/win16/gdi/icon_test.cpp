// icon_test.cpp — icons: masks, alpha, DIB images of every depth, malformed images,
// the built-in IDI_ icons, and LoadIcon / LoadBitmap from the program's resources.
#include <cstring>
#include <string>
#include <vector>

#include "gdi/icon.h"
#include "support/picture.h"
#include "kernel/resource.h"
#include "win16/kernel.h"

namespace {

using qvtest::GdiCanvas;

// Reads a whole test image into a string. A failed read is only an EXPECT, because ASSERT needs a
// function that returns void, so the caller still gets a string back and goes on.
std::string fixture(const std::string& name) {
    std::string data;
    EXPECT_TRUE(w16::host()->files().read_file(std::string(QV_TEST_DATA) + "/win16/gdi/data/" + name, &data))
        << name;
    return data;
}

// Leaves the size at 0 x 0 unless the test asks for one; the tests that do so expect a 32 x 32
// icon from these images. The caller owns the handle and has to destroy it.
HICON icon_from(const std::string& data, int w = 0, int h = 0) {
    return w16::gdi_icon_from_dib(reinterpret_cast<const uint8_t*>(data.data()), data.size(), w, h);
}

// What every good fixture shows over a face-grey screen: its two colours
// left and right, the face in the transparent top-left corner.
std::vector<std::string> fixture_picture(char left, char right) {
    std::vector<std::string> rows;
    for (int y = 0; y < 32; ++y) {
        std::string row;
        // The corner test comes first, so it wins over the left colour. Row 0 is 8 face pixels, 8
        // left and 16 right; row 8 and below are 16 left and 16 right.
        for (int x = 0; x < 32; ++x) row += (x < 8 && y < 8) ? 'f' : (x < 16 ? left : right);
        rows.push_back(row);
    }
    return rows;
}

class GdiIcons : public GdiCanvas {
protected:
    // Face grey differs from the black, white, red and blue of the images, so a transparent pixel
    // can be told from a drawn one.
    void SetUp() override { make(32, 32, RGB(192, 192, 192)); }
};

TEST_F(GdiIcons, DibImagesOfEveryDepthDrawTheSamePicture) {
    struct Case {
        const char* file;
        char left, right;
    } cases[] = {
        {"icon_1bpp.dib", '#', '.'},  {"icon_4bpp.dib", 'r', 'b'},
        {"icon_8bpp.dib", 'r', 'b'},  {"icon_24bpp.dib", 'r', 'b'},
    };
    // One expected layout serves all depths. Only the letters differ, since the 1-bit image is
    // checked in black and white and the others in red and blue.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Three cases in a row expect the same red and blue picture. Without the clear, an icon
        // that drew nothing would pass on the pixels of the case before it.
        clear(RGB(192, 192, 192));
        HICON icon = icon_from(fixture(c.file));
        ASSERT_NE(icon, 0);
        EXPECT_TRUE(DrawIcon(hdc_, 0, 0, icon));
        expect_picture(0, 0, fixture_picture(c.left, c.right));
        EXPECT_TRUE(DestroyIcon(icon));
    }
}

TEST_F(GdiIcons, ThirtyTwoBitIconsBlendByAlpha) {
    HICON icon = icon_from(fixture("icon_32bpp_alpha.dib"));
    ASSERT_NE(icon, 0);
    DrawIcon(hdc_, 0, 0, icon);
    std::vector<std::string> want = fixture_picture('r', 'b');
    // The 4 x 4 block at the bottom right is half transparent and has no colour of its own in the
    // picture, so it is marked '?' and checked by value below. There 192 halves to 96 for red and
    // green, and blue is (255 + 192) / 2, rounded to 224.
    for (int y = 28; y < 32; ++y) want[y].replace(28, 4, 4, '?');
    expect_picture(0, 0, want);
    // Half of blue over half of the face grey.
    EXPECT_EQ(px(30, 30), RGB(96, 96, 224));
    DestroyIcon(icon);
}

TEST_F(GdiIcons, ImagesOfAnotherSizeAreScaledToTheAskedSize) {
    // Halving 32 x 32 to 16 x 16 halves the layout too: the transparent corner ends at 4 instead
    // of 8, and the colours meet at 8 instead of 16. So x = 1 shows the screen, x = 6 red and x =
    // 9 blue.
    HICON icon = icon_from(fixture("icon_8bpp.dib"), 16, 16);
    int w = 0, h = 0;
    ASSERT_TRUE(w16::gdi_icon_size(icon, &w, &h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    DrawIcon(hdc_, 0, 0, icon);
    EXPECT_EQ(px(1, 1), RGB(192, 192, 192));
    EXPECT_EQ(px(6, 1), RGB(255, 0, 0));
    EXPECT_EQ(px(9, 1), RGB(0, 0, 255));
    EXPECT_EQ(px(16, 1), RGB(192, 192, 192)) << "nothing beyond 16 pixels";
    DestroyIcon(icon);
}

TEST(GdiIconDecoding, MalformedImagesAreRefused) {
    const char* files[] = {
        "bad_empty.dib",          "bad_truncated_header.dib", "bad_truncated_palette.dib",
        "bad_truncated_bits.dib", "bad_no_mask_8bpp.dib",     "bad_odd_height.dib",
        "bad_negative_height.dib", "bad_depth_7.dib",         "bad_huge_width.dib",
        "bad_header_size.dib",
    };
    // A refused image must not leave a half-made icon behind, so the number of live icons is taken
    // here and compared at the end, after both loops.
    int icons = w16::live_count(w16::Live::kIcons);
    for (const char* f : files) EXPECT_EQ(icon_from(fixture(f), 32, 32), 0) << f;
    // Every prefix of a good image is refused or decodes; none reads beyond it.
    std::string good = fixture("icon_4bpp.dib");
    // Runs from the empty prefix to one byte short of the full image, and each of these must give
    // 0. The complete image is not tried here.
    for (size_t n = 0; n < good.size(); ++n) {
        // Each prefix gets a buffer of exactly n bytes. Passing a shorter length into the full
        // string would hide a read past the end, because valid bytes would still follow.
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        HICON h = w16::gdi_icon_from_dib(cut.data(), cut.size(), 32, 32);
        EXPECT_EQ(h, 0) << "prefix of " << n << " bytes";
    }
    EXPECT_EQ(w16::live_count(w16::Live::kIcons), icons);
}

TEST_F(GdiIcons, AndMaskAndXorPictureCombineWithTheScreen) {
    // Four kinds of pixel in one row: AND 0 / XOR black (black), AND 0 /
    // XOR white (white), AND 1 / XOR black (screen), AND 1 / XOR white
    // (screen inverted).
    const uint8_t and_bits[] = {0x30, 0x00};  // 0011 ...
    // The leftmost pixel is the highest bit and each row fills a 16-bit word, so only the top four
    // bits count. Read in pairs with the AND row, the columns give 0/0, 0/1, 1/0 and 1/1.
    const uint8_t xor_bits[] = {0x50, 0x00};  // 0101 ...
    HICON icon = CreateIcon(0, 4, 1, 1, 1, and_bits, xor_bits);
    ASSERT_NE(icon, 0);
    DrawIcon(hdc_, 0, 0, icon);
    // The inverted screen is 255 - 192 = 63 in each channel.
    qvtest::Legend l = {{'#', RGB(0, 0, 0)}, {'.', RGB(255, 255, 255)},
                        {'f', RGB(192, 192, 192)}, {'i', RGB(63, 63, 63)}};
    // The fifth letter is the column just right of the 4-pixel icon and must still show the
    // screen.
    expect_picture(0, 0, {"#.fif"}, l);
    DestroyIcon(icon);
    // The handle is dead after the first destroy, so both a second destroy and a draw have to
    // report failure.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIcon(hdc_, 0, 0, icon));
}

TEST_F(GdiIcons, DeferredIconsMakeTheirPixelsWhenFirstDrawn) {
    // A two-pixel icon: red, and transparent; a fill that leaves the pixels
    // short makes a transparent icon rather than reading past them.
    int made = 0;
    // The fill writes colours as 0xRRGGBB, so 0xFF0000 is red, unlike a COLORREF, where red is the
    // low byte. A mask value of 1 means transparent. The lambda counts its runs through a
    // reference, so made has to outlive the icon.
    HICON icon = w16::gdi_icon_deferred(2, 1, [&made](std::vector<uint32_t>* color, std::vector<uint8_t>* mask,
                                                      std::vector<uint8_t>*, bool* has_alpha) {
        ++made;
        *color = {0xFF0000, 0};
        *mask = {0, 1};
        *has_alpha = false;
    });
    // Gives one colour for two pixels and no mask at all. The whole icon then stays transparent,
    // even the pixel that did get a colour, as the second row of the picture below shows.
    HICON short_fill = w16::gdi_icon_deferred(2, 1, [](std::vector<uint32_t>* color, std::vector<uint8_t>*,
                                                       std::vector<uint8_t>*, bool*) { *color = {0xFF0000}; });
    ASSERT_NE(icon, 0);
    ASSERT_NE(short_fill, 0);
    int w = 0, h = 0;
    EXPECT_TRUE(w16::gdi_icon_size(icon, &w, &h));
    EXPECT_EQ(made, 0) << "the size needs no pixels";
    EXPECT_EQ(w, 2);
    EXPECT_TRUE(DrawIcon(hdc_, 0, 0, icon));
    EXPECT_TRUE(DrawIcon(hdc_, 0, 0, icon));
    // Two draws but one fill: the pixels made for the first draw are kept for the second.
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(DrawIcon(hdc_, 0, 1, short_fill));
    qvtest::Legend l = {{'r', RGB(255, 0, 0)}, {'f', RGB(192, 192, 192)}};
    expect_picture(0, 0, {"rf", "ff"}, l);
    DestroyIcon(icon);
    DestroyIcon(short_fill);
    // A width of 0 is refused when the icon is created, with no draw needed to find out.
    EXPECT_EQ(w16::gdi_icon_deferred(0, 1, [](auto*, auto*, auto*, bool*) {}), 0);
}

TEST_F(GdiIcons, CreateIconWithAlphaBlends) {
    uint8_t and_bits[4] = {0xFF, 0xFF, 0, 0};  // ignored once alpha is present
    // Bytes run blue, green, red, alpha. By the AND bits alone both pixels would be transparent,
    // so red at (0, 0) shows that alpha decides, and the grey at (1, 0) shows that alpha 0 hides a
    // red pixel.
    uint8_t bgra[2 * 4] = {0, 0, 255, 255, 0, 0, 255, 0};  // red opaque, red clear
    HICON icon = CreateIcon(0, 2, 1, 1, 32, and_bits, bgra);
    ASSERT_NE(icon, 0);
    DrawIcon(hdc_, 0, 0, icon);
    EXPECT_EQ(px(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(px(1, 0), RGB(192, 192, 192));
    DestroyIcon(icon);
}

TEST_F(GdiIcons, BuiltinIconsAreSharedAndLookAsWindowsShowsThem) {
    struct Case {
        LPCSTR id;
        COLORREF mark;  // a colour that only this icon shows
    } cases[] = {
        {IDI_HAND, RGB(255, 0, 0)},
        {IDI_EXCLAMATION, RGB(255, 255, 0)},
        {IDI_ASTERISK, RGB(0, 0, 255)},
        {IDI_QUESTION, RGB(0, 128, 0)},
        {IDI_APPLICATION, RGB(0, 0, 128)},
    };
    for (const Case& c : cases) {
        // The id is a small number carried in a string pointer. It is traced as a number because
        // printing it as a string would read from that address.
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(c.id));
        HICON icon = LoadIcon(0, c.id);
        ASSERT_NE(icon, 0);
        EXPECT_EQ(LoadIcon(0, c.id), icon) << "one shared icon";
        // The refused destroy must also leave the icon usable, as the same handle is drawn right
        // after this.
        EXPECT_FALSE(DestroyIcon(icon)) << "system icons stay";
        clear(RGB(192, 192, 192));
        DrawIcon(hdc_, 0, 0, icon);
        EXPECT_EQ(px(0, 0), RGB(192, 192, 192)) << "a transparent corner";
        // Each comparison adds 0 or 1, so this counts pixels. More than 20 are wanted, so that a
        // few stray ones do not pass for the icon's main colour.
        int marks = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) marks += px(x, y) == c.mark;
        }
        EXPECT_GT(marks, 20);
        for (const Case& other : cases) {
            // Skips the icon's own colour, and every pair in which either side is the dark blue of
            // IDI_APPLICATION. That colour may therefore appear in the other icons without failing
            // the test.
            if (other.id == c.id || other.mark == RGB(0, 0, 128) || c.mark == RGB(0, 0, 128)) {
                continue;
            }
            int foreign = 0;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) foreign += px(x, y) == other.mark;
            }
            EXPECT_EQ(foreign, 0) << "shows the colour of another icon";
        }
    }
    // An id that is not built in gives 0 instead of some default icon.
    EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(32600)), 0);
}

// A resource directory of one icon group (one 8-bit 32 x 32 image) and one
// bitmap (a 4 x 2 8-bit DIB).
class GdiLoad : public GdiCanvas {
protected:
    // The order matters: the directory entries hold plain pointers into image_, group_ and
    // bitmap_, so these are filled first and must not be resized while the directory is in use.
    void SetUp() override {
        make(32, 32, RGB(192, 192, 192));
        image_ = fixture("icon_8bpp.dib");
        // The image size is stored low byte first in the two lowest bytes, so an image of 2216
        // bytes would be written as 168, 8. The image has to stay below 65536 bytes for this to
        // hold.
        const uint8_t group[] = {0, 0, 1, 0, 1, 0,                  // reserved, type 1, count 1
                                 32, 32, 0, 0, 1, 0, 8, 0,          // 32 x 32, 1 plane, 8 bits
                                 static_cast<uint8_t>(image_.size()),
                                 static_cast<uint8_t>(image_.size() >> 8), 0, 0, 7, 0};  // id 7
        group_.assign(group, group + sizeof group);
        bitmap_ = make_bitmap();
        // Types 14, 3 and 2 are the Windows numbers for an icon group, an icon image and a bitmap.
        // The group and the bitmap are found by name, the image by id 7, which must equal the last
        // word of the group data.
        entries_[0] = {14, nullptr, 0, "IDI00_QUORVL", group_.data(),
                       static_cast<DWORD>(group_.size())};
        entries_[1] = {3, nullptr, 7, nullptr, reinterpret_cast<const BYTE*>(image_.data()),
                       static_cast<DWORD>(image_.size())};
        entries_[2] = {2, nullptr, 0, "IDB_HASKWIND", bitmap_.data(),
                       static_cast<DWORD>(bitmap_.size())};
        // The counts 3 and 1 have to match the lengths of entries_ and groups_.
        dir_ = {entries_, 3, groups_, 1};
        w16::resource_use_directory(&dir_);
    }
    void TearDown() override {
        // Takes the directory out of use before the members it points to are destroyed. It also
        // lets later tests reach the program's own resources, which use the same two names.
        w16::resource_use_directory(nullptr);
        GdiCanvas::TearDown();
    }
    static std::vector<uint8_t> make_bitmap() {
        // A 40-byte header, 256 palette entries of 4 bytes and two rows of 4 bytes make 1072
        // bytes. The zero fill leaves palette index 0 black.
        std::vector<uint8_t> b(40 + 256 * 4 + 2 * 4, 0);
        BITMAPINFOHEADER h{40, 4, 2, 1, 8, 0, 0, 0, 0, 0, 0};
        std::memcpy(b.data(), &h, sizeof h);
        uint8_t* pal = b.data() + 40;
        // Palette entries are stored blue, green, red, unused, so red is at offset 2 of an entry
        // and green at offset 1.
        pal[4 * 1 + 2] = 255;  // index 1 red
        pal[4 * 2 + 1] = 255;  // index 2 green
        uint8_t* bits = pal + 256 * 4;
        // DIB rows are padded to 4 bytes; at 4 pixels of 8 bits they need no padding.
        const uint8_t rows[2][4] = {{2, 2, 2, 2}, {1, 0, 1, 0}};  // bottom row first
        std::memcpy(bits, rows, sizeof rows);
        return b;
    }
    std::string image_;
    std::vector<uint8_t> group_, bitmap_;
    w16::ResourceEntry entries_[3]{};
    WORD groups_[1] = {0};
    w16::ResourceDirectory dir_{};
};

TEST_F(GdiLoad, LoadIconGivesAFreshIconOfTheNamedGroup) {
    // Lower case on purpose: resource names are matched without regard to case.
    HICON a = LoadIcon(1, "idi00_quorvl");
    HICON b = LoadIcon(1, "IDI00_QUORVL");
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b) << "each load is its own icon";
    DrawIcon(hdc_, 0, 0, a);
    expect_picture(0, 0, fixture_picture('r', 'b'));
    // Loaded icons belong to the caller, so destroying them succeeds, unlike the built-in ones.
    EXPECT_TRUE(DestroyIcon(a));
    EXPECT_TRUE(DestroyIcon(b));
    EXPECT_EQ(LoadIcon(1, "IDI99_NONE"), 0);
}

TEST_F(GdiLoad, LoadBitmapGivesTheBitmapTopRowFirst) {
    HBITMAP bmp = LoadBitmap(1, "IDB_HASKWIND");
    ASSERT_NE(bmp, 0);
    BITMAP bm{};
    GetObject(bmp, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 2);
    HDC mem = CreateCompatibleDC(hdc_);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(hdc_, 0, 0, 4, 2, mem, 0, 0, SRCCOPY);
    qvtest::Legend l = {{'r', RGB(255, 0, 0)}, {'#', RGB(0, 0, 0)}, {'G', RGB(0, 255, 0)}};
    // The row of index 1 and 0 comes last in the DIB and must appear on top; the green row comes
    // first and must end up below it.
    expect_picture(0, 0, {"r#r#", "GGGG"}, l);
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(mem, old);
    DeleteDC(mem);
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_EQ(LoadBitmap(1, "IDB_NONE"), 0);
}

}  // namespace

namespace {

// The program's own resources, as the bar loads them.
TEST(GdiProgramResources, AboutBitmapAndClassIconLoad) {
    // No test directory is in use here. The size tells the two sources apart: this bitmap is 128 x
    // 32, while the one GdiLoad registers under the same name is 4 x 2.
    HBITMAP bmp = LoadBitmap(1, "IDB_HASKWIND");
    ASSERT_NE(bmp, 0);
    BITMAP bm{};
    GetObject(bmp, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 128);
    EXPECT_EQ(bm.bmHeight, 32);
    EXPECT_TRUE(DeleteObject(bmp));
    HICON icon = LoadIcon(1, "IDI00_QUORVL");
    ASSERT_NE(icon, 0);
    int w = 0, h = 0;
    ASSERT_TRUE(w16::gdi_icon_size(icon, &w, &h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    EXPECT_TRUE(DestroyIcon(icon));
}

}  // namespace
