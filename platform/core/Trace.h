#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// One line of the trace: the time of the frame it happened in, the kind and the text.
struct TraceLine {
    double time = 0;
    int64_t frame = 0;
    std::string kind;  // log, error, scene, analytics, url, audio, anim, inspect
    std::string text;
};

enum class TraceFormat { Text, Jsonl };

// The one sink for everything a run reports: log and error lines, scene loads and shows,
// analytics events, web-address requests, audio starts and stops, animator triggers and
// inspections. Lines go to a stream as they happen and, when asked, are kept for tests.
class Trace {
  public:
    void SetStream(std::ostream* out, TraceFormat format = TraceFormat::Text) {
        out_ = out;
        format_ = format;
    }
    void SetKeepLines(bool keep) { keep_ = keep; }
    // Called with every line as it is emitted (an input script waiting for a line).
    void SetObserver(std::function<void(const TraceLine&)> observer) {
        observer_ = std::move(observer);
    }
    void SetAnimatorTracing(bool on) { traceAnimator_ = on; }
    bool AnimatorTracing() const { return traceAnimator_; }

    void Emit(double time, int64_t frame, std::string_view kind, std::string_view text);

    const std::vector<TraceLine>& Lines() const { return lines_; }
    void ClearLines() { lines_.clear(); }
    // The kept lines as text, one a line, for test expectations.
    std::string Text() const;
    // Kept lines of one kind, texts only.
    std::vector<std::string> Texts(std::string_view kind) const;

    // `T KIND TEXT` on one line: line breaks in the text are written as \n and \r, other
    // control bytes (and the C1 controls) as \xHH.
    static std::string FormatText(const TraceLine& line);
    static std::string FormatJson(const TraceLine& line);

  private:
    std::ostream* out_ = nullptr;
    TraceFormat format_ = TraceFormat::Text;
    bool keep_ = false;
    std::function<void(const TraceLine&)> observer_;
    bool traceAnimator_ = false;
    std::vector<TraceLine> lines_;
};

// Numbers as the system writes them in log lines: the shortest form that reads back as
// the same float ("25", "0.5", "1E+07" style exponents for large values).
std::string FormatNumber(float value);
std::string FormatNumber(double value);
// Fixed three decimals, as the trace prints times and inspected numbers.
std::string Format3(double value);
// Appends text so that it stays on one line and cannot drive a terminal: a line break in it
// (story data can hold one) becomes \n or \r, so that no part reads as a line of its own;
// other control bytes (ESC, BEL, NUL, DEL, and the C1 controls U+0080..U+009F) become \xHH,
// so that story text cannot move the cursor, retitle the window or hide what follows. A tab
// stays as it is.
void AppendTerminalSafe(std::string& out, std::string_view text);
// Appends s as a JSON string literal: quoted, with quotes, backslashes and control
// characters escaped.
void AppendJsonString(std::string& out, std::string_view s);

}  // namespace Platform
