/*
 * Turns an instant with its UTC offset into ISO 8601 text and back by its own calendar arithmetic,
 * so that only Now depends on the machine's time zone. Writing shifts the instant by the offset
 * and splits it into days and seconds. Parse checks the text field by field, does the reverse, and
 * gives nullopt for text that does not fit.
 */
#include "progress/LocalDateTime.h"

#include <cstdio>
#include <ctime>

namespace Core {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last and lets one formula cover the
    // month lengths. 1970-01-01 becomes day 306 of year 1969: era 4, yoe 369, doe 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    // The shift for negative z makes the division round down, so doe stays within 0 to 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int64_t(yoe) + era * 400 + (m <= 2);
}

// Plain division rounds towards zero, but one second before 1970 has to be day -1 with 86399
// seconds, not day 0 with -1.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Takes digits only, no sign, so Parse needs no lower bound for hours, minutes and seconds. On
// failure out is unchanged.
bool Digits(std::string_view text, size_t at, size_t count, int& out) {
    if (at + count > text.size()) return false;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}

bool Expect(std::string_view text, size_t at, char c) {
    return at < text.size() && text[at] == c;
}

}  // namespace

LocalDateTime LocalDateTime::Now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {int64_t(now), int(local.tm_gmtoff / 60)};
}

std::string LocalDateTime::ToIso8601() const {
    int64_t local = unixSeconds + int64_t(offsetMinutes) * 60;
    int64_t days = FloorDiv(local, 86400);
    int64_t secs = local - days * 86400;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    // The sign is printed separately, since an offset of -30 would lose it in off / 60, which is
    // 0.
    int off = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d%c%02d:%02d", (long long)y, m, d,
                  int(secs / 3600), int(secs / 60 % 60), int(secs % 60),
                  offsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
    return buf;
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view t) {
    int year, month, day, hour, minute, second;
    if (!Digits(t, 0, 4, year) || !Expect(t, 4, '-') || !Digits(t, 5, 2, month) ||
        !Expect(t, 7, '-') || !Digits(t, 8, 2, day) || !Expect(t, 10, 'T') ||
        !Digits(t, 11, 2, hour) || !Expect(t, 13, ':') || !Digits(t, 14, 2, minute) ||
        !Expect(t, 16, ':') || !Digits(t, 17, 2, second)) {
        return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    size_t at = 19;
    if (Expect(t, at, '.')) {
        ++at;
        size_t digits = 0;
        while (at < t.size() && t[at] >= '0' && t[at] <= '9') ++at, ++digits;
        if (digits == 0) return std::nullopt;
    }
    int offset = 0;
    if (Expect(t, at, 'Z')) {
        ++at;
    } else if (Expect(t, at, '+') || Expect(t, at, '-')) {
        int oh, om;
        if (!Digits(t, at + 1, 2, oh) || !Expect(t, at + 3, ':') || !Digits(t, at + 4, 2, om) ||
            oh > 14 || om > 59) {
            return std::nullopt;
        }
        offset = (oh * 60 + om) * (t[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != t.size()) return std::nullopt;
    int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day));
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    if (y != year || int(m) != month || int(d) != day) return std::nullopt;  // 31 February
    int64_t local = days * 86400 + hour * 3600 + minute * 60 + second;
    // Subtracting the offset gives UTC: 21:07:33+08:00 is 13:07:33 UTC.
    return LocalDateTime{local - int64_t(offset) * 60, offset};
}

}  // namespace Core
