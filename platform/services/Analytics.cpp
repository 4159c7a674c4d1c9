/*
 * Collects an event's named values, decides whether the event is accepted and traces it with the
 * answer. The caller fills an AnalyticsData and hands it to CustomEvent, which asks Check for a
 * verdict, notes the time on Ok and then emits one line. Check reads the ring of times that
 * CustomEvent writes, so it must run before the new time goes in.
 */
#include "platform/services/Analytics.h"

#include "platform/core/Engine.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Trace.h"

namespace Platform {

const char* AnalyticsResultName(AnalyticsResult result) {
    // The names follow the order of the enum's members, so a new result needs its name at the same
    // position.
    static constexpr const char* kNames[] = {
        "Ok",           "NotInitialized",     "AnalyticsDisabled",
        "TooManyItems", "SizeLimitReached",   "TooManyRequests",
        "InvalidData",  "UnsupportedPlatform"};
    return EnumName(result, kNames, "Unknown");
}

// ---------------------------------------------------------------- data

void AnalyticsData::AddValue(std::string_view name, AnalyticsValue value) {
    for (Entry& e : entries_)
        if (e.first == name) {
            e.second = std::move(value);
            return;
        }
    entries_.emplace_back(std::string(name), std::move(value));
}

const AnalyticsValue* AnalyticsData::Find(std::string_view name) const {
    // The pointer returned leads into the vector, so adding a new name or clearing the data can
    // leave it dangling.
    for (const Entry& e : entries_)
        if (e.first == name) return &e.second;
    return nullptr;
}

std::string AnalyticsData::ValueText(const AnalyticsValue& value) {
    struct Visitor {
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return FormatNumber(f); }
        std::string operator()(double d) const { return FormatNumber(d); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
    };
    return std::visit(Visitor{}, value);
}

std::string AnalyticsData::ToJson() const {
    std::string out = "{";
    for (const Entry& e : entries_) {
        // Length 1 means only the brace is there, so the first entry gets no comma.
        if (out.size() > 1) out += ',';
        AppendJsonString(out, e.first);
        out += ':';
        if (auto* s = std::get_if<std::string>(&e.second))
            AppendJsonString(out, *s);
        else
            out += ValueText(e.second);
    }
    out += '}';
    return out;
}

// ---------------------------------------------------------------- service

Analytics::Analytics(Engine& engine) : engine_(engine) {}

AnalyticsResult Analytics::Check(std::string_view name, const AnalyticsData& data) const {
    if (!enabled_) return AnalyticsResult::AnalyticsDisabled;
    if (data.size() > kMaxItems) return AnalyticsResult::TooManyItems;
    // The JSON's quotes, escapes and punctuation do not count: Q1 with the text Yes is 2 + 3 = 5
    // bytes.
    size_t bytes = 0;
    for (const AnalyticsData::Entry& e : data.entries())
        bytes += e.first.size() + AnalyticsData::ValueText(e.second).size();
    if (bytes > kMaxBytes) return AnalyticsResult::SizeLimitReached;
    // Once the ring is full, the slot written next holds the oldest time. If that is 10, an event
    // at 3609 is refused and one at 3610 passes.
    if (sentCount_ == kMaxEventsPerHour) {
        // The oldest of the last hundred accepted events: still within the hour?
        const double oldest = sent_[sentNext_];
        if (engine_.time() - oldest < kHour) return AnalyticsResult::TooManyRequests;
    }
    if (name.empty()) return AnalyticsResult::InvalidData;
    return AnalyticsResult::Ok;
}

AnalyticsResult Analytics::CustomEvent(std::string_view name, const AnalyticsData& data) {
    const AnalyticsResult result = Check(name, data);
    if (result == AnalyticsResult::Ok) {
        // Refused events take no slot, so retrying does not lengthen the wait.
        sent_[sentNext_] = engine_.time();
        sentNext_ = (sentNext_ + 1) % kMaxEventsPerHour;
        if (sentCount_ < kMaxEventsPerHour) ++sentCount_;
    }
    std::string line(name);
    line += ' ';
    line += data.ToJson();
    line += " -> ";
    line += AnalyticsResultName(result);
    engine_.Emit("analytics", line);
    return result;
}

namespace AnalyticsService {
AnalyticsResult CustomEvent(std::string_view name, const AnalyticsData& data) {
    return Engine::Current().analytics().CustomEvent(name, data);
}
}  // namespace AnalyticsService

}  // namespace Platform
