#pragma once
// The local date and time the game sees. The platform supplies the source (the system's local time
// in a window, a deterministic clock headless); the automation driver can move it forward.

#include <cstdint>
#include <functional>
#include <string>

namespace nf {

struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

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
    DateTime now() const;
    int64_t nowSeconds() const;
    void advanceMinutes(double minutes) { offsetSeconds_ += int64_t(minutes * 60.0); }

private:
    Source source_;
    int64_t offsetSeconds_ = 0;
};

} // namespace nf
