/*
 * Measures wall-clock time from BaseTime and compares calendar days; the overloads without an
 * argument read the system clock and pass it on.
 */
#include "core/TimeUtil.h"

namespace Core {

using namespace std::chrono;

int TimeUtil::GetSecondTimeStamp() {
    return GetSecondTimeStamp(system_clock::now());
}

// 2.5 s after the base gives 2, and 3.5 s gives 4.
int TimeUtil::GetSecondTimeStamp(TimePoint now) {
    // std::chrono::round breaks ties towards the even count.
    return static_cast<int>(round<seconds>(now - BaseTime).count());
}

int64_t TimeUtil::GetMilliTimeStamp() {
    return GetMilliTimeStamp(system_clock::now());
}

int64_t TimeUtil::GetMilliTimeStamp(TimePoint now) {
    return static_cast<int64_t>(round<milliseconds>(now - BaseTime).count());
}

// floor rounds towards the past, so times just before and just after the epoch fall on different
// days.
bool TimeUtil::IsSameDay(sys_time<system_clock::duration> a, sys_time<system_clock::duration> b) {
    return floor<days>(a) == floor<days>(b);
}

bool TimeUtil::IsSameDay(local_time<system_clock::duration> a,
                         local_time<system_clock::duration> b) {
    return floor<days>(a) == floor<days>(b);
}

}  // namespace Core
