/*
 * Compares the platform's own number writing and reading with the standard library's to_chars and
 * from_chars, which serve as the reference. Writing is checked on chosen edge values, on the
 * powers of two of both float widths and on seeded random values. Reading is checked on
 * well-formed and malformed texts, both for the value and for leaving the output alone when the
 * text is refused.
 */
#include "platform/core/Decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using Platform::ParseDecimal;
using Platform::ShortestDecimal;

namespace {

template <class T>
std::string StdText(T v) {
    // The buffer is far larger than any shortest form, so the error code is not looked at.
    // to_chars writes no terminating zero, hence the length taken from r.ptr.
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Bits must be as wide as T, since memcpy reads sizeof(T) bytes from it: 64 bits for double, 32
// for float. Copying the bytes also avoids reading an object through a pointer of another type.
template <class T, class Bits>
T FromBits(Bits bits) {
    T v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace

// The text must be exactly what the standard library's shortest form writes: the trace and
// the loader's messages are compared byte for byte across builds.
TEST(ShortestDecimal, WritesWhatToCharsWrites) {
    // Several neighbours straddle the switch between the two notations. to_chars takes the shorter
    // text and prefers the plain one on a tie: 1e4 gives "10000", as long as "1e+04", while 1e5
    // gives "1e+05", shorter than "100000".
    const double doubles[] = {0.0,
                              -0.0,
                              1.0,
                              0.1,
                              -2.5,
                              1e4,
                              1e5,
                              1e-4,
                              1e-3,
                              1e15,
                              1e16,
                              1e21,
                              1e22,
                              1e23,
                              123456,
                              1.2e6,
                              1.5e7,
                              1234567,
                              1e100,
                              1e-100,
                              5e-324,
                              2.2250738585072014e-308,
                              1.7976931348623157e308,
                              1.2345678901234567e17,
                              12345678901234567890.0,
                              9007199254740993.0 * 4,
                              0.30000000000000004,
                              std::ldexp(1.0, 60),
                              std::ldexp(1.0, -1074),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (double v : doubles) EXPECT_EQ(ShortestDecimal(v), StdText(v)) << v;
    const float floats[] = {0.0f,  1.0f,    0.1f,        1e7f,   1.5e10f,      134217728.f,
                            1e-5f, 3.4e38f, 123456789.f, 1e-45f, 0.016666668f, -7.25f};
    for (float v : floats) EXPECT_EQ(ShortestDecimal(v), StdText(v)) << v;
}

// Powers of two have a narrower gap below them than above, where the nearest digits of a
// length may not read back but the next ones up do.
TEST(ShortestDecimal, PowersOfTwo) {
    // From the smallest subnormal double, 2^-1074, to the largest power of two a double can hold;
    // the loop below does the same for float, from 2^-149 to 2^127.
    for (int e = -1074; e <= 1023; ++e) {
        const double v = std::ldexp(1.0, e);
        ASSERT_EQ(ShortestDecimal(v), StdText(v)) << "2^" << e;
    }
    for (int e = -149; e <= 127; ++e) {
        const float v = std::ldexp(1.0f, e);
        ASSERT_EQ(ShortestDecimal(v), StdText(v)) << "2^" << e;
    }
}

TEST(ShortestDecimal, RandomBitPatternsAndTraceLikeValues) {
    // The fixed seed makes each run test the same values, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 5000; ++i) {
        const double d = FromBits<double>(random());
        const float f = FromBits<float>(static_cast<std::uint32_t>(random()));
        // Random bits can form a NaN; one in either width skips the whole round. The table of
        // chosen doubles above covers the quiet NaN.
        if (std::isnan(d) || std::isnan(f)) continue;
        ASSERT_EQ(ShortestDecimal(d), StdText(d)) << std::hexfloat << d;
        ASSERT_EQ(ShortestDecimal(f), StdText(f)) << std::hexfloat << f;
        // Positions and times as a story produces them: a few decimals, small magnitudes.
        const double frame = static_cast<double>(random() % 100000) / 60.0;
        // Runs from -1000 to just under 2125 in steps of 1/64, which a float holds exactly.
        const float position = static_cast<float>(random() % 200000) / 64.0f - 1000.0f;
        ASSERT_EQ(ShortestDecimal(frame), StdText(frame));
        ASSERT_EQ(ShortestDecimal(position), StdText(position));
    }
}

TEST(ParseDecimal, ReadsWhatFromCharsReadsWhole) {
    const char* texts[] = {"0",    "1",      "-1",  "1.5",    ".5",     "5.",    "1e3",
                           "1E-3", "2.5e+2", "-0",  "1e-320", "1e-400", "1e400", "",
                           "-",    ".",      "+1",  " 1",     "1 ",     "1e",    "1e+",
                           "0x10", "1.2.3",  "--1", "e5",     "inf",    "nan",   "12a"};
    for (const char* text : texts) {
        // The value -99 is in none of the texts, so it shows whether a parser wrote to its output.
        double expected = -99;
        const char* end = text + std::strlen(text);
        // from_chars stops at the first character it cannot use: for "12a" it reads 12 and leaves
        // the "a". Only a text used up to its end counts as read, and infinities and NaN are left
        // out because "inf" and "nan" are valid input for from_chars.
        auto r = std::from_chars(text, end, expected);
        const bool stdReads =
            r.ec == std::errc() && r.ptr == end && *text != '\0' && std::isfinite(expected);
        double got = -99;
        const bool reads = ParseDecimal(text, got) && std::isfinite(got);
        EXPECT_EQ(reads, stdReads) << "'" << text << "'";
        if (stdReads) {
            EXPECT_EQ(got, expected) << "'" << text << "'";
        }
        if (!reads) {
            // This also covers "inf", "nan" and "1e400": since a result that is not finite counts
            // as unread, ParseDecimal must not store one.
            EXPECT_EQ(got, -99) << "'" << text << "' changes the value";
        }
    }
}
