/*
 * Turns what a run reports into lines and hands them to a stream, an observer and a list of kept
 * lines. Emit is the way in: it builds one TraceLine and passes it to whichever of the three are
 * set, formatting it only for the stream. Text formats the kept lines afresh when asked, so it
 * gives the text form whatever format the stream uses. The FormatNumber overloads stand apart from
 * this path and share General for placing the decimal point.
 */
#include "platform/core/Trace.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Decimal.h"

namespace Platform {

std::string Format3(double value) {
    char buf[64];
    if (std::fabs(value) < 0.0005) value = 0;  // no "-0.000"
    std::snprintf(buf, sizeof buf, "%.3f", value);
    return buf;
}

namespace {
// Shortest round-trip digits, then the general form: plain decimals for exponents from -5
// to 14, otherwise d.dddE+XX.
std::string General(const char* digits, size_t n) {
    std::string s(digits, n);
    const size_t e = s.find('e');
    if (e == std::string::npos) return s;
    std::string mantissa = s.substr(0, e);
    int exponent = std::stoi(s.substr(e + 1));
    bool negative = !mantissa.empty() && mantissa[0] == '-';
    // The sign comes off so that padding zeros go directly before the digits; the return puts it
    // back.
    if (negative) mantissa.erase(0, 1);
    std::string digitsOnly;
    for (char c : mantissa)
        if (c != '.') digitsOnly += c;
    std::string out;
    // The digits stay the same and only the point moves: "1.2345e+02" gives "123.45", "1.5e-05"
    // gives "0.000015", "1e+07" is padded to "10000000", and "1e+15" falls outside the range and
    // becomes "1E+15".
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digitsOnly;
        } else if (static_cast<size_t>(exponent) + 1 >= digitsOnly.size()) {
            out = digitsOnly + std::string(exponent + 1 - digitsOnly.size(), '0');
        } else {
            out = digitsOnly.substr(0, exponent + 1) + "." + digitsOnly.substr(exponent + 1);
        }
    } else {
        char buf[16];
        std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out = mantissa + buf;
    }
    return negative ? "-" + out : out;
}
void AppendHexEscape(std::string& out, unsigned char c) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[c >> 4];
    out += kDigits[c & 0xf];
}
}  // namespace

// Floats need their own overload: widened to double first, 0.1f would print as 0.10000000149011612
// instead of 0.1.
std::string FormatNumber(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const std::string digits = ShortestDecimal(value);
    return General(digits.data(), digits.size());
}

std::string FormatNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const std::string digits = ShortestDecimal(value);
    return General(digits.data(), digits.size());
}

void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void AppendTerminalSafe(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if ((c < 0x20 && c != '\t') || c == 0x7f) {
            AppendHexEscape(out, c);
        } else if (c == 0xc2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // In UTF-8 the C1 controls are the byte 0xc2 followed by 0x80 to 0x9f. Both bytes are
            // escaped and the index moves past the second, so U+0085 becomes \xc2\x85; other
            // characters that start with 0xc2 are left whole.
            AppendHexEscape(out, c);
            AppendHexEscape(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
}

std::string Trace::FormatText(const TraceLine& line) {
    std::string out = Format3(line.time) + " " + line.kind + " ";
    out.reserve(out.size() + line.text.size());
    AppendTerminalSafe(out, line.text);
    return out;
}

std::string Trace::FormatJson(const TraceLine& line) {
    std::string out =
        "{\"t\":" + Format3(line.time) + ",\"frame\":" + std::to_string(line.frame) + ",\"kind\":";
    AppendJsonString(out, line.kind);
    out += ",\"text\":";
    AppendJsonString(out, line.text);
    out += "}";
    return out;
}

void Trace::Emit(double time, int64_t frame, std::string_view kind, std::string_view text) {
    // With nobody listening, the strings are not even copied.
    if (!out_ && !keep_ && !observer_) return;
    TraceLine line{time, frame, std::string(kind), std::string(text)};
    if (out_) {
        *out_ << (format_ == TraceFormat::Jsonl ? FormatJson(line) : FormatText(line)) << '\n';
    }
    if (observer_) observer_(line);
    // The move must come last, as it empties the line the stream and observer read. The observer
    // therefore runs before the line is in Lines(), and a line it emits itself is kept ahead of
    // this one.
    if (keep_) lines_.push_back(std::move(line));
}

std::string Trace::Text() const {
    std::string out;
    for (const TraceLine& l : lines_) out += FormatText(l) + "\n";
    return out;
}

// Gives the texts as they were emitted, without the escaping that Text applies.
std::vector<std::string> Trace::Texts(std::string_view kind) const {
    std::vector<std::string> out;
    for (const TraceLine& l : lines_)
        if (l.kind == kind) out.push_back(l.text);
    return out;
}

}  // namespace Platform
