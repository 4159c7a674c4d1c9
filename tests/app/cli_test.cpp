#include "app/Cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
        {{"shot", "/no/such/story", "--scene", "A", "--at", "1", "-o", "a.png"},
         2,
         "/no/such/story: no story here: expected a folder holding story.json\n"},
        {{"shot", "s", "--at", "1", "-o", "a.png", "--png-level", "10"},
         2,
         "comicstage: command line: --png-level: Value 10 not in range 0 to 9\n"},
    };
    for (const Case& c : cases) {
        const Outcome o = RunProgram(c.args);
        EXPECT_EQ(o.code, c.code) << c.err;
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "");
    }
}

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Several pictures from one run are the pictures single runs take; without --scene the run
// starts at the story's first scene.
TEST(CliTest, ShotTakesSeveralPicturesFromOneRun) {
    const std::string story = COMICSTAGE_SOURCE_DIR "/stories/hello";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("comicstage-shots-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    const std::string folder = (dir / "all").string() + "/";
    const std::string pattern = (dir / "at-{t}.png").string();
    const std::string single = (dir / "single.png").string();
    ASSERT_EQ(
        RunProgram({"shot", story.c_str(), "--at", "2.5", "--at", "0.5", "-o", folder.c_str()})
            .code,
        0);
    ASSERT_EQ(
        RunProgram({"shot", story.c_str(), "--at", "0.5", "--at", "2.5", "-o", pattern.c_str()})
            .code,
        0);
    const Outcome one = RunProgram(
        {"shot", story.c_str(), "--scene", "Title", "--at", "2.5", "-o", single.c_str()});
    ASSERT_EQ(one.code, 0) << one.err;
    EXPECT_NE(one.out.find("0.000 scene show Title"), std::string::npos);
    const std::string picture = Bytes(single);
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(Bytes(dir / "all" / "hello-2.5.png"), picture);
    EXPECT_EQ(Bytes(dir / "at-2.5.png"), picture);
    EXPECT_FALSE(Bytes(dir / "all" / "hello-0.5.png").empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "at-0.5.png"));

    const Outcome clash =
        RunProgram({"shot", story.c_str(), "--at", "1", "--at", "2", "-o", single.c_str()});
    EXPECT_EQ(clash.code, 2);
    EXPECT_NE(clash.err.find("comicstage: -o: several --at times need -o to be a folder"),
              std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(CliTest, HelpGoesToStandardOutput) {
    const Outcome o = RunProgram({"run", "--help"});
    EXPECT_EQ(o.code, 0);
    EXPECT_NE(o.out.find("--trace-animator"), std::string::npos);
    EXPECT_EQ(o.err, "");
}

}  // namespace
