/*
 * Checks the two parts on which watching a story rests: StoryFiles, which tells whether the
 * story's folder changed, and ReplaySession, which loads the story and plays a written session up
 * to its end. Each test gets its own copy of the story and a registry with the types that loading
 * needs. It edits the copy first and then asks for the change or the replay.
 */
#include "app/Watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/AllTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/AppServices.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Replaces the first place where `from` stands. A failed assertion returns from this helper alone,
// so the calling test is marked as failed but goes on with the file unchanged.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = Read(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    Write(file, text.replace(at, from.size(), to));
}

// A copy of the bundled hello story that the test edits as an author would.
class WatchTest : public ::testing::Test {
  protected:
    // The folder is removed first because the copy has no overwrite option and would fail on files
    // that already exist.
    WatchTest() : folder(fs::temp_directory_path() / ("watch-" + std::to_string(getpid()))) {
        fs::remove_all(folder);
        fs::copy(COMICSTAGE_SOURCE_DIR "/stories/hello", folder, fs::copy_options::recursive);
        App::RegisterAllTypes(registry);
    }
    ~WatchTest() override { fs::remove_all(folder); }
    fs::path folder;
    Platform::TypeRegistry registry;
};

// A session of twelve frames of a quarter second, the name typed at 2.5 s.
const char* kSession =
    "clock 2026-03-12T23:40:00\n"
    "frames 0.25 0.25 0.25 0.25 0.25 0.25 0.25 0.25 0.25 0.25\n"
    "at 1 click Canvas/StartButton\n"
    "at 2.5 type Canvas/NameField \"Ada\"\n"
    "frames 0.25 0.25\n";

TEST_F(WatchTest, NoticesWhenAFileIsSavedAddedOrRemoved) {
    App::StoryFiles files(folder);
    EXPECT_FALSE(files.Changed());
    Replace(folder / "scenes/title.json", "Tap Start", "Tap here to start");
    EXPECT_TRUE(files.Changed());
    // The call before took the saved state as the new baseline, so without another edit there is
    // nothing to report.
    EXPECT_FALSE(files.Changed());
    Write(folder / "art/new.txt", "x");
    EXPECT_TRUE(files.Changed());
    fs::remove(folder / "art/new.txt");
    EXPECT_TRUE(files.Changed());
}

TEST_F(WatchTest, ReplayComesBackToTheSameMomentWithTheEditedStory) {
    Replace(folder / "scenes/title.json", "Tap Start", "Tap Go");
    App::SessionReplay r = App::ReplaySession(folder, registry, kSession, "", 0);
    ASSERT_TRUE(r.engine) << (r.problems.empty() ? "" : r.problems[0].Format());
    // Ten frames and then two more. The time below is 2.75 and not 3, because the first frame
    // stands at 0 and eleven steps of 0.25 follow.
    EXPECT_EQ(r.frames, 12u);
    EXPECT_DOUBLE_EQ(r.engine->time(), 2.75);
    EXPECT_EQ(r.engine->ActiveScene()->name, "Title");
    auto* field = r.engine->FindByPath("Canvas/NameField")->GetComponent<Platform::InputField>();
    EXPECT_EQ(field->text, "Ada");
    EXPECT_EQ(r.engine->FindByPath("Canvas/Hint")->GetComponent<Platform::Text>()->text, "Tap Go");
    // The session's clock starts at 23:40:00, and 2.75 s later the seconds read 02: the fraction
    // is dropped, not rounded.
    EXPECT_EQ(r.engine->app().Now().ToString(), "2026-03-12T23:40:02");
}

TEST_F(WatchTest, AStoryThatNoLongerLoadsGivesItsProblemsAndNoEngine) {
    // The list and the object are left open, so the file can't be parsed as JSON.
    Write(folder / "scenes/title.json", "{ \"objects\": [ ");
    App::SessionReplay r = App::ReplaySession(folder, registry, kSession, "", 0);
    EXPECT_FALSE(r.engine);
    ASSERT_FALSE(r.problems.empty());
    EXPECT_EQ(r.problems[0].file, "scenes/title.json");
    EXPECT_FALSE(r.problems[0].location.empty());
}

}  // namespace
