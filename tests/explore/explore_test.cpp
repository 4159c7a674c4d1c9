#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Cli.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct Result {
    int code;
    std::string out, err;
};

Result Program(std::vector<std::string> args) {
    std::vector<const char*> argv{"comicstage"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int code = App::Main(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

fs::path Source(const std::string& relative) {
    return fs::path(COMICSTAGE_SOURCE_DIR) / relative;
}

// A scratch path of this process's own: other builds may run the same test at the same time.
fs::path Scratch(const std::string& name) {
    return fs::temp_directory_path() / ("explore-" + std::to_string(::getpid()) + "-" + name);
}

// Replays a script the explorer wrote, with the options its header names (a new folder for
// the reader's progress where it restarts the app).
std::string ReplayScript(const fs::path& story, const fs::path& script, const fs::path& scratch) {
    std::ifstream in(script);
    std::vector<std::string> args{"run",     story.string(),        "--input", script.string(),
                                  "--clock", "2026-01-01T12:00:00", "--seed",  "0"};
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            if (word == "--until") words >> word, args.insert(args.end(), {"--until", word});
            if (word == "--save-dir") {
                fs::remove_all(scratch);
                args.insert(args.end(), {"--save-dir", scratch.string()});
            }
        }
    }
    const Result run = Program(args);
    EXPECT_EQ(run.code, 0) << run.err;
    fs::remove_all(scratch);
    return run.out;
}

// A scratch copy of a bundled story with one text of one file replaced.
class PlantedFault : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = Scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Plant(const std::string& story, const std::string& file, const std::string& from,
                   const std::string& to) {
        const fs::path copy = dir_ / "story";
        fs::copy(Source("stories/" + story), copy, fs::copy_options::recursive);
        std::ifstream in(copy / file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        std::ofstream(copy / file, std::ios::trunc) << text;
        return copy;
    }

    nlohmann::json Json() const {
        std::ifstream in(dir_ / "report.json");
        return nlohmann::json::parse(in);
    }

    std::string Replay(const fs::path& story, const std::string& file) {
        return ReplayScript(story, dir_ / "scripts" / file, dir_ / "progress");
    }

    fs::path dir_;
};

// The bundled stories are explored to the end within the default bounds. The chapter and page
// demos take seconds in a release build and minutes under the sanitizers, which skip them.
TEST(ExploreTest, BundledDemosAreExploredCompletely) {
    struct Case {
        const char* story;
        bool slow;
    };
    const fs::path dir = Scratch("bundled");
    for (const Case& c :
         {Case{"demo-cinematic", false}, Case{"demo", true}, Case{"demo-pages", true}}) {
        if (c.slow && kSanitized) continue;
        SCOPED_TRACE(c.story);
        fs::remove_all(dir);
        const fs::path story = Source(std::string("stories/") + c.story);
        const Result run =
            Program({"explore", story.string(), "--jobs", "2", "--json",
                     (dir / "report.json").string(), "--scripts", (dir / "scripts").string()});
        std::ifstream in(dir / "report.json");
        const nlohmann::json report = nlohmann::json::parse(in);
        EXPECT_TRUE(report["complete"]) << run.out;
        EXPECT_TRUE(report["errors"].empty()) << run.out;
        EXPECT_TRUE(report["deadEnds"].empty()) << run.out;
        // Each scene's script replays with `run` to the moment the explorer saw it shown.
        for (const auto& scene : report["scenes"]) {
            char line[128];
            std::snprintf(line, sizeof line, "\n%.3f scene show %s\n", scene["time"].get<double>(),
                          scene["item"].get<std::string>().substr(6).c_str());
            EXPECT_NE(ReplayScript(story, dir / "scripts" / scene["file"], dir / "progress")
                          .find(line + 1),
                      std::string::npos)
                << line;
        }
        for (const char* list : {"scenes", "elements"})
            for (const auto& item : report[list]) {
                // The end-of-page panel's "previous" on the first page and "next" on the
                // last are shown greyed out: no choice to make.
                const bool greyed = item["item"] == "ComicsPage-1:Overlay/EndPanel/Prev" ||
                                    item["item"] == "ComicsPage-2:Overlay/EndPanel/Next";
                EXPECT_EQ(item["reached"], !greyed) << item["item"];
                EXPECT_EQ(item.value("disabled", false), greyed) << item["item"];
                // The menu's Continue shows once an earlier launch kept a place: its script
                // closes and opens the app, and goes back there.
                if (item["item"] == "Menu:Buttons/Continue") {
                    const std::string trace =
                        ReplayScript(story, dir / "scripts" / item["file"], dir / "progress");
                    EXPECT_NE(trace.find(" progress resumed "), std::string::npos) << trace;
                }
            }
        EXPECT_EQ(run.code, 0) << run.out;
    }
    fs::remove_all(dir);
}

TEST_F(PlantedFault, JumpIntoADeadEndIsFoundAndItsScriptLeadsThere) {
    // The rooftops jump past the page's end: the page stops and never turns.
    const fs::path story = Plant("demo-cinematic", "scenes/page1.json", "\"branchOneJumpTime\": 9",
                                 "\"branchOneJumpTime\": 19.9");
    const Result run =
        Program({"explore", story.string(), "--json", (dir_ / "report.json").string(), "--scripts",
                 (dir_ / "scripts").string()});
    EXPECT_EQ(run.code, 1);
    // Met twice: on the way in, and after a relaunch and the menu's Continue.
    EXPECT_NE(run.out.find("dead ends: 2\n  in Chapter-1"), std::string::npos) << run.out;
    const nlohmann::json report = Json();
    ASSERT_EQ(report["deadEnds"].size(), 2u);
    const auto& dead = report["deadEnds"][0];
    EXPECT_NE(dead["script"].back().get<std::string>().find("Canvas/Choice/Rooftops"),
              std::string::npos);
    const std::string trace = Replay(story, dead["file"]);
    EXPECT_NE(trace.find("scene show Chapter-1"), std::string::npos);
    EXPECT_EQ(trace.find("scene show Chapter-2"), std::string::npos);
    // The other way through the page still reaches the second page.
    EXPECT_TRUE(report["scenes"][2]["reached"]) << report["scenes"];
}

TEST_F(PlantedFault, AChapterButtonPastTheLastGivesErrorLinesThatItsScriptReplays) {
    // The menu's second chapter button asks for a chapter the story does not have: the
    // story loads (a reference left out of a choice is refused at load), and tapping it
    // writes an error line.
    const fs::path story =
        Plant("demo", "scenes/menu.json", "\"call\": \"OpenChapter\", \"arg\": 2",
              "\"call\": \"OpenChapter\", \"arg\": 9");
    const Result run =
        Program({"explore", story.string(), "--max-paths", "300", "--json",
                 (dir_ / "report.json").string(), "--scripts", (dir_ / "scripts").string()});
    EXPECT_EQ(run.code, 1);
    const nlohmann::json report = Json();
    ASSERT_FALSE(report["errors"].empty()) << run.out;
    for (const auto& error : report["errors"]) {
        // Each replays to the same line at the same time.
        char time[32];
        std::snprintf(time, sizeof time, "%.3f", error["time"].get<double>());
        const std::string line = std::string(time) + " error " + error["what"].get<std::string>();
        EXPECT_NE(Replay(story, error["file"]).find(line + "\n"), std::string::npos) << line;
    }
}

TEST_F(PlantedFault, ReplyToAMissingBranchIsRefusedBeforeAnyPathIsPlayed) {
    const fs::path story =
        Plant("demo", "scenes/chapter2.json", "\"replyBranchIndex\": 2", "\"replyBranchIndex\": 7");
    const Result run = Program({"explore", story.string()});
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("scenes/chapter2.json: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the reply leads to branch 7"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

TEST(ExploreTest, CoverageOfScriptsIsMeasuredAndHeldToAFigure) {
    const std::string story = Source("stories/demo-cinematic").string();
    const std::string full = Source("tests/stories/demo-cinematic-playthrough/input.txt").string();
    const fs::path partial = Scratch("partial.txt");
    std::ofstream(partial) << "at 0.5 drag 720 1080 400 1080 0.3\n";
    // Leaves the story on its first page, opens it again and takes the menu's Continue.
    const fs::path again = Scratch("continue.txt");
    std::ofstream(again) << "at 0.5 drag 720 1090 360 1090 0.5\nat 1.5 drag 720 1090 360 1090 0.5\n"
                            "at 2.5 tap 540 480\nat 3.5 restart\nat 4 tap 540 300\n";
    Result run =
        Program({"explore", story, "--coverage", full, again.string(), "--min-coverage", "100"});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("(100.0%)"), std::string::npos) << run.out;
    run = Program({"explore", story, "--coverage", partial.string(), "--min-coverage", "50"});
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find("1 script covers 2 of 14 choices (14.3%)"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  missed   MainMenu:Menu/Play"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("below --min-coverage 50%"), std::string::npos) << run.out;
    fs::remove(partial);
    fs::remove(again);
    // A script that closes and opens the app keeps the reader's progress in between, as
    // `run --save-dir` does: the menu's Continue shows, and is covered.
    run = Program({"explore", Source("stories/demo").string(), "--coverage",
                   Source("tests/stories/demo-continue/input.txt").string()});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("  covered  Menu:Buttons/Continue"), std::string::npos) << run.out;
}

TEST(ExploreTest, BadInputIsRefusedWithExitTwo) {
    const std::string story = Source("stories/demo-cinematic").string();
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"explore", "/no/such/story"}, "no story here"},
        {{"explore", story, "--min-coverage", "50"}, "--min-coverage: needs --coverage"},
        {{"explore", story, "--clock", "noon"}, "--clock: expected a local date and time"},
        {{"explore", story, "--jobs", "0"}, "--jobs"},
        {{"explore", story, "--coverage", "/no/such/script.txt"}, "no such input script"},
        {{"explore", story, "--graph", (fs::temp_directory_path() / "g.gif").string()},
         "must end in .svg or .png"},
    };
    for (const Case& c : cases) {
        const Result run = Program(c.args);
        EXPECT_EQ(run.code, 2) << c.args.back();
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

TEST(ExploreTest, GraphIsDrawnWithUnreachedScenesMarked) {
    const fs::path svg = Scratch("hello.svg");
    const Result run =
        Program({"explore", Source("stories/hello").string(), "--graph", svg.string()});
    EXPECT_EQ(run.code, 1);  // its credits scene is never shown
    std::ifstream in(svg);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("Credits"), std::string::npos);
    EXPECT_NE(text.find("stroke-dasharray"), std::string::npos);  // drawn dashed: not reached
    fs::remove(svg);
}

}  // namespace
