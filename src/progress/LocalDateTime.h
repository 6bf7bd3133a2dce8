#pragma once
// A local date-time to the second together with its offset from UTC, so that the profile's
// times are written back exactly as they were read ("2024-05-01T21:07:33+08:00").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Core {

struct LocalDateTime {
    int64_t unixSeconds = 0;  // the instant, as seconds since 1970-01-01 UTC
    int offsetMinutes = 0;    // local time minus UTC

    static LocalDateTime Now();
    // ISO 8601 local time with offset: "YYYY-MM-DDThh:mm:ss+hh:mm".
    std::string ToIso8601() const;
    // Reads the form above; fractions of a second are accepted and dropped, "Z" means UTC.
    static std::optional<LocalDateTime> Parse(std::string_view text);

    bool operator==(const LocalDateTime&) const = default;
};

}  // namespace Core
