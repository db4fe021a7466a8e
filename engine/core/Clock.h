#pragma once
// The local date and time the game sees. The platform supplies the source (the system's local time
// in a window, a deterministic clock headless); the automation driver can move it forward.

#include <cstdint>
#include <functional>
#include <string>

namespace nf {

struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    // The dates the game keeps: years 1 to 9999, the range a four-digit year and the log-out time's
    // "MM/dd/yyyy" can say.
    static constexpr int kFirstYear = 1, kLastYear = 9999;
    static int64_t firstSecond(); // 0001-01-01 00:00:00
    static int64_t lastSecond();  // 9999-12-31 23:59:59

    // Seconds since 1970-01-01 00:00:00 of the same (local, zone-less) calendar.
    int64_t toSeconds() const;
    static DateTime fromSeconds(int64_t seconds);
    // "yyyy-MM-dd HH:mm:ss"; parse accepts the same and returns false otherwise.
    std::string toIsoString() const;
    static bool parseIso(const std::string& text, DateTime& out);
    bool valid() const;
    bool operator==(const DateTime&) const = default;
};

class LocalClock {
public:
    using Source = std::function<int64_t()>; // local seconds since 1970

    void setSource(Source source) { source_ = std::move(source); }
    // Within years 1 to 9999 whatever the source says.
    DateTime now() const;
    int64_t nowSeconds() const;
    // Moves the clock `minutes` on (whole seconds). False, and nothing moves, when that would take
    // it past the last date or the amount is not a finite number.
    bool advanceMinutes(double minutes);

private:
    Source source_;
    int64_t offsetSeconds_ = 0;
};

} // namespace nf
