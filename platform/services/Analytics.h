#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Platform {

class Engine;

// What the analytics service answers to an event. The system only logs it.
enum class AnalyticsResult {
    Ok,
    NotInitialized,
    AnalyticsDisabled,
    TooManyItems,
    SizeLimitReached,
    TooManyRequests,
    InvalidData,
    UnsupportedPlatform,
};

// "Ok", "TooManyItems", ...
const char* AnalyticsResultName(AnalyticsResult result);

using AnalyticsValue = std::variant<std::string, int, float, double, bool>;

// The named values of one event, in the order they were first added.
class AnalyticsData {
  public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    // Adding a name that is already there replaces its value in place.
    void AddValue(std::string_view name, AnalyticsValue value);
    void Add(std::string_view name, std::string value) { AddValue(name, std::move(value)); }
    void Add(std::string_view name, const char* value) { AddValue(name, std::string(value)); }
    void Add(std::string_view name, int value) { AddValue(name, value); }
    void Add(std::string_view name, float value) { AddValue(name, value); }
    void Add(std::string_view name, double value) { AddValue(name, value); }
    void Add(std::string_view name, bool value) { AddValue(name, value); }

    const AnalyticsValue* Find(std::string_view name) const;
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }
    const std::vector<Entry>& entries() const { return entries_; }

    // A value as text: strings as they are, numbers in their shortest form, true/false.
    static std::string ValueText(const AnalyticsValue& value);
    // Compact JSON: {"Q1":"Yes","n":3}, keys in order, strings escaped.
    std::string ToJson() const;

  private:
    std::vector<Entry> entries_;
};

// Custom events with a name and named values. Every event is traced (kind "analytics",
// `NAME JSON -> RESULT`). Limits, checked in this order, answer with a result instead of
// failing: more than 10 values; more than 500 bytes of value names plus value texts; more
// than 100 accepted events within one hour of simulated time; an empty event name.
class Analytics {
  public:
    static constexpr size_t kMaxItems = 10;
    static constexpr size_t kMaxBytes = 500;
    static constexpr size_t kMaxEventsPerHour = 100;
    static constexpr double kHour = 3600;

    explicit Analytics(Engine& engine);

    AnalyticsResult CustomEvent(std::string_view name, const AnalyticsData& data);

    // Switched off, every event answers AnalyticsDisabled (for tests and opted-out readers).
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

  private:
    AnalyticsResult Check(std::string_view name, const AnalyticsData& data) const;

    Engine& engine_;
    bool enabled_ = true;
    // Times of the last accepted events, a ring of kMaxEventsPerHour.
    std::array<double, kMaxEventsPerHour> sent_{};
    size_t sentCount_ = 0, sentNext_ = 0;
};

// Shortcut on the current engine: AnalyticsService::CustomEvent("Disclaimer Data", data).
namespace AnalyticsService {
AnalyticsResult CustomEvent(std::string_view name, const AnalyticsData& data);
}

}  // namespace Platform
