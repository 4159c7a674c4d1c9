#include "app/Cli.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
        {{"shot", "s", "--scene", "A", "--at", "1", "-o", "a.png", "--size", "1080by2400"},
         2,
         "comicstage: --size: expected WIDTHxHEIGHT in pixels (1 to 8192 each, as 1080x2400), "
         "found '1080by2400'\n"},
        {{"play", "s", "--size", "0x100"},
         2,
         "comicstage: --size: expected WIDTHxHEIGHT in pixels (1 to 8192 each, as 1080x2400), "
         "found '0x100'\n"},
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

// A story whose canvas is all red, shot on a wider screen than the canvas: the bars beside
// it have the story's letterbox colour.
TEST(CliTest, ShotsOnAnotherScreenShowTheLetterbox) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "cli_shot_size";
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "story.json") << R"({ "name": "S", "version": "1", "firstScene": "A",
        "canvas": { "width": 100, "height": 200, "letterbox": "#0000FF" },
        "scenes": { "A": "scenes/a.json" } })";
    std::ofstream(dir / "scenes/a.json") << R"({ "objects": [{ "name": "Page",
        "rect": { "x": 50, "y": 100, "w": 100, "h": 200 },
        "components": [{ "type": "Image", "color": "#FF0000" }] }] })";
    const std::string story = dir.string(), png = (dir / "shot.png").string();
    const Outcome o = RunProgram({"shot", story.c_str(), "--scene", "A", "--at", "0", "-o",
                                  png.c_str(), "--size", "300x200"});
    ASSERT_EQ(o.code, 0) << o.err;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(s->w, 300);
    EXPECT_EQ(s->h, 200);
    auto at = [&](int x, int y) {
        Uint32 v;
        SDL_memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
        return v & 0xFFFFFF;
    };
    EXPECT_EQ(at(150, 100), 0xFF0000u);
    EXPECT_EQ(at(20, 100), 0x0000FFu);
    EXPECT_EQ(at(280, 100), 0x0000FFu);
    SDL_FreeSurface(s);
    SDL_FreeSurface(loaded);
}

}  // namespace
