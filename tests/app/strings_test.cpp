/*
 * Runs the `strings` command in process through App::Main and checks its exit code, its output and
 * the files it leaves behind. The first test lists the texts of a story in the source tree. The
 * MakeKeys tests add --make-keys, which edits a story in place, so they work on stories copied or
 * written into a scratch folder. A snapshot of a folder's files, taken before a command and
 * compared afterwards, shows that a run which should change nothing kept the bytes as they were.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Cli.h"

namespace {

namespace fs = std::filesystem;

// The whole table is compared, so the order of columns and rows counts too. The last row ends in a
// tab because only.en has no French text: its cell stays, but empty.
TEST(Strings, EveryTextIsARowWithItsKeyAndEachLanguagesText) {
    const std::string story = std::string(COMICSTAGE_SOURCE_DIR) + "/tests/stories/languages";
    // The pointer leads into `story`, so the path has to be a named string that outlives the call.
    const char* argv[] = {"comicstage", "strings", story.c_str()};
    std::ostringstream out, err;
    ASSERT_EQ(App::Main(3, argv, out, err), 0) << err.str();
    EXPECT_EQ(
        out.str(),
        "file\tpointer\tkey\ten\tfr\n"
        "scenes/main.json\t/objects/0/children/0/components/0/text\tgreeting\tHello\tBonjour\n"
        "scenes/main.json\t/objects/0/children/1/components/0/text\tonly.en\tOnly in "
        "English\t\n");
}

struct Result {
    int code;
    std::string out, err;
};

// Puts the program name in front, since the command is read from argv[1] on: {"check", folder}
// becomes three arguments. `args` is taken by value, so the insert works on a copy.
Result Cli(std::vector<std::string> args) {
    args.insert(args.begin(), "comicstage");
    // These pointers lead into the strings of `args`, which must therefore not change until Main
    // has returned.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int code = App::Main(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

// Binary mode keeps line endings as they are, so comparisons are byte for byte. A file that can't
// be opened gives an empty string, not an error.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the folders on the way and replaces a file that exists. The temporary stream is closed
// at the end of its statement, so the next command sees the full text.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Every file of a folder and its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
    // The keys are paths relative to `folder` with forward slashes. Folders themselves are left
    // out, so a test that cares about a new empty folder has to ask for it separately.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[e.path().lexically_relative(folder).generic_string()] = Read(e.path());
    return files;
}

// Gives each test an empty scratch folder. The process id in its name keeps test processes that
// run side by side apart, and removing the folder first clears what a broken-off run may have
// left.
class MakeKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch = fs::path(::testing::TempDir()) / ("make-keys-" + std::to_string(getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch;
};

// The bundled first story (no languages yet) after its texts become keys: the same trace
// (its walk inspects every text), comments and layout kept, and a second run changes nothing.
TEST_F(MakeKeys, TheStoryPlaysTheSameAndASecondRunChangesNothing) {
    const fs::path story = scratch / "hello";
    fs::copy(COMICSTAGE_SOURCE_DIR "/stories/hello", story, fs::copy_options::recursive);
    const std::string input = COMICSTAGE_SOURCE_DIR "/tests/stories/hello/input.txt";
    const Result before = Cli({"run", story.string(), "--input", input});
    ASSERT_EQ(before.code, 0) << before.err;
    const std::string storyJson = Read(story / "story.json");

    const Result made = Cli({"strings", story.string(), "--make-keys"});
    ASSERT_EQ(made.code, 0) << made.err;
    // A key is made from the file's stem, the names of the objects on the way and the field. So
    // /objects/0/children/2/children/0/components/0/text in title.json becomes
    // title.Canvas.StartButton.Label.text. An entry of a list keeps its index, as in options.1,
    // and a template's key starts with "templates".
    for (const char* line :
         {"scenes/title.json: /objects/0/children/2/children/0/components/0/text: \"Start\" is "
          "now {\"key\": \"title.Canvas.StartButton.Label.text\"}\n",
          "scenes/title.json: /objects/0/children/5/components/1/options/1: \"Coffee\" is now "
          "{\"key\": \"title.Canvas.Choice.options.1\"}\n",
          "templates/bubble.json: /children/0/components/0/text: \"Psst!\" is now {\"key\": "
          "\"templates.bubble.Bubble.Line.text\"}\n",
          "strings/en.json: 10 texts added\n", "story.json: \"languages\": [\"en\"] added\n",
          "strings: 10 texts in 3 files now given by key\n"})
        EXPECT_NE(made.out.find(line), std::string::npos) << line << made.out;
    // story.json: its comment and indent kept, the one member added at the end.
    const size_t close = storyJson.rfind("\n}");
    // `close` is the newline before the last brace. The expected text is the old file with a comma
    // and one member put in there, so any other changed byte fails.
    EXPECT_EQ(
        Read(story / "story.json"),
        storyJson.substr(0, close) + ",\n  \"languages\": [\"en\"]" + storyJson.substr(close));
    EXPECT_NE(Read(story / "strings/en.json").find("  \"title.Canvas.Hint.text\": \"Tap Start\""),
              std::string::npos);

    const Result after = Cli({"run", story.string(), "--input", input});
    ASSERT_EQ(after.code, 0) << after.err;
    EXPECT_EQ(after.out, before.out);

    const auto files = Files(story);
    const Result again = Cli({"strings", story.string(), "--make-keys"});
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.out, "strings: every text has a key already; nothing changed\n");
    EXPECT_EQ(Files(story), files);
}

// A story with languages: its texts go to the first language's table, after what it holds
// (comments kept); a key taken by another text gets a number, keyed texts stay as they are.
TEST_F(MakeKeys, MergesIntoTheFirstLanguagesTable) {
    const fs::path story = scratch / "two";
    Write(story / "story.json",
          R"({ "name": "Two", "version": "1", "firstScene": "Main", "languages": ["en", "fr"],
  "scenes": { "Main": "scenes/main.json" } })");
    // "main.Label.text" already stands here with another text, and it is also the key that the
    // scene's Label would get. The new entry must therefore become "main.Label.text.2" and leave
    // "Other" alone.
    Write(story / "strings/en.json",
          "{\n    // by hand\n    \"main.Label.text\": \"Other\",\n"
          "    \"kept\": \"Kept\"\n}\n");
    Write(story / "strings/fr.json", "{ \"kept\": \"Gardé\" }\n");
    // One object for each case: a literal text with quotes that must be escaped in the table, a
    // text already given by key, and an empty text.
    Write(story / "scenes/main.json",
          "{ \"objects\": [\n"
          "  { \"name\": \"Label\", \"components\": [ { \"type\": \"Text\", \"text\": \"Hi "
          "\\\"you\\\"\" } ] },\n"
          "  { \"name\": \"Kept\", \"components\": [ { \"type\": \"Text\", \"text\": { \"key\": "
          "\"kept\" } } ] },\n"
          "  { \"name\": \"Empty\", \"components\": [ { \"type\": \"Text\", \"text\": \"\" } ] }\n"
          "] }\n");
    // Read before both commands, so a write to the French table by either of them would show in
    // the comparison below.
    const std::string fr = Read(story / "strings/fr.json");

    EXPECT_EQ(Cli({"strings", story.string(), "--make-keys", "--lang", "fr"}).code, 2)
        << "the literal texts are the first language's";
    const Result made = Cli({"strings", story.string(), "--make-keys", "--lang", "en"});
    ASSERT_EQ(made.code, 0) << made.err;
    // The new entry follows the last one, so the "kept" line gains a comma while the comment and
    // the order stay.
    EXPECT_EQ(Read(story / "strings/en.json"),
              "{\n    // by hand\n    \"main.Label.text\": \"Other\",\n    \"kept\": \"Kept\",\n"
              "    \"main.Label.text.2\": \"Hi \\\"you\\\"\"\n}\n");
    EXPECT_EQ(Read(story / "strings/fr.json"), fr);
    EXPECT_EQ(
        Read(story / "scenes/main.json"),
        "{ \"objects\": [\n"
        "  { \"name\": \"Label\", \"components\": [ { \"type\": \"Text\", \"text\": "
        "{\"key\": \"main.Label.text.2\"} } ] },\n"
        "  { \"name\": \"Kept\", \"components\": [ { \"type\": \"Text\", \"text\": { "
        "\"key\": \"kept\" } } ] },\n"
        "  { \"name\": \"Empty\", \"components\": [ { \"type\": \"Text\", \"text\": \"\" } ] }\n"
        "] }\n")
        << "an empty text is no text to translate";
    // The check ends with 0 although fr.json has no entry for the new key.
    EXPECT_EQ(Cli({"check", story.string()}).code, 0);
}

// Files reached through a link that leaves the story folder are neither read nor written.
TEST_F(MakeKeys, RefusesFilesOutsideTheStoryFolder) {
    // The story sits one level below the scratch folder, so that "elsewhere" can lie outside the
    // story and still be removed by TearDown.
    const fs::path story = scratch / "story";
    Write(story / "story.json", R"({ "name": "S", "version": "1", "firstScene": "Main",
  "scenes": { "Main": "scenes/main.json" } })");
    Write(
        story / "scenes/main.json",
        R"({ "objects": [ { "name": "A", "components": [ { "type": "Text", "text": "Hi" } ] } ] })");
    const std::string outsideScene =
        R"({ "objects": [ { "name": "B", "components": [ { "type": "Text", "text": "Out" } ] } ] })";
    Write(scratch / "elsewhere/other.json", outsideScene);
    // The story names no languages, so its table would be strings/en.json, and through this link
    // that file would be created in "elsewhere".
    fs::create_directory_symlink(scratch / "elsewhere", story / "strings");

    const auto files = Files(scratch / "elsewhere");
    Result r = Cli({"strings", story.string(), "--make-keys"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "strings/en.json: leads outside the story folder; nothing is written there\n");
    // This removes the link itself, not the folder it leads to, which the next case still needs.
    fs::remove(story / "strings");
    // Now the link is a single file. No entry of story.json names scenes/other.json, yet the
    // command must still refuse because of it.
    fs::create_symlink(scratch / "elsewhere/other.json", story / "scenes/other.json");
    r = Cli({"strings", story.string(), "--make-keys"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err,
              "scenes/other.json: leads outside the story folder; nothing is written there\n");
    // A refusal must not leave half the work done: the outside file is unchanged, no table folder
    // was made, and main.json, which lies inside the story, still holds its literal text.
    EXPECT_EQ(Files(scratch / "elsewhere"), files);
    EXPECT_FALSE(fs::exists(story / "strings"));
    EXPECT_EQ(Read(story / "scenes/main.json").find("key"), std::string::npos);
}

}  // namespace
