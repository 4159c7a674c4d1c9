#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// A wall-clock date and time without a time zone, in the proleptic Gregorian calendar
// (years 1 to 9999). Arithmetic moves across seconds, days, months and years properly.
struct LocalDateTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;

    bool operator==(const LocalDateTime&) const = default;

    // Whether every field lies in its range for that month and year.
    bool IsValid() const;
    // 0 = Sunday .. 6 = Saturday.
    int DayOfWeek() const;
    // The same moment moved by a number of milliseconds (negative: back in time).
    LocalDateTime AddMilliseconds(int64_t milliseconds) const;
    LocalDateTime AddSeconds(double seconds) const;
    // Milliseconds since 0001-01-01T00:00:00.000.
    int64_t TotalMilliseconds() const;
    static LocalDateTime FromTotalMilliseconds(int64_t milliseconds);
    // "YYYY-MM-DDTHH:MM:SS" (and ".mmm" when withMilliseconds).
    std::string ToString(bool withMilliseconds = false) const;

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
    // The real local time of this machine now.
    static LocalDateTime SystemNow();
};

// Reads "YYYY-MM-DDTHH:MM:SS" exactly (the --clock option); nothing for anything else,
// an impossible date (2023-02-29) included.
std::optional<LocalDateTime> ParseDateTime(std::string_view text);

}  // namespace Platform
