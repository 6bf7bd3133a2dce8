#pragma once
// Wall-clock time stamps for reports, counted from the Unix epoch (BaseTime) in UTC.

#include <chrono>
#include <cstdint>

namespace Core {

class TimeUtil {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static constexpr std::chrono::sys_seconds BaseTime{};  // 1970-01-01 00:00:00

    // Whole seconds since BaseTime, rounded to nearest with ties to even.
    static int GetSecondTimeStamp();
    static int GetSecondTimeStamp(TimePoint now);
    // Milliseconds since BaseTime, rounded the same way.
    static int64_t GetMilliTimeStamp();
    static int64_t GetMilliTimeStamp(TimePoint now);

    // True when both fall on the same calendar day (year, month and day equal).
    static bool IsSameDay(std::chrono::sys_time<std::chrono::system_clock::duration> a,
                          std::chrono::sys_time<std::chrono::system_clock::duration> b);
    static bool IsSameDay(std::chrono::local_time<std::chrono::system_clock::duration> a,
                          std::chrono::local_time<std::chrono::system_clock::duration> b);
};

}  // namespace Core
