#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/story/StoryJson.h"
#include "platform/story/StoryReadAhead.h"
#include "tests/platform/story/StoryFixture.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

std::string NestedLists(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

std::string NestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"k\": ";
    return text + "1" + std::string(depth, '}');
}

TEST(StoryJsonParse, ReadsCommentsAndByteOrderMark) {
    const JsonFile file = ParseStoryJson(
        "\xEF\xBB\xBF// a scene\n"
        "{ /* \"hidden\": [ */ \"objects\": [1, /* 2, */ 3], // after\n"
        "  \"name\": \"a // b /* c\" }",
        "scenes/a.json");
    ASSERT_TRUE(file.value) << file.problems[0].message;
    EXPECT_TRUE(file.problems.empty());
    EXPECT_EQ(*file.value, nlohmann::json::parse(R"({"objects": [1, 3], "name": "a // b /* c"})"));
}

struct ParseCase {
    const char* name;
    std::string text;
    std::string location;  // "" with an empty message: the text parses
    std::string message;   // a part of the problem's message
};

TEST(StoryJsonParse, AcceptsOrRefusesWithLineColumnAndMessage) {
    const ParseCase cases[] = {
        {"missing colon", "{\n  \"a\": 1,\n  \"b\" 2\n}", "3:7",
         "expected ':' after the key, found the number '2'"},
        {"trailing comma", "{\"a\": 1,\n}", "2:1", "expected a key in quotes, found '}'"},
        {"missing comma", "[1 2]", "1:4", "expected ',' or ']', found the number '2'"},
        {"bad literal", "{\"a\": tru}", "1:10", "expected a value, found 'tru'"},
        {"column after the mark", "\xEF\xBB\xBF{x}", "1:2", "expected a key in quotes, found 'x'"},
        {"columns count characters", "{\"\xC3\xA9\": x}", "1:7", "found 'x'"},
        {"open string", "{\"a\": \"abc", "1:11", "expected '\"' to close the string"},
        {"open comment", "{} /* x", "1:8", "expected '*/' to close the comment"},
        {"lone slash", "[1] / 2", "1:6", "expected '/' or '*' after '/'"},
        {"empty", "", "1:1", "expected a value, found the end of the file"},
        {"only a comment", "// nothing", "1:11", "expected a value, found the end of the file"},
        {"content after the value", "{}\n x", "2:2", "expected the end of the file, found 'x'"},
        {"number overflow", "[1e999]", "1:6",
         "expected a number within the range of a double, found '1e999'"},
        {"raw newline in a string", "[\"a\nb\"]", "1:4", "must be escaped"},
        {"UTF-16", "\xFF\xFE{", "1:1", "expected UTF-8 text, found a UTF-16 byte order mark"},
        {"depth 64 lists", NestedLists(64), "", ""},
        {"depth 65 lists", NestedLists(65), "1:65", "expected at most 64 levels"},
        {"depth 64 objects", NestedObjects(64), "", ""},
        {"depth 65 objects", NestedObjects(65), "1:385", "expected at most 64 levels"},
        {"deep input never reaches the parser", NestedLists(1000000), "1:65", "at most 64"},
        {"brackets in strings and comments", "[\"[[[\\\"[[[\" /* [[[ */ // [[[\n]", "", ""},
        {"brackets in a string", "[\"\\\"" + std::string(100, '[') + "\"]", "", ""},
        {"brackets in a comment", "/* " + std::string(100, '{') + " */ {}", "", ""},
        // A NUL byte is no end of file: neither after the value nor in place of a token.
        {"NUL after the value", std::string("{}\n\0 garbage", 13), "2:1",
         "expected text, found a NUL byte (U+0000)"},
        {"NUL in place of a value", std::string("[1, \0]", 6), "1:5", "found a NUL byte"},
        // A key given twice: the pointer names the key, at any depth.
        {"duplicate key", R"({"name": "C", "name": "D"})", "/name",
         "the key 'name' appears twice in one object"},
        {"duplicate key deep down", R"({"objects": [{}, {"a/b": {"x": 1, "x": {"y": [2]}}}]})",
         "/objects/1/a~1b/x", "the key 'x' appears twice"},
        {"same key in two objects", R"([{"name": 1}, {"name": 2}])", "", ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonFile file = ParseStoryJson(c.text, "scenes/s.json");
        if (c.message.empty()) {
            EXPECT_TRUE(file.value);
            EXPECT_TRUE(file.problems.empty());
            continue;
        }
        EXPECT_FALSE(file.value);
        ASSERT_EQ(file.problems.size(), 1u);
        const Problem& problem = file.problems[0];
        EXPECT_EQ(problem.file, "scenes/s.json");
        EXPECT_EQ(problem.location, c.location);
        EXPECT_NE(problem.message.find(c.message), std::string::npos) << problem.message;
        EXPECT_FALSE(problem.warning);
    }
}

TEST(StoryJsonParse, ReportsEveryRepeatedKey) {
    // The second "a" is refused with everything inside it, its own repeats included.
    const JsonFile file = ParseStoryJson(
        R"({"a": 1, "a": {"b": {"c": 1, "c": 2}}, "d": [{"e": 0, "e": 0}]})", "s.json");
    EXPECT_FALSE(file.value);
    std::vector<std::string> where;
    for (const Problem& p : file.problems) where.push_back(p.location);
    EXPECT_EQ(where, (std::vector<std::string>{"/a", "/a/b/c", "/d/0/e"}));
}

// A story folder with a file, a folder, a link inside and links that lead out.
class StoryJsonFiles : public testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::path(testing::TempDir()) /
                ("story_json_" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        story_ = root_ / "story";
        fs::create_directories(story_ / "scenes");
        fs::create_directories(root_ / "outside");
        Write(story_ / "scenes/a.json", R"({"objects": []})");
        Write(root_ / "outside/secret.json", "{}");
        fs::create_directory_symlink(story_ / "scenes", story_ / "inside-link");
        fs::create_directory_symlink(root_ / "outside", story_ / "escape-link");
        fs::create_symlink(root_ / "outside/secret.json", story_ / "escape-file");
    }
    void TearDown() override { fs::remove_all(root_); }

    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path root_, story_;
};

TEST_F(StoryJsonFiles, ResolvesPathsInsideAndRefusesTheRest) {
    const fs::path a = fs::canonical(story_ / "scenes/a.json");
    struct Case {
        std::string relative;
        std::optional<fs::path> expected;
        std::string why;
    };
    const Case cases[] = {
        {"scenes/a.json", a, ""},
        {"./scenes/../scenes/a.json", a, ""},
        {"inside-link/a.json", a, ""},
        {"scenes/new.json", fs::canonical(story_ / "scenes") / "new.json", ""},
        {"", std::nullopt, "expected a path relative to the story folder, found ''"},
        {"/etc/passwd", std::nullopt, "found the absolute path '/etc/passwd'"},
        {"../outside/secret.json", std::nullopt, "leaves the story folder"},
        {"scenes/../../outside/secret.json", std::nullopt, "leaves the story folder"},
        {"scenes/..", std::nullopt, "the folder itself"},
        {"escape-link/secret.json", std::nullopt, "leads outside the story folder"},
        {"escape-file", std::nullopt, "leads outside the story folder"},
        {std::string("a\0b", 3), std::nullopt, "NUL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        std::string why;
        EXPECT_EQ(ResolveStoryPath(story_, c.relative, &why), c.expected);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    // The story folder may itself be reached through a link; the reason is optional.
    fs::create_directory_symlink(story_, root_ / "story-link");
    EXPECT_EQ(ResolveStoryPath(root_ / "story-link", "scenes/a.json", nullptr), a);
    EXPECT_FALSE(ResolveStoryPath(root_ / "story-link", "../outside/secret.json", nullptr));
}

TEST_F(StoryJsonFiles, ReadsFilesAndNamesProblemsByRelativePath) {
    Write(story_ / "scenes/bad.json", "{\n  \"objects\": [,]\n}");
    struct Case {
        std::string relative, location, message;
    };
    const Case cases[] = {
        {"scenes/bad.json", "2:15", "expected a value, found ','"},
        {"scenes/none.json", "", "file not found"},
        {"scenes", "", "expected a file, found a folder"},
        {"../outside/secret.json", "", "leaves the story folder"},
        {"escape-file", "", "leads outside the story folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        const JsonFile file = ReadStoryJson(story_, c.relative);
        EXPECT_FALSE(file.value);
        ASSERT_EQ(file.problems.size(), 1u);
        EXPECT_EQ(file.problems[0].file, c.relative);
        EXPECT_EQ(file.problems[0].location, c.location);
        EXPECT_NE(file.problems[0].message.find(c.message), std::string::npos)
            << file.problems[0].message;
    }
    const JsonFile good = ReadStoryJson(story_, "scenes/a.json");
    ASSERT_TRUE(good.value);
    EXPECT_TRUE(good.problems.empty());
    EXPECT_TRUE((*good.value)["objects"].is_array());
}

// A file read ahead is taken exactly as a read on the spot gives it, problems and all; the
// files its strings name are read ahead in turn, and a file never asked for is left to the
// caller.
TEST_F(StoryJsonFiles, ReadsAheadWhatTheFilesNameAndGivesItAsReadOnTheSpot) {
    Write(
        story_ / "story.json",
        R"({"scenes": {"A": "scenes/a.json", "B": "scenes/b.json"}, "x": ["../outside/secret.json"]})");
    Write(story_ / "scenes/b.json", "{\n  \"objects\": [{\"template\": \"scenes/bad.json\"}]\n}");
    Write(story_ / "scenes/bad.json", "{\n  \"objects\": [,]\n}");
    Write(story_ / "scenes/unnamed.json", "{}");
    const auto ahead = std::make_shared<StoryReadAhead>(story_, false);
    ahead->Ask("story.json");
    for (const std::string relative : {"story.json", "scenes/a.json", "scenes/b.json",
                                       "scenes/bad.json", "../outside/secret.json"}) {
        SCOPED_TRACE(relative);
        const std::optional<JsonFile> taken = ahead->Take(relative);
        ASSERT_TRUE(taken);
        const JsonFile direct = ReadStoryJson(story_, relative);
        EXPECT_EQ(taken->value, direct.value);
        ASSERT_EQ(taken->problems.size(), direct.problems.size());
        for (size_t i = 0; i < direct.problems.size(); ++i)
            EXPECT_EQ(taken->problems[i].Format(), direct.problems[i].Format());
        EXPECT_FALSE(ahead->Take(relative)) << "taken once";
    }
    EXPECT_FALSE(ahead->Take("scenes/unnamed.json"));
}

// By the time the read-ahead is closed, the data of every image the load took has been
// checked (whatever no worker had begun, by the caller).
TEST_F(StoryJsonFiles, ChecksTheDataOfEveryTakenImageByTheTimeItIsClosed) {
    Write(story_ / "story.json", R"({"art": ["art/small.png", "art/large.png", "art/cut.png"]})");
    fs::create_directories(story_ / "art");
    std::string cut = story_test::PngBytes(48, 48, 0x22);
    cut[cut.size() - 20] ^= 0x5A;  // inside the IDAT chunk: its checksum no longer matches
    Write(story_ / "art/small.png", story_test::PngBytes(4, 4));
    Write(story_ / "art/large.png", story_test::PngBytes(300, 200, 0x33));
    Write(story_ / "art/cut.png", cut);
    const auto ahead = std::make_shared<StoryReadAhead>(story_, true);
    ahead->Ask("story.json");
    ASSERT_TRUE(ahead->Take("story.json"));
    for (const char* taken : {"art/small.png", "art/large.png", "art/cut.png"})
        ASSERT_TRUE(ahead->TakeImage(taken)) << taken;
    ahead->Close();
    EXPECT_EQ(ahead->ImageDataProblemIfChecked("art/small.png"), "");
    EXPECT_EQ(ahead->ImageDataProblemIfChecked("art/large.png"), "");
    const auto cutProblem = ahead->ImageDataProblemIfChecked("art/cut.png");
    ASSERT_TRUE(cutProblem);
    EXPECT_NE(cutProblem->find("checksum does not match"), std::string::npos) << *cutProblem;
}

TEST_F(StoryJsonFiles, RefusesFilesOverTheSizeLimitBeforeReadingThem) {
    // Sparse files: the size is there without the bytes.
    const fs::path big = story_ / "scenes/big.json";
    Write(big, "");
    fs::resize_file(big, kMaxStoryJsonBytes + 1);
    JsonFile file = ReadStoryJson(story_, "scenes/big.json");
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0].location, "");
    EXPECT_NE(file.problems[0].message.find("16777217 bytes; expected at most 16 MiB"),
              std::string::npos)
        << file.problems[0].message;

    // At the limit the file is read, and its contents (zero bytes) are what is wrong.
    fs::resize_file(big, kMaxStoryJsonBytes);
    file = ReadStoryJson(story_, "scenes/big.json");
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0].location, "1:1");
}

}  // namespace
}  // namespace Platform
