// crt_time.cpp — the C-runtime time calls: crt_time, crt_localtime, crt_strftime.
//
// The time comes from the host's clock (host()->wall_ms), so it is virtual
// under the headless host; local time follows the host's TZ, read afresh on
// every call. crt_strftime is a formatter of our own for the C locale, so the
// bar's time pattern prints the same on every host, whatever locale the
// desktop runs in: English day and month names, AM/PM, the C locale's %c,
// %x and %X.
#include <cstdint>
#include <cstring>
#include <ctime>

#include "host/host.h"
#include "win16/kernel.h"

namespace {

const char* const kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};

// The output buffer; text beyond its end is counted but not written.
struct Out {
    char* s;
    size_t max;
    size_t len = 0;

    void put(char c) {
        if (len + 1 < max) s[len] = c;
        len++;
    }
    void put(const char* text, size_t n) {
        for (size_t i = 0; i < n; i++) put(text[i]);
    }
    void put(const char* text) { put(text, std::strlen(text)); }
    // A decimal number at least `width` characters wide, padded with `pad`
    // (a sign takes one of them).
    void number(int64_t v, int width, char pad = '0') {
        char digits[24];
        int n = 0;
        uint64_t u = v < 0 ? 0 - (uint64_t)v : (uint64_t)v;
        do {
            digits[n++] = (char)('0' + u % 10);
            u /= 10;
        } while (u != 0);
        int used = n + (v < 0 ? 1 : 0);
        if (v < 0 && pad == '0') put('-');
        for (; used < width; used++) put(pad);
        if (v < 0 && pad != '0') put('-');
        while (n > 0) put(digits[--n]);
    }
};

const char* name_of(const char* const* names, int count, int index) {
    return (index >= 0 && index < count) ? names[index] : "?";
}

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool is_leap(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Days from the Monday that starts ISO week 1 of the year to the day yday
// (negative before it). That Monday is the one on or before 4 January.
int64_t iso_week_days(int64_t yday, int wday) {
    int64_t monday_based = (wday + 6) % 7;
    int64_t jan4_weekday = ((monday_based - (yday - 3)) % 7 + 7) % 7;
    return yday - (3 - jan4_weekday);
}

// The ISO 8601 week-based year and week of a date (%G and %V).
void iso_week(const struct tm* tm, int64_t* year, int* week) {
    int64_t y = (int64_t)tm->tm_year + 1900;
    int wday = ((tm->tm_wday % 7) + 7) % 7;
    int64_t days = iso_week_days(tm->tm_yday, wday);
    if (days < 0) {
        y--;
        days = iso_week_days(tm->tm_yday + (is_leap(y) ? 366 : 365), wday);
    } else {
        int64_t next = iso_week_days(tm->tm_yday - (is_leap(y) ? 366 : 365), wday);
        if (next >= 0) {
            y++;
            days = next;
        }
    }
    *year = y;
    *week = (int)(days / 7 + 1);
}

void format(Out& out, const char* f, const struct tm* tm);

// One conversion; false for a letter that is none.
bool convert(Out& out, char c, const struct tm* tm) {
    int64_t year = (int64_t)tm->tm_year + 1900;
    int wday = tm->tm_wday;
    switch (c) {
    case 'a': out.put(name_of(kDayNames, 7, wday), wday >= 0 && wday < 7 ? 3 : 1); break;
    case 'A': out.put(name_of(kDayNames, 7, wday)); break;
    case 'b':
    case 'h':
        out.put(name_of(kMonthNames, 12, tm->tm_mon), tm->tm_mon >= 0 && tm->tm_mon < 12 ? 3 : 1);
        break;
    case 'B': out.put(name_of(kMonthNames, 12, tm->tm_mon)); break;
    case 'c': format(out, "%a %b %e %H:%M:%S %Y", tm); break;
    case 'C': out.number(floor_div(year, 100), 2); break;
    case 'd': out.number(tm->tm_mday, 2); break;
    case 'D': format(out, "%m/%d/%y", tm); break;
    case 'e': out.number(tm->tm_mday, 2, ' '); break;
    case 'F': format(out, "%Y-%m-%d", tm); break;
    case 'g':
    case 'G':
    case 'V': {
        int64_t iso_year;
        int week;
        iso_week(tm, &iso_year, &week);
        if (c == 'G') out.number(iso_year, 1);
        else if (c == 'g') out.number((iso_year % 100 + 100) % 100, 2);
        else out.number(week, 2);
        break;
    }
    case 'H': out.number(tm->tm_hour, 2); break;
    case 'I': {
        int h = ((tm->tm_hour % 12) + 12) % 12;
        out.number(h == 0 ? 12 : h, 2);
        break;
    }
    case 'j': out.number((int64_t)tm->tm_yday + 1, 3); break;
    case 'm': out.number((int64_t)tm->tm_mon + 1, 2); break;
    case 'M': out.number(tm->tm_min, 2); break;
    case 'n': out.put('\n'); break;
    case 'p': out.put(tm->tm_hour < 12 ? "AM" : "PM"); break;
    case 'r': format(out, "%I:%M:%S %p", tm); break;
    case 'R': format(out, "%H:%M", tm); break;
    case 'S': out.number(tm->tm_sec, 2); break;
    case 't': out.put('\t'); break;
    case 'T': format(out, "%H:%M:%S", tm); break;
    case 'u': out.number(wday == 0 ? 7 : wday, 1); break;
    case 'U': out.number(((int64_t)tm->tm_yday + 7 - wday) / 7, 2); break;
    case 'w': out.number(wday, 1); break;
    case 'W': out.number(((int64_t)tm->tm_yday + 7 - (wday + 6) % 7) / 7, 2); break;
    case 'x': format(out, "%m/%d/%y", tm); break;
    case 'X': format(out, "%H:%M:%S", tm); break;
    case 'y': out.number((year % 100 + 100) % 100, 2); break;
    case 'Y': out.number(year, 1); break;
    case 'z': {
        if (tm->tm_isdst < 0) break;  // the zone is not known
        long off = tm->tm_gmtoff;
        out.put(off < 0 ? '-' : '+');
        long a = off < 0 ? -off : off;
        out.number(a / 3600, 2);
        out.number(a / 60 % 60, 2);
        break;
    }
    case 'Z':
        if (tm->tm_isdst >= 0 && tm->tm_zone != nullptr) out.put(tm->tm_zone);
        break;
    case '%': out.put('%'); break;
    default: return false;
    }
    return true;
}

// The letters that the E and O modifiers may precede; in the C locale they
// change nothing.
bool takes_modifier(char mod, char c) {
    const char* letters = mod == 'E' ? "cCxXyY" : "deHImMSuUVwWy";
    return c != '\0' && std::strchr(letters, c) != nullptr;
}

void format(Out& out, const char* f, const struct tm* tm) {
    while (*f != '\0') {
        if (*f != '%') {
            out.put(*f++);
            continue;
        }
        const char* start = f++;
        if ((*f == 'E' || *f == 'O') && takes_modifier(*f, f[1])) f++;
        if (*f != '\0' && convert(out, *f, tm)) {
            f++;
            continue;
        }
        // Not a conversion: the text is copied as it stands, up to and
        // including the letter that is not one.
        if (*f != '\0') f++;
        out.put(start, (size_t)(f - start));
    }
}

}  // namespace

time_t crt_time(time_t* t) {
    int64_t ms = w16::host()->wall_ms();
    time_t secs = (time_t)floor_div(ms, 1000);
    if (t != nullptr) *t = secs;
    return secs;
}

struct tm* crt_localtime(const time_t* t) {
    static struct tm result;
    if (t == nullptr) return nullptr;
    // The zone is read again once a minute (tzset looks at TZ and the zone
    // file), so a change of the host's zone shows by the next minute without
    // a look at the file on every tick of a clock.
    static bool zone_read = false;
    static int64_t zone_read_at = 0;
    int64_t now = w16::host()->real_tick_ms();
    if (!zone_read || now - zone_read_at >= 60000) {
        tzset();
        zone_read = true;
        zone_read_at = now;
    }
    if (localtime_r(t, &result) == nullptr) return nullptr;
    return &result;
}

size_t crt_strftime(char* s, size_t max, const char* format_text, const struct tm* tm) {
    if (s == nullptr || max == 0 || format_text == nullptr || tm == nullptr) return 0;
    Out out{s, max};
    format(out, format_text, tm);
    // Cut to the buffer, always terminated; 0 tells that it did not fit.
    s[out.len < max ? out.len : max - 1] = '\0';
    return out.len < max ? out.len : 0;
}
