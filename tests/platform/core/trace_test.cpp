#include "platform/core/Trace.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Platform;

namespace {

struct TextCase {
    const char* text;
    const char* line;
};

}  // namespace

// Story data (a question, an answer, a web address) may hold line breaks; in the text
// format each event must still be exactly one line, or a text could pass for other events.
TEST(TraceTest, TextFormatKeepsEachEventOnOneLine) {
    const TextCase cases[] = {
        {"plain", "1.500 log plain"},
        {"two\nlines", "1.500 log two\\nlines"},
        {"crlf\r\nend", "1.500 log crlf\\r\\nend"},
        {"\n0.000 scene show Forged", "1.500 log \\n0.000 scene show Forged"},
        {"tab\tand \"quotes\" \\ stay", "1.500 log tab\tand \"quotes\" \\ stay"},
        {"", "1.500 log "},
        // Nothing that drives a terminal: ESC sequences, BEL, NUL, DEL, the C1 CSI.
        {"\x1b]0;owned\x07\x1b[2J", "1.500 log \\x1b]0;owned\\x07\\x1b[2J"},
        {"bell\a del\x7f", "1.500 log bell\\x07 del\\x7f"},
        {"c1 \xc2\x9b"
         "31m caf\xc3\xa9",
         "1.500 log c1 \\xc2\\x9b31m caf\xc3\xa9"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(Trace::FormatText({1.5, 90, "log", c.text}), c.line) << c.text;
    }
    {
        const std::string nul("a\0b", 3);
        EXPECT_EQ(Trace::FormatText({1.5, 90, "url", nul}), "1.500 url a\\x00b");
    }
}

TEST(TraceTest, StreamGetsOneLinePerEventInBothFormats) {
    for (TraceFormat format : {TraceFormat::Text, TraceFormat::Jsonl}) {
        std::ostringstream out;
        Trace trace;
        trace.SetStream(&out, format);
        trace.Emit(0.5, 30, "url", "https://a.example/x\ny");
        trace.Emit(1.0, 60, "log", "done");
        const std::string written = out.str();
        size_t lines = 0;
        for (char c : written) lines += c == '\n';
        EXPECT_EQ(lines, 2u) << written;
    }
}

TEST(TraceTest, JsonlEscapesLineBreaksAsJson) {
    EXPECT_EQ(Trace::FormatJson({0.5, 30, "log", "a\nb"}),
              "{\"t\":0.500,\"frame\":30,\"kind\":\"log\",\"text\":\"a\\nb\"}");
}
