/*
 * Turns a calendar date and time into one count of milliseconds since 0001-01-01 and back, so that
 * moving a moment is plain integer addition. AddSeconds rounds to milliseconds and hands over to
 * AddMilliseconds, which goes through TotalMilliseconds and FromTotalMilliseconds; those two rest
 * on the day-count helpers at the top. ParseDateTime and SystemNow fill the fields from outside
 * and let IsValid judge them before returning. The conversions themselves do not check their
 * input.
 */
#include "platform/services/LocalDateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Platform {

namespace {
constexpr int64_t kMsPerDay = 86'400'000;

// Days from 0001-01-01 to the given date (civil calendar, month 1..12).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end, where it shifts no later month.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are moved down first: -1 gives (-1 - 399)
    // / 400 = -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 31 for
    // April (155 / 5), 61 for May (308 / 5).
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // era * 146097 + doe counts from 0000-03-01; 0001-01-01 lies 306 days later.
    return era * 146097 + doe - 306;
}

// The inverse of DaysFromCivil: the same shift of 306 days and the same March-based years, undone
// in reverse order.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 306;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the era's last day, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399, where a plain division would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted to the March-based year before, so they get their year
    // back here.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Rounds toward negative infinity. For -1 ms the day is -1 and the rest 86399999, which is
// 23:59:59.999 of the day before; truncation would leave a negative time of day.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Reads exactly `n` decimal digits at text[pos].
bool Digits(std::string_view text, size_t pos, size_t n, int& out) {
    if (pos + n > text.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // Written only on success, so a failed read leaves the caller's value alone.
    out = v;
    return true;
}
}  // namespace

bool LocalDateTime::IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int LocalDateTime::DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the table index in range; a length of 0 also means that no day fits such a month.
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool LocalDateTime::IsValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 &&
           minute < 60 && second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000;
}

int LocalDateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    const int64_t days = DaysFromCivil(year, month, day);
    // Day 0 gives (0 + 7 + 1) % 7 = 1, Monday. Adding 7 keeps the remainder from being negative
    // for earlier days.
    return static_cast<int>((days % 7 + 7 + 1) % 7);
}

int64_t LocalDateTime::TotalMilliseconds() const {
    const int64_t days = DaysFromCivil(year, month, day);
    return days * kMsPerDay + ((hour * 60 + minute) * 60 + second) * 1000LL + millisecond;
}

LocalDateTime LocalDateTime::FromTotalMilliseconds(int64_t ms) {
    LocalDateTime t;
    const int64_t days = FloorDiv(ms, kMsPerDay);
    int64_t rest = ms - days * kMsPerDay;
    CivilFromDays(days, t.year, t.month, t.day);
    t.millisecond = static_cast<int>(rest % 1000);
    rest /= 1000;
    t.second = static_cast<int>(rest % 60);
    rest /= 60;
    t.minute = static_cast<int>(rest % 60);
    t.hour = static_cast<int>(rest / 60);
    return t;
}

LocalDateTime LocalDateTime::AddMilliseconds(int64_t milliseconds) const {
    return FromTotalMilliseconds(TotalMilliseconds() + milliseconds);
}

LocalDateTime LocalDateTime::AddSeconds(double seconds) const {
    // Whole milliseconds, with a microsecond of tolerance against rounding of frame times.
    const double ms = (seconds + (seconds >= 0 ? 1e-6 : -1e-6)) * 1000.0;
    // NaN fails both comparisons, so the negated form catches it too. Converting such a value to
    // an integer would be undefined.
    if (!(ms > -1e15 && ms < 1e15)) return *this;  // NaN or beyond the calendar
    return AddMilliseconds(static_cast<int64_t>(ms));
}

std::string LocalDateTime::ToString(bool withMilliseconds) const {
    char buf[40];
    if (withMilliseconds)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", year, month, day, hour,
                      minute, second, millisecond);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour,
                      minute, second);
    return buf;
}

LocalDateTime LocalDateTime::SystemNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Zeroed so that a failed conversion leaves day 0, which IsValid refuses below; the default
    // 0001-01-01 is then returned.
    std::tm local{};
    localtime_r(&seconds, &local);
    LocalDateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // leap second
    // Taken from the same reading of the clock as the seconds. Before 1970 the remainder is
    // negative: -1 becomes 999.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    t.millisecond = static_cast<int>(ms < 0 ? ms + 1000 : ms);
    return t.IsValid() ? t : LocalDateTime{};
}

std::optional<LocalDateTime> ParseDateTime(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    LocalDateTime t;
    if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
        !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute) ||
        !Digits(text, 17, 2, t.second))
        return std::nullopt;
    // Digits alone would let 24:00:00 through; the range check refuses it.
    if (!t.IsValid()) return std::nullopt;
    return t;
}

}  // namespace Platform
