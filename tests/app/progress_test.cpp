/*
 * Runs the program's command line entry inside the test process, on a scratch copy of a story, to
 * check what one launch leaves in the save folder for the next. Launches within a test share that
 * folder but not their output, which Run clears, so their order matters: an earlier one writes
 * Resume-1.json and a later one reads it. Results are taken from the exit code, the trace, the
 * problem text and the save file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Cli.h"

namespace fs = std::filesystem;

namespace {

// A story that resumes at launch (a field to type in), copied to a scratch folder so that a
// case can change it, with a save folder of its own.
class ProgressRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // folders.
        root = fs::temp_directory_path() /
               ("comicstage-progress-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A folder left by an earlier process with the same id would bring its old save file
        // along.
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(fs::path(COMICSTAGE_SOURCE_DIR) / "tests/stories/restart-resume/story",
                 root / "story", fs::copy_options::recursive);
        saves = root / "saves";
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs the story with this script; the trace lands in `out`, problems in `err`.
    int Run(const std::string& script, std::vector<std::string> more = {}) {
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before Main opens it.
        std::ofstream(root / "input.txt") << script;
        std::vector<std::string> args = {"comicstage",
                                         "run",
                                         (root / "story").string(),
                                         "--input",
                                         (root / "input.txt").string(),
                                         "--save-dir",
                                         saves.string()};
        args.insert(args.end(), more.begin(), more.end());
        // argv holds pointers into the strings of args, so args must be complete before this loop
        // and stay unchanged until Main returns.
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        out.str("");
        err.str("");
        return App::Main(static_cast<int>(argv.size()), argv.data(), out, err);
    }
    std::string File() const {
        std::ifstream in(saves / "Resume-1.json");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Matches a whole line only. The newline put in front lets the first line of the trace match
    // as well.
    bool Traced(const std::string& line) const {
        return ("\n" + out.str()).find("\n" + line + "\n") != std::string::npos;
    }
    // Takes the last text="..." in the trace, up to the next quote; the 6 is the length of text="
    // itself. Gives an empty string when there is none.
    std::string FieldText() const {
        const std::string t = out.str();
        const size_t at = t.rfind("text=\"");
        return at == std::string::npos ? "" : t.substr(at + 6, t.find('"', at + 6) - at - 6);
    }

    fs::path root, saves;
    std::ostringstream out, err;
};

// At 60 frames a second the quit at 1 s falls in frame 60, and frames 0 to 60 make the 61 that the
// next launch reports.
const char* kTypeAndClose = "at 0.5 type Canvas/Field hello\nat 1 quit\n";
const char* kLook = "at 0.5 inspect Canvas/Field\n";

TEST_F(ProgressRun, ALaunchGoesBackToWhatTheReaderDid) {
    ASSERT_EQ(Run(kTypeAndClose), 0) << err.str();
    ASSERT_TRUE(fs::exists(saves / "Resume-1.json"));
    ASSERT_EQ(Run(kLook), 0) << err.str();
    // The resume is traced one frame before time zero: -1/60 rounds to -0.017.
    EXPECT_TRUE(Traced("-0.017 progress resumed Main after 61 frames")) << out.str();
    EXPECT_EQ(FieldText(), "hello");
}

// What is wrong with the file, and what the reader then sees: the scene as it starts.
TEST_F(ProgressRun, ADamagedOrForeignFileIsSetAsideAndTheReaderStartsAfresh) {
    // In turn: text that does not parse, another story's progress, the right story with a bare
    // number under "reached", and a foreign format.
    const std::vector<std::string> files = {
        "{ not json",
        R"({"format": "comicstage progress", "formatVersion": 1, "story": {"name": "Other", "version": "1"}})",
        R"({"format": "comicstage progress", "formatVersion": 1, "story": {"name": "Resume", "version": "1"}, "reached": 3})",
        R"({"format": "something else"})",
    };
    for (const std::string& bytes : files) {
        // Also clears the .damaged file of the previous round, so the one read below comes from
        // this round.
        fs::remove_all(saves);
        fs::create_directories(saves);
        std::ofstream(saves / "Resume-1.json") << bytes;
        ASSERT_EQ(Run(kLook), 0) << bytes << "\n" << err.str();
        EXPECT_NE(err.str().find("set aside as Resume-1.json.damaged, starting afresh"),
                  std::string::npos)
            << bytes << "\n"
            << err.str();
        EXPECT_EQ(FieldText(), "abc") << bytes;
        std::ifstream aside(saves / "Resume-1.json.damaged");
        std::stringstream kept;
        kept << aside.rdbuf();
        EXPECT_EQ(kept.str(), bytes);
    }
}

TEST_F(ProgressRun, AChangedStoryFallsBackToTheStartOfTheScene) {
    ASSERT_EQ(Run(kTypeAndClose), 0) << err.str();
    // A trailing newline leaves the JSON meaning the same, yet the scene counts as changed.
    std::ofstream(root / "story/scenes/main.json", std::ios::app) << "\n";
    ASSERT_EQ(Run(kLook), 0) << err.str();
    EXPECT_TRUE(Traced("0.000 progress the story changed since: Main starts afresh")) << out.str();
    EXPECT_EQ(FieldText(), "abc");
}

TEST_F(ProgressRun, SettingsChosenAtAStartAreKeptForTheNext) {
    ASSERT_EQ(Run(kLook, {"--text-scale", "1.5", "--volume", "0.25", "--reduced-motion"}), 0)
        << err.str();
    // The second launch gives no options, so the values found afterwards must have lasted from the
    // first. The single --volume shows up as both musicVolume and soundVolume.
    ASSERT_EQ(Run(kLook), 0) << err.str();
    const std::string kept = File();
    for (const char* field : {"\"textScale\": 1.5", "\"musicVolume\": 0.25",
                              "\"soundVolume\": 0.25", "\"reducedMotion\": true"})
        EXPECT_NE(kept.find(field), std::string::npos) << field << "\n" << kept;
}

}  // namespace
