/*
 * Converts between calendar dates and seconds since 1970, and keeps a game clock that can be
 * pushed forward. DateTime goes through a day count, so the month and leap-year arithmetic sits in
 * two helpers that undo each other. LocalClock adds its stored offset to whatever its source
 * reports. Both the reading and the advancing of the clock stay between the first and last second
 * DateTime allows.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nf {
namespace {
// Days from the civil calendar and back (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so the leap day comes last and January and February belong to the
    // year before. 1970-01-01 becomes year 1969 with doy 306 and doe 135080, and 4 * 146097 +
    // 135080 - 719468 gives day 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}
void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2));
}
int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}
} // namespace

int64_t DateTime::firstSecond() {
    return DateTime{kFirstYear, 1, 1, 0, 0, 0}.toSeconds();
}

int64_t DateTime::lastSecond() {
    return DateTime{kLastYear, 12, 31, 23, 59, 59}.toSeconds();
}

bool DateTime::valid() const {
    // The month is tested before daysInMonth, which indexes its table with month - 1.
    return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
           second >= 0 && second < 60;
}

int64_t DateTime::toSeconds() const {
    return daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::fromSeconds(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division rounds towards zero, so a time before 1970 borrows a day: -1 gives rest 86399 on
    // day -1, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = int(rest / 3600);
    t.minute = int(rest / 60 % 60);
    t.second = int(rest % 60);
    return t;
}

std::string DateTime::toIsoString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

bool DateTime::parseIso(const std::string& text, DateTime& out) {
    DateTime t;
    char tail = 0;
    // The final %c catches trailing text: it would make the count 7, and the line is refused.
    // `out` is written after all checks pass.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &tail) != 6 ||
        !t.valid())
        return false;
    out = t;
    return true;
}

int64_t LocalClock::nowSeconds() const {
    const int64_t source = source_ ? source_() : 0;
    const int64_t first = DateTime::firstSecond(), last = DateTime::lastSecond();
    // In range before the sum, so that no source and offset can overflow it.
    const int64_t base = std::clamp(source, first, last);
    // Clamped again because the source may have moved on since advanceMinutes made its check.
    return std::clamp(base + offsetSeconds_, first, last);
}

bool LocalClock::advanceMinutes(double minutes) {
    if (!std::isfinite(minutes))
        return false;
    // Parts of a second are dropped: 1.5 minutes adds 90 seconds, 0.01 adds none and still
    // succeeds.
    const double seconds = std::trunc(minutes * 60.0);
    // The offset only grows (the driver moves the clock forward); it never needs to pass the whole
    // range of dates, which keeps every sum of it far inside 64 bits.
    const double span = double(DateTime::lastSecond() - DateTime::firstSecond());
    const double offset = double(offsetSeconds_) + seconds;
    // Compared as doubles, so a huge amount is refused before the cast to int64_t below.
    if (seconds < 0 || offset > span)
        return false;
    const int64_t source =
        std::clamp(source_ ? source_() : 0, DateTime::firstSecond(), DateTime::lastSecond());
    if (double(source) + offset > double(DateTime::lastSecond()))
        return false;
    offsetSeconds_ += int64_t(seconds);
    return true;
}

DateTime LocalClock::now() const {
    return DateTime::fromSeconds(nowSeconds());
}

} // namespace nf
