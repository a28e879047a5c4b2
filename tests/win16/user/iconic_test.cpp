// iconic_test.cpp — minimized windows on a desktop that shows no icons: USER
// shows each as its class icon with its title below, along the bottom of the
// screen; a double click restores the window, a click opens its menu of
// restore and close, a drag moves the icon. A desktop that shows iconic
// windows itself gets no icon of USER's.
#include <string>
#include <vector>

#include "harness/harness_menus.h"
#include "user/window.h"
#include "support/cp932.h"
#include "user_fixture.h"

namespace qvtest {
namespace {

using w16::Harness;

constexpr uint32_t kIconRed = 0xFF0000;
constexpr uint32_t kDesktopGrey = 0xC0C0C0;  // COLOR_BACKGROUND
constexpr uint32_t kHighlight = 0x000080;     // COLOR_HIGHLIGHT
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// The places of the first two icons on a 640 x 480 screen: 75 pixels apart,
// with room for the title below.
const RECT kFirstIcon = {21, 424, 53, 456};
const RECT kSecondIcon = {96, 424, 128, 456};

// A red 32 x 32 icon whose top-left 8 x 8 corner is transparent.
HICON red_icon() {
    std::vector<BYTE> and_bits(32 * 4, 0), xor_bits(32 * 32 * 4, 0);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            bool clear = x < 8 && y < 8;
            if (clear) and_bits[(size_t)y * 4 + x / 8] |= (BYTE)(0x80 >> (x % 8));
            else xor_bits[((size_t)y * 32 + x) * 4 + 2] = 0xFF;  // B, G, R, A
        }
    return CreateIcon(0, 32, 32, 1, 32, and_bits.data(), xor_bits.data());
}

class Iconic : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = recording_proc;
        wc.hInstance = Harness::kInstance;
        wc.hIcon = red_icon();
        wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
        wc.lpszClassName = "ICONIC";
        ASSERT_NE(0, RegisterClass(&wc));
    }

    HWND window(int x, int y, const char* title = "test") {
        return CreateWindow("ICONIC", title, WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX, x, y,
                            200, 60, 0, 0, Harness::kInstance, nullptr);
    }
};

// The icon window USER shows for owner; 0 when there is none.
HWND icon_of(const Harness& h, HWND owner) {
    for (HWND t : h.z_order()) {
        w16::WindowInfo wi = h.info(t);
        if (wi.class_name == "#32772" && wi.owner == owner) return t;
    }
    return 0;
}

RECT window_rect(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r;
}

POINT centre(const RECT& r) { return POINT{(int16_t)((r.left + r.right) / 2), (int16_t)((r.top + r.bottom) / 2)}; }

// How many screen pixels of the title strip under an icon have this colour.
int title_pixels(const Harness& h, HWND icon, uint32_t rgb) {
    RECT r = window_rect(icon);
    int n = 0;
    for (int y = r.top + 34; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++) n += h.screen_pixel(x, y) == rgb;
    return n;
}

// Keeps a picture of the screen where a check failed.
void keep_screen_on_failure(const Harness& h, const char* name) {
    if (!::testing::Test::HasFailure()) return;
    std::string dir = std::string(QV_BINARY_DIR) + "/gdi_failures";
    w16::host()->files().make_dirs(dir);
    h.save_screen_png(dir + "/Iconic." + name + ".png");
}

TEST_F(Iconic, MinimizedWindowsShowTheirIconAndTitleAlongTheBottom) {
    HWND first = window(40, 30, "test");
    HWND second = window(300, 200, "second");
    ShowWindow(first, SW_MINIMIZE);
    ShowWindow(second, SW_MINIMIZE);
    h.call([&](Harness& hh) {
        EXPECT_EQ(kFirstIcon, window_rect(first));
        EXPECT_EQ(kSecondIcon, window_rect(second));
        const struct {
            HWND owner;
            RECT icon;
        } icons[] = {{first, kFirstIcon}, {second, kSecondIcon}};
        for (const auto& c : icons) {
            HWND icon = icon_of(hh, c.owner);
            ASSERT_NE(0, icon);
            w16::WindowInfo wi = hh.info(icon);
            EXPECT_TRUE(wi.visible);
            EXPECT_FALSE(wi.active);
            RECT r = wi.rect;
            // The icon at the top, the title's label below, centred on it.
            EXPECT_EQ(c.icon.top, r.top);
            EXPECT_EQ(c.icon.left + c.icon.right, r.left + r.right);
            EXPECT_LE(r.bottom, 480);
            EXPECT_GE(r.bottom - r.top, 32 + 16);
            EXPECT_EQ(kIconRed, hh.screen_pixel(c.icon.left + 20, c.icon.top + 20));
            EXPECT_EQ(kDesktopGrey, hh.screen_pixel(c.icon.left + 2, c.icon.top + 2)) << "transparent";
            EXPECT_GT(title_pixels(hh, icon, kBlack), 20) << "the title is written";
            EXPECT_EQ(0, title_pixels(hh, icon, kHighlight)) << "not active";
        }
        keep_screen_on_failure(hh, "two_icons");
        // A restored window frees its place; the next icon takes it.
        OpenIcon(first);
        EXPECT_EQ(0, icon_of(hh, first));
        HWND third = window(10, 10, "third");
        ShowWindow(third, SW_MINIMIZE);
        EXPECT_EQ(kFirstIcon, window_rect(third));
        EXPECT_NE(0, icon_of(hh, third));
        PostQuitMessage(0);
    });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

TEST_F(Iconic, ADoubleClickRestoresTheWindowWhereItWasUnlessItRefuses) {
    const struct {
        const char* name;
        bool opens;
    } cases[] = {{"opens", true}, {"refuses WM_QUERYOPEN", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = window(40, 30);
        RECT before = window_rect(w);
        ShowWindow(w, SW_MINIMIZE);
        rec.clear();
        rec.react = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
            if (hwnd != w || msg != WM_QUERYOPEN) return false;
            *result = c.opens;
            return true;
        };
        POINT at = centre(kFirstIcon);
        h.double_click(at.x, at.y)
            .wait(10)
            .call([&](Harness& hh) {
                EXPECT_EQ(1u, rec.of(WM_QUERYOPEN, w).size());
                EXPECT_EQ(0, w16::tracked_menu_depth()) << "no menu stays open";
                EXPECT_EQ(!c.opens, (bool)IsIconic(w));
                if (c.opens) {
                    EXPECT_EQ(before, window_rect(w));
                    EXPECT_EQ(0, icon_of(hh, w));
                    ASSERT_FALSE(rec.of(WM_SIZE, w).empty());
                    EXPECT_EQ(SIZE_RESTORED, rec.of(WM_SIZE, w).back().wp);
                    EXPECT_EQ(MAKELPARAM(200, 60), rec.of(WM_SIZE, w).back().lp);
                    EXPECT_EQ(w, GetActiveWindow());
                    EXPECT_EQ(0xC0C0C0u, hh.screen_pixel(before.left + 100, before.top + 30));
                } else {
                    EXPECT_EQ(kFirstIcon, window_rect(w));
                    EXPECT_NE(0, icon_of(hh, w));
                    EXPECT_TRUE(rec.of(WM_SIZE, w).empty());
                }
                PostQuitMessage(0);
            });
        loop();
        EXPECT_TRUE(h.ok()) << h.report();
        rec.react = nullptr;
        DestroyWindow(w);
    }
}

TEST_F(Iconic, AClickActivatesAndOpensTheMenuOfRestoreAndClose) {
    const struct {
        const char* name;
        UINT command;
    } cases[] = {{"restore", SC_RESTORE}, {"close", SC_CLOSE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = window(40, 30);
        RECT before = window_rect(w);
        ShowWindow(w, SW_MINIMIZE);
        HWND icon = 0;
        POINT at = centre(kFirstIcon);
        h.call([&](Harness& hh) { icon = icon_of(hh, w); })
            .click(at.x, at.y);
        w16::wait_for_menu(h).call([&](Harness& hh) {
            EXPECT_EQ(w, GetActiveWindow());
            EXPECT_TRUE(IsIconic(w));
            std::vector<w16::TrackedMenuItem> items = w16::tracked_menu_items(0);
            ASSERT_EQ(2u, items.size());
            EXPECT_EQ((UINT)SC_RESTORE, items[0].id);
            EXPECT_EQ(cp932("元のサイズに戻す(&R)"), items[0].text);
            EXPECT_EQ((UINT)SC_CLOSE, items[1].id);
            EXPECT_EQ(cp932("閉じる(&C)\tAlt+F4"), items[1].text);
            for (const w16::TrackedMenuItem& it : items) EXPECT_FALSE(it.flags & MF_GRAYED);
            EXPECT_LE(items[1].rect.bottom, window_rect(icon).top) << "above the icon";
            // The active window's title is on a highlight label.
            EXPECT_GT(title_pixels(hh, icon, kHighlight), 20);
            EXPECT_GT(title_pixels(hh, icon, kWhite), 10);
            keep_screen_on_failure(hh, "menu");
        });
        w16::pick_menu_command(h, c.command);
        h.wait(10).call([&](Harness& hh) {
            std::vector<Logged> sys = rec.of(WM_SYSCOMMAND, w);
            if (c.command == SC_CLOSE) {
                EXPECT_FALSE(IsWindow(w));
                EXPECT_FALSE(IsWindow(icon));
            } else {
                ASSERT_FALSE(sys.empty());
                EXPECT_EQ((WPARAM)SC_RESTORE, sys.back().wp);
                EXPECT_FALSE(IsIconic(w));
                EXPECT_EQ(before, window_rect(w));
                EXPECT_FALSE(IsWindow(icon));
                EXPECT_EQ(0, icon_of(hh, w));
            }
            PostQuitMessage(0);
        });
        loop();
        EXPECT_TRUE(h.ok()) << h.report();
        if (IsWindow(w)) DestroyWindow(w);
    }
}

TEST_F(Iconic, ADragMovesTheIconAndOpensNoMenu) {
    HWND w = window(40, 30);
    RECT before = window_rect(w);
    ShowWindow(w, SW_MINIMIZE);
    POINT at = centre(kFirstIcon);
    rec.clear();
    h.press(at.x, at.y)
        .move(at.x + 20, at.y - 50)
        .move(at.x + 100, at.y - 200)
        .release(at.x + 100, at.y - 200)
        .wait(10)
        .call([&](Harness& hh) {
            EXPECT_EQ(0, w16::tracked_menu_depth());
            RECT moved = kFirstIcon;
            OffsetRect(&moved, 100, -200);
            EXPECT_EQ(moved, window_rect(w));
            ASSERT_FALSE(rec.of(WM_MOVE, w).empty());
            HWND icon = icon_of(hh, w);
            ASSERT_NE(0, icon);
            EXPECT_EQ(moved.top, window_rect(icon).top);
            EXPECT_EQ(kIconRed, hh.screen_pixel(moved.left + 20, moved.top + 20));
            EXPECT_NE(kIconRed, hh.screen_pixel(kFirstIcon.left + 20, kFirstIcon.top + 20));
            // Restored, it comes back to where it was, not where the icon went.
            OpenIcon(w);
            EXPECT_EQ(before, window_rect(w));
            PostQuitMessage(0);
        });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

// A hidden icon shows nothing; a desktop that shows iconic windows itself
// (a window manager), or minimized the window itself, gets no icon of USER's.
TEST_F(Iconic, NoIconWhereTheWindowIsHiddenOrTheDesktopShowsIt) {
    HWND w = window(40, 30);
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_NE(0, icon_of(h, w));
    ShowWindow(w, SW_HIDE);
    EXPECT_EQ(0, icon_of(h, w));
    ShowWindow(w, SW_SHOWMINNOACTIVE);
    EXPECT_NE(0, icon_of(h, w));
    OpenIcon(w);

    h.host().set_shows_iconic_windows(true);
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(0, icon_of(h, w));
    RECT r;
    w16::HostShow show;
    ASSERT_TRUE(h.host().surface_state(w16::wnd_get(w)->host_id, &r, &show));
    EXPECT_EQ(w16::HostShow::kIconic, show);
    OpenIcon(w);

    h.host().set_shows_iconic_windows(false);
    h.desktop_minimize(w).call([&](Harness& hh) {
        EXPECT_TRUE(IsIconic(w));
        EXPECT_EQ(0, icon_of(hh, w));
        PostQuitMessage(0);
    });
    loop();
    EXPECT_TRUE(h.ok()) << h.report();
}

}  // namespace
}  // namespace qvtest
