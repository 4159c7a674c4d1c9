/*
 * Checks three services of the engine through what they return and what the trace records:
 * analytics events with their limits, web addresses handed to an opener, and local dates with a
 * clock tied to simulated time. Most tests share a fixture with its own engine, act on a service,
 * then read the kept trace lines back by kind ("analytics", "url", "error"). Time moves only when
 * a test runs a frame, so waits of an hour cost nothing. The plain date tests need no engine,
 * except the last, which reads the real clock.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/services/Analytics.h"
#include "platform/services/AppServices.h"
#include "platform/services/LocalDateTime.h"

using namespace Platform;

namespace {

using Lines = std::vector<std::string>;

// Gives each test a new engine, so event counts, opened addresses and trace lines start afresh.
class ServicesTest : public ::testing::Test {
  protected:
    ServicesTest() {
        // The tests read past lines back with Texts and Lines, so the trace has to keep them.
        e.trace().SetKeepLines(true);
        e.SetFixedFrameClock(false);  // frames of any length: hours pass in one call
    }
    // Moves simulated time on by `seconds` in one frame.
    void Advance(double seconds) { e.Frame(seconds); }

    // The static calls (AnalyticsService, Application) name no engine, yet their effects are
    // looked for in this one.
    Engine e;
};

// Fills the fields directly, without ParseDateTime, so expected values do not depend on the parser
// under test.
LocalDateTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return {y, mo, d, h, mi, s, ms};
}

}  // namespace

// ---------------------------------------------------------------- analytics

TEST_F(ServicesTest, AnalyticsEventIsTracedAsCompactJsonInTheOrderAdded) {
    AnalyticsData data;
    data.Add("Q1", "Yes");
    EXPECT_EQ(AnalyticsService::CustomEvent("Chapter 1 Data", data), AnalyticsResult::Ok);

    AnalyticsData mixed;
    mixed.Add("name", std::string("say \"hi\"\\\n\t\x01"));
    mixed.Add("count", 3);
    mixed.Add("ratio", 0.5f);
    // The float 0.1f and the double 0.1 below must both print as 0.1: each is written with the
    // digits its own type needs, not as a widened 0.10000000149.
    mixed.Add("third", 0.1f);
    mixed.Add("precise", 0.1);
    mixed.Add("big", 1e20f);
    mixed.Add("agreed", true);
    mixed.Add("count", -4);  // replaces in place: keeps its position
    EXPECT_EQ(e.analytics().CustomEvent("Mixed", mixed), AnalyticsResult::Ok);

    // Adjacent raw strings join into one, so this list has two lines, one for each event, ending
    // in the result after the arrow.
    EXPECT_EQ(e.trace().Texts("analytics"),
              (Lines{R"(Chapter 1 Data {"Q1":"Yes"} -> Ok)",
                     R"(Mixed {"name":"say \"hi\"\\\n\t\u0001","count":-4,"ratio":0.5,)"
                     R"("third":0.1,"precise":0.1,"big":1E+20,"agreed":true} -> Ok)"}));
    EXPECT_EQ(AnalyticsResultName(AnalyticsResult::UnsupportedPlatform),
              std::string("UnsupportedPlatform"));
}

TEST_F(ServicesTest, AnalyticsLimitsAnswerInTheirOrder) {
    // Eleven such items take 23 bytes of names and 12 of values, 35 in all, so they can break only
    // the limit on the number of values.
    auto items = [](int n) {
        AnalyticsData d;
        for (int i = 0; i < n; ++i) d.Add("k" + std::to_string(i), i);
        return d;
    };
    // Names plus values as text: "k" (1 byte) + value.
    auto bytes = [](size_t n) {
        // Needs n of at least 1, since n - 1 is unsigned. bytes(500) is a 1-byte name and a
        // 499-byte value.
        AnalyticsData d;
        d.Add("k", std::string(n - 1, 'x'));
        return d;
    };
    // Breaks two limits at once, with twelve values and over 600 bytes; the answer shows which one
    // is checked first.
    AnalyticsData big = items(11);
    big.Add("long", std::string(600, 'x'));
    struct Case {
        const char* what;
        std::string name;
        AnalyticsData data;
        AnalyticsResult result;
    };
    // Each limit is tried at its last accepted value and one past it (10 and 11 values, 500 and
    // 501 bytes). Inputs with two faults fix the order: number of values, then size, then name.
    const Case cases[] = {
        {"ten values", "E", items(10), AnalyticsResult::Ok},
        {"eleven values", "E", items(11), AnalyticsResult::TooManyItems},
        {"500 bytes", "E", bytes(500), AnalyticsResult::Ok},
        {"501 bytes", "E", bytes(501), AnalyticsResult::SizeLimitReached},
        {"empty name", "", items(1), AnalyticsResult::InvalidData},
        {"items before size", "E", big, AnalyticsResult::TooManyItems},
        {"size before name", "", bytes(501), AnalyticsResult::SizeLimitReached},
        {"no values", "E", {}, AnalyticsResult::Ok},
    };
    for (const Case& c : cases)
        EXPECT_EQ(e.analytics().CustomEvent(c.name, c.data), c.result) << c.what;

    e.analytics().SetEnabled(false);
    EXPECT_EQ(e.analytics().CustomEvent("E", items(1)), AnalyticsResult::AnalyticsDisabled);
    EXPECT_EQ(e.trace().Texts("analytics").back(), R"(E {"k0":0} -> AnalyticsDisabled)");
    // Eight cases and the event sent while disabled make nine lines.
    EXPECT_EQ(e.trace().Texts("analytics").size(), std::size(cases) + 1)
        << "refused events are traced too";
}

TEST_F(ServicesTest, MoreThanAHundredEventsAnHourAreRefusedUntilTheHourPasses) {
    const AnalyticsData data;
    // A frame of no length: the hundred events that follow all fall at the same simulated moment.
    Advance(0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(e.analytics().CustomEvent("E", data), AnalyticsResult::Ok);
    EXPECT_EQ(e.analytics().CustomEvent("E", data), AnalyticsResult::TooManyRequests);
    // Half a second short of the hour, so the first hundred still count.
    Advance(3599.5);
    EXPECT_EQ(e.analytics().CustomEvent("E", data), AnalyticsResult::TooManyRequests);
    EXPECT_EQ(e.analytics().CustomEvent("", data), AnalyticsResult::TooManyRequests)
        << "the rate is checked before the name";
    // 3599.5 + 0.5 is exactly 3600 in a double, so the boundary is met without rounding.
    Advance(0.5);  // an hour after the first hundred
    EXPECT_EQ(e.analytics().CustomEvent("E", data), AnalyticsResult::Ok);
    // With the event just accepted these make 100 in the new hour, so the next one is refused. The
    // three refusals before took up none of those places.
    for (int i = 0; i < 99; ++i)
        ASSERT_EQ(e.analytics().CustomEvent("E", data), AnalyticsResult::Ok);
    EXPECT_EQ(e.analytics().CustomEvent("E", data), AnalyticsResult::TooManyRequests)
        << "refused events did not count, accepted ones do";
}

// ---------------------------------------------------------------- web addresses

TEST_F(ServicesTest, OnlyHttpHttpsAndMailtoAddressesReachTheOpener) {
    Lines opened;
    e.app().SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    struct Case {
        std::string url;
        bool accepted;
    };
    // Schemes match in either case. http and https need "//" and a host after it, mailto needs
    // something after its colon, and a line break spoils an otherwise good address.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/A?b=c#d", true},
        {"mailto:team@example.org", true},
        {"MailTo:team@example.org?subject=Hi", true},
        {"", false},
        {"example.org", false},
        {"ftp://example.org/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https:", false},
        {"https://", false},
        {"https:example.org", false},
        {"http:///path", false},
        {"mailto:", false},
        {"://example.org", false},
        {"https://example.org/\nrm -rf", false},
        {"httpx://example.org", false},
    };
    Lines expectedOpened, expectedTrace;
    size_t refused = 0;
    for (const Case& c : cases) {
        // The trace keeps growing over the loop, so each case looks at the increase: none if
        // accepted, one if refused.
        const size_t errorsBefore = e.trace().Texts("error").size();
        EXPECT_EQ(e.app().OpenURL(c.url), c.accepted) << c.url;
        const Lines errors = e.trace().Texts("error");
        EXPECT_EQ(errors.size() - errorsBefore, c.accepted ? 0u : 1u) << c.url;
        const auto& lines = e.trace().Lines();
        // An accepted address leaves its "url" line last; a refused one is followed by its error,
        // which puts the "url" line one before the end.
        const size_t last = lines.size() - 1;
        EXPECT_EQ(lines[c.accepted ? last : last - 1].kind, "url") << "the address comes first";
        if (!c.accepted) {
            ++refused;
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            EXPECT_EQ(errors.back().rfind("OpenURL refused", 0), 0u) << errors.back();
            // Matters for the address with a line break in it: the message must not carry the
            // break into the trace.
            EXPECT_EQ(errors.back().find('\n'), std::string::npos) << "one line";
        }
        if (c.accepted) expectedOpened.push_back(c.url);
        expectedTrace.push_back(c.url);
    }
    EXPECT_EQ(opened, expectedOpened);
    EXPECT_EQ(e.trace().Texts("url"), expectedTrace) << "every request is traced, first";
    // Guards the table itself: without a refused case the checks above would prove nothing about
    // refusals.
    EXPECT_GT(refused, 0u);
    EXPECT_NE(AppServices::RefusalReason("ftp://x").find("'ftp'"), std::string::npos);
    EXPECT_NE(AppServices::RefusalReason("").find("empty"), std::string::npos);
}

// No opener is set here, and OpenURL still reports success.
TEST_F(ServicesTest, HeadlessRunsTraceAddressesWithoutOpeningThem) {
    e.app().SetVersion("1.0.3");
    EXPECT_EQ(Application::version(), "1.0.3");
    EXPECT_TRUE(Application::OpenURL("https://example.org"));
    EXPECT_EQ(e.trace().Texts("url"), Lines{"https://example.org"});
    EXPECT_TRUE(e.trace().Texts("error").empty());
}

// ---------------------------------------------------------------- local date and time

TEST(LocalDateTimeTest, ParseAcceptsExactlyRealDates) {
    struct Case {
        const char* text;
        std::optional<LocalDateTime> result;
    };
    // The whole text must fit the pattern: a one-digit month, a missing seconds part, a trailing Z
    // or a sign in the year gives no value, as does a field out of range.
    const Case cases[] = {
        {"2024-02-29T23:59:59", At(2024, 2, 29, 23, 59, 59)},
        {"2000-02-29T00:00:00", At(2000, 2, 29, 0, 0, 0)},
        {"0001-01-01T00:00:00", At(1, 1, 1, 0, 0, 0)},
        {"9999-12-31T23:59:59", At(9999, 12, 31, 23, 59, 59)},
        {"2023-02-29T00:00:00", std::nullopt},  // not a leap year
        {"1900-02-29T00:00:00", std::nullopt},  // centuries are not, but for every 400th
        {"2024-04-31T12:00:00", std::nullopt},
        {"2024-13-01T12:00:00", std::nullopt},
        {"2024-00-10T12:00:00", std::nullopt},
        {"2024-01-00T12:00:00", std::nullopt},
        {"2024-01-01T24:00:00", std::nullopt},
        {"2024-01-01T23:60:00", std::nullopt},
        {"2024-01-01T23:59:60", std::nullopt},
        {"0000-01-01T00:00:00", std::nullopt},
        {"2024-01-01 12:00:00", std::nullopt},
        {"2024-1-01T12:00:00", std::nullopt},
        {"2024-01-01T12:00:00Z", std::nullopt},
        {"2024-01-01T12:00", std::nullopt},
        {"+024-01-01T12:00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDateTime(c.text), c.result) << c.text;
}

TEST(LocalDateTimeTest, ArithmeticCrossesMidnightsMonthEndsAndYears) {
    struct Case {
        LocalDateTime from;
        double seconds;
        LocalDateTime to;
    };
    // Amounts may be fractional or negative: 1.5 days from noon on 30 April is 36 hours, which
    // ends at midnight on 2 May, and 3.0 / 60 seconds is 50 ms.
    const Case cases[] = {
        {At(2023, 12, 31, 23, 59, 59), 1.5, At(2024, 1, 1, 0, 0, 0, 500)},
        {At(2024, 2, 28, 23, 59, 30), 60, At(2024, 2, 29, 0, 0, 30)},
        {At(2023, 2, 28, 23, 59, 30), 60, At(2023, 3, 1, 0, 0, 30)},
        {At(2024, 4, 30, 12, 0, 0), 86400 * 1.5, At(2024, 5, 2, 0, 0, 0)},
        {At(2024, 3, 1, 0, 0, 0), -0.001, At(2024, 2, 29, 23, 59, 59, 999)},
        {At(2024, 1, 1, 0, 0, 0), 366.0 * 86400, At(2025, 1, 1, 0, 0, 0)},
        {At(2024, 1, 1, 0, 0, 0), 3.0 / 60, At(2024, 1, 1, 0, 0, 0, 50)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from.AddSeconds(c.seconds).ToString(true), c.to.ToString(true))
            << c.from.ToString() << " + " << c.seconds;
    EXPECT_EQ(At(2024, 1, 1, 0, 0, 0).DayOfWeek(), 1);   // Monday
    EXPECT_EQ(At(2000, 2, 29, 0, 0, 0).DayOfWeek(), 2);  // Tuesday
}

TEST_F(ServicesTest, ClockStartsAtTheGivenTimeAndAdvancesWithSimulatedTime) {
    e.app().SetClockStart(*ParseDateTime("2024-02-29T23:59:59"));
    // The fixture turned this off; the driver's frames must be 1/60 s for the count below to hold.
    e.SetFixedFrameClock(true);
    HeadlessDriver driver(e);
    driver.Step();
    // The first step shows the start time itself, unadvanced.
    EXPECT_EQ(Application::Now(), At(2024, 2, 29, 23, 59, 59));
    // 63 / 60 is 1.05 s, which takes 23:59:59 on the leap day to 50 ms past midnight on 1 March.
    driver.RunUntil(1.05);  // frame 63 at 60 fps
    EXPECT_EQ(Application::Now(), At(2024, 3, 1, 0, 0, 0, 50));
}

TEST(LocalDateTimeTest, DefaultClockIsTheRealLocalTime) {
    Engine e;
    const LocalDateTime now = e.app().Now();
    EXPECT_TRUE(now.IsValid());
    // The real time cannot be known here, so only a lower bound on the year is checked.
    EXPECT_GE(now.year, 2024);
}
