#include "app/Cli.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

Outcome RunProgram(std::vector<const char*> args) {
    args.insert(args.begin(), "comicstage");
    std::ostringstream out, err;
    const int code = App::Main(static_cast<int>(args.size()), args.data(), out, err);
    return {code, out.str(), err.str()};
}

TEST(CliTest, OptionsAreCheckedBeforeAnythingRuns) {
    struct Case {
        std::vector<const char*> args;
        int code;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{}, 2, "comicstage: command line: A subcommand is required\n"},
        {{"run"}, 2, "comicstage: command line: STORY is required\n"},
        {{"run", "s", "--bogus"},
         2,
         "comicstage: command line: The following argument was not expected: --bogus\n"},
        {{"run", "s", "--seed", "-3"},
         2,
         "comicstage: --seed: expected a whole number, 0 or more, found '-3'\n"},
        {{"run", "s", "--until", "0x10"},
         2,
         "comicstage: --until: expected seconds (a number, 0 or more), found '0x10'\n"},
        {{"run", "s", "--clock", "2024-13-01T00:00:00"},
         2,
         "comicstage: --clock: expected a local date and time YYYY-MM-DDTHH:MM:SS, found "
         "'2024-13-01T00:00:00'\n"},
        {{"run", "/no/such/story"},
         2,
         "/no/such/story: no story here: expected a folder holding story.json\n"},
        {{"check", "/no/such/story"},
         2,
         "/no/such/story: no story here: expected a folder holding story.json\n"},
        {{"play", "/no/such/story"},
         2,
         "/no/such/story: no story here: expected a folder holding story.json\n"},
        {{"shot", "s", "--scene", "A", "--at", "-1", "-o", "a.png"},
         2,
         "comicstage: --at: expected seconds (a number, 0 or more), found '-1'\n"},
        {{"shot", "s", "--scene", "A", "--at", "nan", "-o", "a.png"},
         2,
         "comicstage: --at: expected seconds (a number, 0 or more), found 'nan'\n"},
        {{"shot", "/no/such/story", "--scene", "A", "--at", "1", "-o", "a.png"},
         2,
         "/no/such/story: no story here: expected a folder holding story.json\n"},
    };
    for (const Case& c : cases) {
        const Outcome o = RunProgram(c.args);
        EXPECT_EQ(o.code, c.code) << c.err;
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "");
    }
}

TEST(CliTest, HelpGoesToStandardOutput) {
    const Outcome o = RunProgram({"run", "--help"});
    EXPECT_EQ(o.code, 0);
    EXPECT_NE(o.out.find("--trace-animator"), std::string::npos);
    EXPECT_EQ(o.err, "");
}

}  // namespace
