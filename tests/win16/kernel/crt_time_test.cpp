// crt_time_test.cpp — the host's clock as the layer reads it, local time and
// the C-locale strftime.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "host/headless/headless.h"
#include "host/host.h"
#include "win16/kernel.h"

namespace {

// Sets TZ for one test and puts the old value back.
class ScopedTz {
public:
    // The old value is copied into a string before setenv runs, since the pointer from getenv may
    // no longer hold once the environment changes.
    explicit ScopedTz(const char* tz) {
        const char* old = std::getenv("TZ");
        // Kept apart from the text, because a TZ that was set but empty must not be restored as
        // one that was unset.
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("TZ", tz, 1);
        // Makes the C library read TZ again; the destructor does the same after restoring it, or
        // later tests could go on with this zone.
        tzset();
    }
    ~ScopedTz() {
        if (had_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool had_ = false;
    std::string old_;
};

TEST(CrtTime, FollowsTheHostsClock) {
    // Milliseconds are rounded down, not towards zero. Plain division would turn -1 into 0 and
    // -1001 into -1, where -1 and -2 are expected.
    struct Case {
        int64_t ms;
        time_t secs;
    } cases[] = {{0, 0}, {999, 0}, {1000, 1}, {1797733870123, 1797733870}, {-1, -1}, {-1000, -1},
                 {-1001, -2}};
    w16::HeadlessHost virtual_clock;
    w16::host_install(&virtual_clock);
    virtual_clock.busy(42);
    for (const Case& c : cases) {
        virtual_clock.set_wall_ms(c.ms);
        // No case expects 7, so a call that left the argument unwritten would be noticed.
        time_t out = 7;
        EXPECT_EQ(crt_time(&out), c.secs) << c.ms;
        EXPECT_EQ(out, c.secs);
        EXPECT_EQ(crt_time(nullptr), c.secs);
    }
    // The tick count holds only the 42 from busy: the jumps of the wall clock in the loop,
    // backwards ones included, must not move it.
    EXPECT_EQ(w16::host()->tick_ms(), w16::HeadlessHost::kStartTick + 42);
    // Done while virtual_clock still exists, so the layer is not left pointing at a dead object.
    // The checks below then read the real clock.
    w16::host_install(nullptr);
    time_t real = crt_time(nullptr);
    EXPECT_GT(real, 1700000000);  // after November 2023
    // The two clocks are read one after the other, so a second may turn between them.
    EXPECT_LE(std::abs((long long)(real - std::time(nullptr))), 2);
    int64_t t1 = w16::host()->tick_ms(), t2 = w16::host()->tick_ms();
    EXPECT_LE(t1, t2);
}

TEST(CrtTime, LocalTimeFollowsTheHostZone) {
    const time_t t = 1797733870;  // 2026-12-20 02:31:10 UTC, a Sunday
    // In a TZ string the sign is reversed: JST-9 is nine hours ahead of UTC, so 02:31 becomes
    // 11:31. EST5EDT is five hours behind in December, outside its March to November summer time,
    // which gives 21:31 on Saturday the 19th.
    struct Case {
        const char* tz;
        int hour, mday, wday;
        long gmtoff;
    } cases[] = {{"UTC0", 2, 20, 0, 0}, {"JST-9", 11, 20, 0, 9 * 3600},
                 {"EST5EDT,M3.2.0,M11.1.0", 21, 19, 6, -5 * 3600}};
    for (const Case& c : cases) {
        ScopedTz tz(c.tz);
        struct tm* tm = crt_localtime(&t);
        ASSERT_NE(tm, nullptr);
        EXPECT_EQ(tm->tm_hour, c.hour) << c.tz;
        EXPECT_EQ(tm->tm_mday, c.mday) << c.tz;
        EXPECT_EQ(tm->tm_wday, c.wday) << c.tz;
        EXPECT_EQ(tm->tm_gmtoff, c.gmtoff) << c.tz;
    }
    EXPECT_EQ(crt_localtime(nullptr), nullptr);
}

// 2026-12-20 02:31:10, a Sunday, day 354 of the year.
struct tm sample_tm() {
    struct tm tm = {};
    tm.tm_year = 126;
    tm.tm_mon = 11;
    tm.tm_mday = 20;
    tm.tm_hour = 2;
    tm.tm_min = 31;
    tm.tm_sec = 10;
    tm.tm_wday = 0;
    // Counted from zero, so %j prints 354. Nothing here normalises the struct, so weekday and day
    // of year must be kept in step with the date by hand.
    tm.tm_yday = 353;
    tm.tm_isdst = 0;
    tm.tm_gmtoff = 9 * 3600;
    tm.tm_zone = "JST";
    return tm;
}

// Returns the formatted text, or "<0>" and whatever the buffer holds when a pattern that isn't
// empty gives 0. A failure therefore can't pass for an empty result.
std::string format(const char* pattern, const struct tm& tm, size_t max = 256) {
    std::string buf(max, '\x7F');
    size_t n = crt_strftime(buf.data(), max, pattern, &tm);
    return n == 0 && pattern[0] != '\0' ? "<0>" + std::string(buf.c_str()) : buf.substr(0, n);
}

TEST(CrtStrftime, FormatsEveryConversionInTheCLocale) {
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"%Y/%m/%d(%a) %H:%M", "2026/12/20(Sun) 02:31"},  // the bar's default pattern
        {"%a %A %b %B %h", "Sun Sunday Dec December Dec"},
        {"%c", "Sun Dec 20 02:31:10 2026"},
        {"%C %y %Y %G %g", "20 26 2026 2026 26"},
        {"%d %e %j %m", "20 20 354 12"},
        {"%D|%F|%x", "12/20/26|2026-12-20|12/20/26"},
        {"%H %I %M %S %p", "02 02 31 10 AM"},
        {"%r|%R|%T|%X", "02:31:10 AM|02:31|02:31:10|02:31:10"},
        {"%u %w %U %W %V", "7 0 51 50 51"},
        {"%z %Z", "+0900 JST"},
        {"%n%t%%", "\n\t%"},
        {"%Ec %EC %Ex %EX %Ey %EY", "Sun Dec 20 02:31:10 2026 20 12/20/26 02:31:10 26 2026"},
        {"%Od %Oe %OH %OI %Om %OM %OS %Ou %OU %OV %Ow %OW %Oy", "20 20 02 02 12 31 10 7 51 51 0 50 26"},
        // Not conversions: copied as they stand.
        {"%Q %k %-d %Ed %Oa", "%Q %k %-d %Ed %Oa"},
        {"100%", "100%"},
        {"%E", "%E"},
        // CP932 text around the conversions is copied byte for byte (年 月).
        {"%Y\x94\x4E%m\x8C\x8E", "2026\x94\x4E" "12\x8C\x8E"},
        {"", ""},
    };
    // For this Sunday with tm_yday 353, %U is (353 + 7 - 0) / 7 = 51 and %W, whose weeks begin on
    // Monday, is (353 + 7 - 6) / 7 = 50. The ISO week runs from Monday the 14th, so %V is 51.
    struct tm tm = sample_tm();
    for (const Case& c : cases) EXPECT_EQ(format(c.pattern, tm), c.text) << c.pattern;
}

TEST(CrtStrftime, HandlesHoursWeeksAndOddFields) {
    struct tm tm = sample_tm();
    struct Case {
        int hour;
        const char* text;
    } hours[] = {{0, "12 AM 00"}, {11, "11 AM 11"}, {12, "12 PM 12"}, {13, "01 PM 13"}, {23, "11 PM 23"}};
    // Hours 0 and 12 both print as 12 under %I, and only %p tells them apart.
    for (const Case& c : hours) {
        tm.tm_hour = c.hour;
        EXPECT_EQ(format("%I %p %H", tm), c.text);
    }
    tm = sample_tm();
    tm.tm_wday = 9;   // out of range: no name to read past the tables
    tm.tm_mon = -1;
    EXPECT_EQ(format("%a %A %b %B", tm), "? ? ? ?");
    tm = sample_tm();
    tm.tm_isdst = -1;  // zone unknown
    // The brackets keep the result from being empty, which format would report as "<0>".
    EXPECT_EQ(format("[%z][%Z]", tm), "[][]");
    tm = sample_tm();
    // The sign covers hours and minutes together: -12600 seconds is 3 hours and 30 minutes behind.
    tm.tm_gmtoff = -(3 * 3600 + 30 * 60);
    EXPECT_EQ(format("%z", tm), "-0330");
    // The century is rounded down, so %C and %y still add up to the year: -1 * 100 + 95 = -5.
    tm.tm_year = -1900 - 5;  // 5 BC
    EXPECT_EQ(format("%Y %C %y", tm), "-5 -1 95");
}

TEST(CrtStrftime, CutsToTheBufferAndReturnsZero) {
    struct tm tm = sample_tm();
    const char* pattern = "%Y/%m/%d(%a) %H:%M";  // 21 characters
    // The terminator counts towards max, so 21 characters need 22 bytes. With 21 the result is 0,
    // yet the buffer holds the first 20 characters and a zero.
    struct Case {
        size_t max;
        size_t result;
        const char* text;
    } cases[] = {{22, 21, "2026/12/20(Sun) 02:31"}, {21, 0, "2026/12/20(Sun) 02:3"},
                 {5, 0, "2026"}, {1, 0, ""}};
    for (const Case& c : cases) {
        char buf[64];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(crt_strftime(buf, c.max, pattern, &tm), c.result) << c.max;
        EXPECT_STREQ(buf, c.text);
        EXPECT_EQ(buf[c.max], 'x');  // nothing written past max
    }
    char buf[4] = "abc";
    // With no room even for the terminator, the buffer must stay untouched.
    EXPECT_EQ(crt_strftime(buf, 0, pattern, &tm), 0u);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(crt_strftime(buf, sizeof buf, nullptr, &tm), 0u);
    EXPECT_EQ(crt_strftime(buf, sizeof buf, pattern, nullptr), 0u);
}

// Against the C library's strftime in the C locale (this program never sets
// another), day by day over two centuries and every hour of one week: the
// week numbers and the ISO week-based year are the easy ones to get wrong.
TEST(CrtStrftime, AgreesWithTheCLibraryInTheCLocale) {
    const char* pattern = "%a %A %b %B %c %C %d %D %e %F %g %G %h %H %I %j %m %M %p %r %R %S "
                          "%T %u %U %V %w %W %x %X %y %Y %z %%";
    ScopedTz tz("UTC0");
    char mine[512], theirs[512];
    const time_t day = 86400;
    // Each step is a day and 3607 seconds, so the time of day moves on by 1:00:07 and the hours,
    // minutes and seconds vary along with the date.
    for (time_t t = -2208988800 /* 1900-01-01 */; t < 4133980800 /* 2101 */; t += day + 3607) {
        struct tm tm;
        gmtime_r(&t, &tm);
        size_t a = crt_strftime(mine, sizeof mine, pattern, &tm);
        size_t b = std::strftime(theirs, sizeof theirs, pattern, &tm);
        ASSERT_EQ(a, b) << t;
        ASSERT_STREQ(mine, theirs) << t;
    }
    // Around every new year, where the ISO weeks wrap.
    for (int year = 1990; year < 2040; year++) {
        // Days 32 to 39 of December stand for 1 to 8 January of the next year; timegm turns them
        // into real dates.
        for (int mday = 24; mday <= 31 + 8; mday++) {
            // Built anew on each pass, because timegm rewrites the month and year as well.
            struct tm tm = {};
            tm.tm_year = year - 1900;
            tm.tm_mon = 11;
            tm.tm_mday = mday;
            tm.tm_hour = 12;
            timegm(&tm);  // normalises and fills wday and yday
            size_t a = crt_strftime(mine, sizeof mine, "%G %g %V %U %W %j %u", &tm);
            size_t b = std::strftime(theirs, sizeof theirs, "%G %g %V %U %W %j %u", &tm);
            ASSERT_EQ(a, b);
            // The message shows the day before normalising: 1990-12-32 means 1 January 1991.
            ASSERT_STREQ(mine, theirs) << year << "-12-" << mday;
        }
    }
}

}  // namespace
