// Rich-text tags split a text into styled runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render/RichText.h"

using App::ParseRichText;
using App::TextRun;

namespace {

// A run as text: its characters, then b, i, the colour's red level and the size.
std::string Show(std::string_view text, const TextRun& r) {
    // A run holds byte offsets into the original text, with end exclusive, so the tags themselves
    // never appear in it.
    std::string s(text.substr(r.begin, r.end - r.begin));
    if (r.bold) s += "|b";
    if (r.italic) s += "|i";
    if (r.colored) s += "|c" + std::to_string(r.r);
    s += "|" + std::to_string(r.size);
    return s;
}

struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> runs;
};

class RichTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextTest, SplitsIntoStyledRuns) {
    const Case& c = GetParam();
    std::vector<TextRun> runs;
    // 20 is the size outside size tags and 100 the largest allowed.
    ParseRichText(c.text, true, 20, 100, runs);
    std::vector<std::string> shown;
    for (const TextRun& r : runs) shown.push_back(Show(c.text, r));
    EXPECT_EQ(shown, c.runs);
}

// A close tag ends its own style even when others are open: in CrossedCloses the b ends while i
// goes on. Closing a colour brings back the one around it, so c is 128 (hex 80) again. Sizes are
// held between 1 and 100. Whatever is not a valid tag stays as text and does not split the run,
// and of several open angles the last one may still start a tag.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextTest,
    ::testing::Values(
        Case{"Plain", "no tags", {"no tags|20"}},
        Case{"Bold", "a <b>bold</b> word", {"a |20", "bold|b|20", " word|20"}},
        Case{"Nested",
             "<b>x<i>y</i></b><color=#FF0000>r</color><size=40>L</size>",
             {"x|b|20", "y|b|i|20", "r|c255|20", "L|40"}},
        Case{"CrossedCloses", "<b>a<i>b</b>c</i>", {"a|b|20", "b|b|i|20", "c|i|20"}},
        Case{"UnclosedRunsToTheEnd", "x<b>to the end", {"x|20", "to the end|b|20"}},
        Case{"StrayCloseIsText", "a</b>b", {"a</b>b|20"}},
        Case{"UnknownTagsAndBadValuesAreText",
             "<u>x</u><color=red>y<size=big>",
             {"<u>x</u><color=red>y<size=big>|20"}},
        Case{"NestedColoursReturn",
             "<color=#800000>a<color=#FF0000>b</color>c</color>",
             {"a|c128|20", "b|c255|20", "c|c128|20"}},
        Case{"SizesAreKeptWithinBounds", "<size=0>a</size><size=999999>b", {"a|1", "b|100"}},
        Case{"AnOpenAngleWithoutClose", "1 < 2 and <b>x", {"1 < 2 and |20", "x|b|20"}},
        Case{"OpenAnglesBeforeATag", "a << <<b>x", {"a << <|20", "x|b|20"}}),
    [](const auto& param) { return std::string(param.param.name); });

// With tags switched off the markup must survive unchanged as one run in the base size, since text
// may contain angles of its own.
TEST(RichText, OffKeepsTheTagsAsText) {
    std::vector<TextRun> runs;
    const std::string text = "<b>x</b>";
    ParseRichText(text, false, 20, 100, runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(Show(text, runs[0]), "<b>x</b>|20");
}

}  // namespace
