#include "platform/core/Decimal.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {

// A finite, non-zero number as its significant digits and the power of ten of the first.
struct Digits {
    std::string digits;
    int exponent = 0;
};

Digits Trimmed(Digits d) {
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Splits printf's "%.Ne" text ("d.ddde+XX", no sign) into its digits and exponent.
Digits Split(const char* text) {
    Digits d;
    const char* e = std::strchr(text, 'e');
    for (const char* c = text; c != e; ++c)
        if (*c != '.') d.digits += *c;
    d.exponent = std::atoi(e + 1);
    return d;
}

// Adds one in the last place, keeping the number of digits (9s carry into a new first one).
Digits NextUp(Digits d) {
    size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        ++d.exponent;
    } else {
        ++d.digits[i - 1];
    }
    return d;
}

std::string Scientific(const Digits& d) {
    std::string s = d.digits.substr(0, 1);
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return s + exp;
}

template <class T>
bool ReadsBack(const std::string& text, T value) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text.c_str(), nullptr) == value;
    else
        return std::strtod(text.c_str(), nullptr) == value;
}

// The shortest digits that read back as value (positive, finite, non-zero): the correctly
// rounded digits at the first precision that reads back. Just above a power of two the gap
// below a number is half the gap above, so there the digits one up may read back where the
// nearest do not.
template <class T>
Digits Shortest(T value, int maxDigits) {
    int mantissaExponent = 0;
    const bool powerOfTwo = std::frexp(value, &mantissaExponent) == static_cast<T>(0.5);
    char buf[64];
    for (int precision = 0; precision < maxDigits - 1; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, static_cast<double>(value));
        const Digits d = Split(buf);
        if (ReadsBack(Scientific(d), value)) return Trimmed(d);
        if (powerOfTwo) {
            const Digits up = NextUp(d);
            if (ReadsBack(Scientific(up), value)) return Trimmed(up);
        }
    }
    std::snprintf(buf, sizeof buf, "%.*e", maxDigits - 1, static_cast<double>(value));
    return Trimmed(Split(buf));
}

template <class T>
std::string Text(T value, int maxDigits) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    const T magnitude = std::fabs(value);
    const Digits d = Shortest(magnitude, maxDigits);
    const int n = static_cast<int>(d.digits.size());
    const int e = d.exponent;
    const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + (std::abs(e) >= 100 ? 3 : 2);
    const int fixedLength = e >= 0 ? (e + 1 >= n ? e + 1 : n + 1) : n + 1 - e;
    if (scientificLength < fixedLength) return sign + Scientific(d);
    if (e < 0) return sign + "0." + std::string(static_cast<size_t>(-e - 1), '0') + d.digits;
    if (e + 1 < n) return sign + d.digits.substr(0, e + 1) + "." + d.digits.substr(e + 1);
    // A whole number in plain digits is written exactly, not as the shortest digits and zeros.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(magnitude));
    return sign + buf;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string ShortestDecimal(double value) {
    return Text(value, 17);
}

std::string ShortestDecimal(float value) {
    return Text(value, 9);
}

bool ParseDecimal(std::string_view text, double& out) {
    // The whole text must be: -? (digits [. digits?] | . digits) ([eE] [+-]? digits)?
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && text[i] == '-') ++i;
    size_t whole = 0, fraction = 0;
    while (i < n && IsDigit(text[i])) ++i, ++whole;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i, ++fraction;
    }
    if (whole + fraction == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < n && IsDigit(text[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    if (i != n) return false;
    const std::string copy(text);
    errno = 0;
    const double v = std::strtod(copy.c_str(), nullptr);
    // Out of range is overflow to infinity or underflow to zero; tiny subnormals still count.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return false;
    out = v;
    return true;
}

}  // namespace Platform
