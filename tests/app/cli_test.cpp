/*
 * Runs the command line program in-process through App::Main and checks its exit code, standard
 * output and error text. The tests reach it through RunProgram. Those that need a story use
 * stories/hello, a copy of it, or a small one written into a temporary folder. The picture tests
 * read the written PNG back and compare its bytes or sample its pixels, at positions that follow
 * from the rects in the story's JSON.
 */
#include "app/Cli.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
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

// The program name goes in front as argv[0], since App::Main takes its arguments the way main
// does. The pointers are borrowed, so the callers keep the strings alive in named variables until
// the call returns.
Outcome RunProgram(std::vector<const char*> args) {
    args.insert(args.begin(), "comicstage");
    std::ostringstream out, err;
    const int code = App::Main(static_cast<int>(args.size()), args.data(), out, err);
    return {code, out.str(), err.str()};
}

// The option cases name a story 's' that no test creates, yet they expect the option's own message
// and not the missing-story one. That pins the order: option values are checked before the story
// is looked for.
TEST(CliTest, OptionsAreCheckedBeforeAnythingRuns) {
    struct Case {
        std::vector<const char*> args;
        int code;
        std::string err;
    };
    // Some values here would pass a lenient number parser: 'nan' and '0x10' are refused as
    // seconds, '0x100' as a size. Month 13 has the right shape for a date but is refused as well.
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
        {{"shot", "s", "--scene", "A", "--at", "1", "-o", "a.png", "--size", "1080by2400"},
         2,
         "comicstage: --size: expected WIDTHxHEIGHT in pixels (1 to 8192 each, as 1080x2400), "
         "found '1080by2400'\n"},
        {{"play", "s", "--size", "0x100"},
         2,
         "comicstage: --size: expected WIDTHxHEIGHT in pixels (1 to 8192 each, as 1080x2400), "
         "found '0x100'\n"},
        {{"shot", "s", "--at", "1", "-o", "a.png", "--png-level", "10"},
         2,
         "comicstage: command line: --png-level: Value 10 not in range 0 to 9\n"},
    };
    for (const Case& c : cases) {
        const Outcome o = RunProgram(c.args);
        EXPECT_EQ(o.code, c.code) << c.err;
        // The whole text is compared, final newline included, so a second error line would fail
        // the case too.
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "");
    }
}

// Reads a whole file unchanged. A file that cannot be opened gives an empty string, so a test must
// rule out emptiness before it takes two equal results as proof.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Several pictures from one run are the pictures single runs take; without --scene the run
// starts at the story's first scene.
TEST(CliTest, ShotTakesSeveralPicturesFromOneRun) {
    const std::string story = COMICSTAGE_SOURCE_DIR "/stories/hello";
    // The process id keeps test programs that run at the same time out of each other's folder.
    // Clearing it first drops pictures left by an earlier process with the same id, which could
    // otherwise pass for new ones.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("comicstage-shots-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    // The trailing slash marks -o as a folder. Nothing here creates it, so the command has to.
    const std::string folder = (dir / "all").string() + "/";
    // The command puts each time in place of {t}, giving at-0.5.png and at-2.5.png.
    const std::string pattern = (dir / "at-{t}.png").string();
    const std::string single = (dir / "single.png").string();
    // The times run backwards here and forwards in the next call; the order they are given in must
    // not change the pictures.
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
    // The run's trace goes to standard output, and this line shows that Title was the scene at
    // time 0.
    EXPECT_NE(one.out.find("0.000 scene show Title"), std::string::npos);
    const std::string picture = Bytes(single);
    ASSERT_FALSE(picture.empty());
    // The single run never stopped at 0.5, while the other two also took a picture there. Equal
    // bytes at 2.5 therefore mean that taking a picture does not disturb the run that goes on
    // after it.
    EXPECT_EQ(Bytes(dir / "all" / "hello-2.5.png"), picture);
    EXPECT_EQ(Bytes(dir / "at-2.5.png"), picture);
    EXPECT_FALSE(Bytes(dir / "all" / "hello-0.5.png").empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "at-0.5.png"));

    // Two times with one plain file name would write the same file twice, so the command refuses.
    const Outcome clash =
        RunProgram({"shot", story.c_str(), "--at", "1", "--at", "2", "-o", single.c_str()});
    EXPECT_EQ(clash.code, 2);
    EXPECT_NE(clash.err.find("comicstage: -o: several --at times need -o to be a folder"),
              std::string::npos);
    std::filesystem::remove_all(dir);
}

// An image whose chunks are sound but whose data does not inflate: `check` and the commands
// that take pictures refuse the story, naming the file; a headless run, which decodes no
// pixel, plays it.
TEST(CliTest, ImageDataIsCheckedByTheCommandsThatDecodeIt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("comicstage-pixels-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The test damages an image, so it works on a copy and leaves the story in the source tree as
    // it was.
    std::filesystem::copy(COMICSTAGE_SOURCE_DIR "/stories/hello", dir / "story",
                          std::filesystem::copy_options::recursive);
    std::string png = Bytes(dir / "story/art/page2.png");
    // A PNG chunk is a 4-byte length, a 4-byte type, the data, and a CRC over type and data. This
    // finds the type of the first image data chunk, so its length sits in the 4 bytes before.
    const size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    size_t length = 0;
    // The length is stored high byte first: bytes 0, 0, 1, 2 give 1 * 256 + 2 = 258. The cast
    // keeps bytes from 0x80 up from turning negative where char is signed.
    for (size_t i = idat - 4; i < idat; ++i)
        length = length * 256 + static_cast<unsigned char>(png[i]);
    // 0xFF 0xFF is no valid zlib header, so inflating fails at once. The length stays the same, so
    // the chunks after this one are still found.
    std::fill_n(png.begin() + static_cast<long>(idat) + 4, length, '\xFF');
    // The CRC starts at the type, not at the data, hence length + 4 bytes from idat.
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(png.data() + idat), static_cast<uInt>(length + 4));
    // Stored high byte first, with shifts of 24, 16, 8 and 0. With the old CRC the chunk itself
    // would be unsound, and the failure would no longer come from the data.
    for (size_t i = 0; i < 4; ++i)
        png[idat + 4 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the program reads it.
    std::ofstream(dir / "story/art/page2.png", std::ios::binary) << png;
    // This script makes a run take a picture, and so decode the images it would otherwise leave
    // alone.
    std::ofstream(dir / "screenshot.txt")
        << "at 0.5 screenshot " << (dir / "s.png").string() << "\n";

    const std::string story = (dir / "story").string(), script = (dir / "screenshot.txt").string(),
                      picture = (dir / "p.png").string();
    // Starts partway through the quoted path, so the temporary folder in front of it does not
    // matter.
    const std::string said = "art/page2.png': corrupt PNG image data";
    for (const std::vector<const char*>& args :
         {std::vector<const char*>{"check", story.c_str()},
          {"shot", story.c_str(), "--at", "1", "-o", picture.c_str()},
          {"run", story.c_str(), "--input", script.c_str()}}) {
        const Outcome o = RunProgram(args);
        EXPECT_EQ(o.code, 2) << args[0];
        EXPECT_NE(o.err.find(said), std::string::npos) << args[0] << ": " << o.err;
    }
    const Outcome run = RunProgram({"run", story.c_str(), "--until", "1"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::filesystem::remove_all(dir);
}

// Asking for help is a success, with exit code 0 and an empty error stream, while a missing
// subcommand gives 2. Finding --trace-animator shows that the text covers the options of run.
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
    // A rect's x and y are its centre, so 50, 100 with size 100 by 200 covers the canvas exactly.
    std::ofstream(dir / "scenes/a.json") << R"({ "objects": [{ "name": "Page",
        "rect": { "x": 50, "y": 100, "w": 100, "h": 200 },
        "components": [{ "type": "Image", "color": "#FF0000" }] }] })";
    const std::string story = dir.string(), png = (dir / "shot.png").string();
    // At 200 pixels high the 100 by 200 canvas keeps its scale and fills columns 100 to 200, which
    // leaves a bar 100 wide on each side.
    const Outcome o = RunProgram({"shot", story.c_str(), "--scene", "A", "--at", "0", "-o",
                                  png.c_str(), "--size", "300x200"});
    ASSERT_EQ(o.code, 0) << o.err;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr);
    // The file may load in another pixel layout; the reads below need 4 bytes a pixel in ARGB
    // order.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(s->w, 300);
    EXPECT_EQ(s->h, 200);
    auto at = [&](int x, int y) {
        Uint32 v;
        // Rows are pitch bytes apart, which can be more than width * 4. The mask on the next line
        // drops alpha and leaves 0xRRGGBB.
        SDL_memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
        return v & 0xFFFFFF;
    };
    // Column 150 is the middle of the canvas; 20 and 280 lie in the left and right bars.
    EXPECT_EQ(at(150, 100), 0xFF0000u);
    EXPECT_EQ(at(20, 100), 0x0000FFu);
    EXPECT_EQ(at(280, 100), 0x0000FFu);
    SDL_FreeSurface(s);
    SDL_FreeSurface(loaded);
}

// A balloon sprite with red 8 px corners and a green rest, drawn sliced at two sizes in a shot:
// just past each corner is green at both sizes.
TEST(CliTest, ShotsKeepNineSliceCornersAtEverySize) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "cli_shot_slices";
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "art");
    SDL_Surface* art = SDL_CreateRGBSurfaceWithFormat(0, 24, 24, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(art, nullptr, 0xFF00FF00u);
    // The far corners start at 24 - 8 = 16, which leaves a green cross 8 pixels wide between the
    // four squares.
    for (SDL_Rect r : {SDL_Rect{0, 0, 8, 8}, SDL_Rect{16, 0, 8, 8}, SDL_Rect{0, 16, 8, 8},
                       SDL_Rect{16, 16, 8, 8}})
        SDL_FillRect(art, &r, 0xFFFF0000u);
    IMG_SavePNG(art, (dir / "art/balloon.png").string().c_str());
    SDL_FreeSurface(art);
    std::ofstream(dir / "story.json") << R"({ "name": "S", "version": "1", "firstScene": "A",
        "canvas": { "width": 200, "height": 200 }, "scenes": { "A": "scenes/a.json" } })";
    // The border of 8 on each side matches the red squares. Both rects are larger than the 24
    // pixel sprite and differ in shape, so the middle has to stretch by different amounts while
    // the corners stay the same.
    std::ofstream(dir / "scenes/a.json") << R"({ "objects": [
        { "name": "Small", "rect": { "x": 50, "y": 100, "w": 40, "h": 40 }, "components": [
            { "type": "Image", "imageType": "Sliced", "sprite": { "image": "art/balloon.png", "border": [8, 8, 8, 8] } }] },
        { "name": "Large", "rect": { "x": 140, "y": 100, "w": 100, "h": 160 }, "components": [
            { "type": "Image", "imageType": "Sliced", "sprite": { "image": "art/balloon.png", "border": [8, 8, 8, 8] } }] }
    ] })";
    const std::string story = dir.string(), png = (dir / "shot.png").string();
    const Outcome o =
        RunProgram({"shot", story.c_str(), "--scene", "A", "--at", "0", "-o", png.c_str()});
    ASSERT_EQ(o.code, 0) << o.err;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    auto at = [&](int x, int y) {  // y down, as the file is stored
        Uint32 v;
        SDL_memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
        return v & 0xFFFFFF;
    };
    // Small: x 30..70, y 80..120 (file rows 80..120); Large: x 90..190, rows 20..180.
    for (auto [x0, y0] : {std::pair{30, 80}, std::pair{90, 20}}) {
        // Names the failing image by its left edge, 30 or 90.
        SCOPED_TRACE(x0);
        EXPECT_EQ(at(x0 + 3, y0 + 3), 0xFF0000u) << "corner";
        // A sprite that was simply stretched would have corners 8 * 40 / 24 = 13 pixels wide in
        // the small image and 33 in the large one, so a point 12 pixels in would be red.
        EXPECT_EQ(at(x0 + 12, y0 + 3), 0x00FF00u) << "edge just past the corner";
        EXPECT_EQ(at(x0 + 3, y0 + 12), 0x00FF00u);
    }
    SDL_FreeSurface(s);
    SDL_FreeSurface(loaded);
}

// The reader's text scale in shots: a short label with room grows; a long caption in a tight
// rect (x 20..180, y 70..130) wraps and is set as large as still fits, never past its rect
// and never smaller than it was unscaled.
TEST(CliTest, ShotsTakeTheReadersTextScaleAndTextStaysInItsRect) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "cli_shot_text_scale";
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "story.json") << R"({ "name": "S", "version": "1", "firstScene": "A",
        "canvas": { "width": 200, "height": 300 }, "scenes": { "A": "scenes/a.json" } })";
    // Story y runs up while file rows run down. The caption's y 70 to 130 in a canvas 300 high
    // becomes rows 300 - 130 = 170 to 300 - 70 = 230.
    std::ofstream(dir / "scenes/a.json") << R"({ "objects": [
        { "name": "Page", "rect": { "x": 100, "y": 150, "w": 200, "h": 300 },
          "components": [{ "type": "Image", "color": "#000000" }] },
        { "name": "Label", "rect": { "x": 100, "y": 250, "w": 200, "h": 100 },
          "components": [{ "type": "Text", "text": "Hi", "fontSize": 20, "color": "#FFFFFF" }] },
        { "name": "Caption", "rect": { "x": 100, "y": 100, "w": 160, "h": 60 },
          "components": [{ "type": "Text", "text": "a caption long enough to wrap",
                           "fontSize": 20, "color": "#FFFFFF" }] }
    ] })";
    // The box around the bright pixels. It starts inside out, with minimums above any position in
    // the 200 by 300 picture and maximums below, so the first pixel found sets all four sides.
    struct Ink {
        int count = 0, x0 = 1000, x1 = -1, y0 = 1000, y1 = -1;
    };
    // Ink in file rows [r0, r1): the label is rows 0..100, the caption rows 170..230.
    auto shoot = [&](const char* scale, int r0, int r1, int* outside) {
        const std::string story = dir.string(), png = (dir / "shot.png").string();
        const Outcome o = RunProgram(
            {"shot", story.c_str(), "--at", "0", "-o", png.c_str(), "--text-scale", scale});
        EXPECT_EQ(o.code, 0) << o.err;
        SDL_Surface* loaded = IMG_Load(png.c_str());
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        Ink ink;
        for (int y = r0; y < r1; ++y)
            for (int x = 0; x < s->w; ++x) {
                Uint32 v;
                SDL_memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
                // The page is black and the text white, so the blue byte alone tells them apart.
                // The limit of 128 leaves out the faint pixels at the edges of letters.
                if ((v & 0xFF) < 128) continue;
                const bool in = x >= 20 && x < 180 && y >= 170 && y < 230;
                // The label is shot with a null pointer, as its ink lies outside the caption's
                // rect by design.
                if (outside && !in) ++*outside;
                ++ink.count;
                ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
            }
        SDL_FreeSurface(s);
        SDL_FreeSurface(loaded);
        return ink;
    };
    const Ink small = shoot("1", 0, 100, nullptr), large = shoot("3", 0, 100, nullptr);
    // Ink height grows with the font size. The check asks for more than double, not exactly
    // triple.
    EXPECT_GT(large.y1 - large.y0, (small.y1 - small.y0) * 2) << "the label grew";
    int outside = 0;
    // Scans rows 100 to 300, more than the caption's own 170 to 230, so ink spilling above or
    // below is seen. The counter adds up over both shots.
    const Ink plain = shoot("1", 100, 300, &outside);
    const Ink fitted = shoot("3", 100, 300, &outside);
    EXPECT_EQ(outside, 0) << "the caption stays in its rect";
    // A caption that was not drawn at all would also have nothing outside its rect, so some ink
    // must be there.
    EXPECT_GT(fitted.count, 0);
    EXPECT_GE(fitted.x1 - fitted.x0, plain.x1 - plain.x0) << "not smaller than unscaled";
}

}  // namespace
