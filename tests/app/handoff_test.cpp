/*
 * Checks how App::NeedsGraphics sorts command lines into those that need the graphics program and
 * those that do not. For run the answer depends on what the input script says, so the test writes
 * two real scripts, one that only taps and one that also takes a screenshot.
 */
#include "app/Handoff.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The pointers refer to the strings in args, so they are collected after the insert, which may
// move those strings.
bool Needs(std::vector<std::string> args) {
    args.insert(args.begin(), "comicstage");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return App::NeedsGraphics(static_cast<int>(argv.size()), argv.data());
}

TEST(HandoffTest, OnlyCommandsThatDrawGoToTheGraphicsProgram) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("comicstage-handoff-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string plain = (dir / "plain.txt").string(), shots = (dir / "shots.txt").string();
    std::ofstream(plain) << "at 1 tap 540 960\n";
    std::ofstream(shots) << "at 1 tap 540 960\nat 2 screenshot a.png\n";
    // A bare play counts as drawing even with no story named, while explore does so only with
    // --graph.
    struct Case {
        std::vector<std::string> args;
        bool draws;
    } cases[] = {
        {{"--help"}, false},
        {{}, false},
        {{"check", "stories/demo"}, false},
        {{"run", "stories/demo", "--input", plain}, false},
        {{"run", "stories/demo", "--input", shots}, true},
        {{"play"}, true},
        {{"explore", "stories/demo"}, false},
        {{"explore", "stories/demo", "--graph", "g.svg"}, true},
        {{"play", "stories/demo"}, true},
        {{"shot", "stories/demo", "--at", "1", "-o", "a.png"}, true},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(Needs(c.args), c.draws) << line;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
