/*
 * Plays input scripts against a real engine, frame by frame, and checks in which frame each
 * command takes effect. Play parses the text, attaches a ScriptPlayer and alternates Engine::Frame
 * with the player's EndFrame. Meanwhile the components defined here record the input they see,
 * change the scene at set frames or note the calls they receive. Tests build their objects before
 * Play, then read those records, the engine's trace and the player's own state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AllTypes.h"
#include "app/InputScript.h"
#include "app/Runner.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"

using namespace Platform;

namespace {

// What finger 0, the back key and the accelerometer read in each frame's Update.
struct InputProbe : Component {
    struct Seen {
        int64_t frame;
        TouchPhase phase;
        Vec2 position;
        bool back;
        Vec3 tilt;
        bool touched;
    };
    std::vector<Seen> seen;
    void Update() override {
        const Input& in = engine().input();
        // Without a finger 0 the record says Canceled at (0,0), so touched is what tells no touch
        // from a canceled one.
        const Touch* t = in.FindTouch(0);
        seen.push_back({engine().frameCount(), t ? t->phase : TouchPhase::Canceled,
                        t ? t->position : Vec2{}, in.BackKeyDown(), in.acceleration(),
                        t != nullptr});
    }
    const Seen& At(int64_t frame) const {
        for (const Seen& s : seen)
            if (s.frame == frame) return s;
        // A frame that was not recorded yields the first record instead, so ask only for frames
        // that Play has run; at least one record must exist.
        return seen.front();
    }
};

// Runs actions in the Update of given frames: the story changing under a waiting script.
struct Cue : Component {
    // Pairs of a frame number and what to do in it. The whole list is scanned each frame, so the
    // order matters only between actions of the same frame.
    std::vector<std::pair<int64_t, std::function<void()>>> actions;
    void Update() override {
        for (auto& [frame, action] : actions)
            if (frame == engine().frameCount()) action();
    }
};

// Operations of every argument kind a script's `call` can pass.
struct Target : Component {
    // Each operation notes its argument's kind before the value, so a test can see which overload
    // ran: Count gives "int 3" or "float 2.5".
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Count(int n) { calls.push_back("int " + std::to_string(n)); }
    void Count(float f) { calls.push_back("float " + FormatNumber(f)); }
    void Say(std::string s) { calls.push_back("string " + s); }
    void Flag(bool b) { calls.push_back(b ? "bool true" : "bool false"); }
    void Follow(Ref<GameObject> o) { calls.push_back("object " + (o ? o->Name() : "none")); }
    void Press(Button* b) { calls.push_back(std::string("component ") + (b ? "Button" : "none")); }
};

class ScriptPlayerTest : public ::testing::Test {
  protected:
    ScriptPlayerTest() {
        App::RegisterAllTypes(registry);
        // Count is registered twice under one name; the explicit template argument selects the C++
        // overload for each entry.
        registry.Component<Target>("Test.Target")
            .Op("Ping", &Target::Ping)
            .Op<int>("Count", &Target::Count)
            .Op<float>("Count", &Target::Count)
            .Op<std::string>("Say", &Target::Say)
            .Op<bool>("Flag", &Target::Flag)
            .Op<Ref<GameObject>>("Follow", &Target::Follow)
            .Op<Button*>("Press", &Target::Press);
        engine = std::make_unique<Engine>(registry);
        // The tests read errors and inspect results back from the kept trace lines after the run.
        engine->trace().SetKeepLines(true);
        engine->NewScene("Test");
        canvas = engine->CreateObject("Canvas");
        canvas->SetLocalPosition({540, 960, 0});
        canvas->SetSize({1080, 1920});
        probe = canvas->AddComponent<InputProbe>();
    }

    // Parses the script and runs frames 0..frames-1 at 60 fps.
    void Play(const std::string& text, int frames) {
        App::ScriptParse parse = App::ParseInputScript(text, "in.txt", &registry);
        // A failed ASSERT leaves Play but not the calling test, which goes on with no player made
        // by this call.
        ASSERT_TRUE(parse.problems.empty()) << parse.problems[0].Format();
        script = std::move(parse.script);
        player = std::make_unique<App::ScriptPlayer>(*engine, script, 60);
        player->Attach();
        // A quit ends the loop early, so the frames argument is an upper limit.
        for (int i = 0; i < frames && !player->QuitRequested(); ++i) {
            engine->Frame(1.0 / 60);
            player->EndFrame();
        }
        // Frames run after Play would no longer go through the hook.
        engine->SetFrameStartHook(nullptr);
    }

    // Members are destroyed in reverse order, so the player goes before the script and the engine,
    // and the engine before the registry it was built from.
    TypeRegistry registry;
    std::unique_ptr<Engine> engine;
    GameObject* canvas = nullptr;
    InputProbe* probe = nullptr;
    App::InputScript script;
    std::unique_ptr<App::ScriptPlayer> player;
};

TEST_F(ScriptPlayerTest, CommandsActInTheFirstFrameAtOrAfterTheirTime) {
    // 0.02 falls between frames 1 and 2; 0.05 is frame 3 despite rounding.
    Play("at 0.02 tap 10 20\nat 0.05 key back\nat 0.1 tilt 0.5 -1\n", 8);
    EXPECT_FALSE(probe->At(1).touched);
    EXPECT_EQ(probe->At(2).phase, TouchPhase::Began);
    EXPECT_EQ(probe->At(2).position, Vec2(10, 20));
    EXPECT_EQ(probe->At(3).phase, TouchPhase::Ended);
    EXPECT_FALSE(probe->At(4).touched);
    EXPECT_TRUE(probe->At(3).back);
    EXPECT_FALSE(probe->At(4).back);
    EXPECT_EQ(probe->At(5).tilt, Vec3(0, 0, 0));
    EXPECT_EQ(probe->At(6).tilt, Vec3(0.5f, -1, 0));
    EXPECT_EQ(probe->At(7).tilt, Vec3(0.5f, -1, 0));
    EXPECT_TRUE(player->Finished());
}

TEST_F(ScriptPlayerTest, DragMovesOncePerFrameThenReleases) {
    // 0.05 s at 60 fps is 3 frames, so each step is (30/3, 60/3) = (10, 20) and frame 3 reaches
    // the end point (30, 60). The release has a frame of its own, the fourth.
    Play("at 0 drag 0 0 30 60 0.05\n", 6);
    EXPECT_EQ(probe->At(0).phase, TouchPhase::Began);
    EXPECT_EQ(probe->At(0).position, Vec2(0, 0));
    for (int f = 1; f <= 3; ++f) {
        EXPECT_EQ(probe->At(f).phase, TouchPhase::Moved) << f;
        EXPECT_EQ(probe->At(f).position, Vec2(10.0f * f, 20.0f * f)) << f;
    }
    EXPECT_EQ(probe->At(4).phase, TouchPhase::Ended);
    EXPECT_FALSE(probe->At(5).touched);
}

TEST_F(ScriptPlayerTest, LowLevelTouchesAndQuit) {
    // The times times 60 give 0, 1.2, 2.4 and 3.6, which round up to frames 0, 2, 3 and 4. The tap
    // at 1 s is never reached.
    Play("at 0 press 5 5\nat 0.02 move 7 8\nat 0.04 release\nat 0.06 quit\nat 1 tap 0 0\n", 100);
    EXPECT_EQ(probe->At(0).phase, TouchPhase::Began);
    EXPECT_EQ(probe->At(2).phase, TouchPhase::Moved);
    EXPECT_EQ(probe->At(2).position, Vec2(7, 8));
    EXPECT_EQ(probe->At(3).phase, TouchPhase::Ended);
    EXPECT_TRUE(player->QuitRequested());
    // After a run frameCount is the index of the last frame, not how many ran: frames 0 to 4 are
    // five.
    EXPECT_EQ(engine->frameCount(), 4);  // stopped after the frame of the quit
}

TEST_F(ScriptPlayerTest, ClickTypeSelectAndInspect) {
    GameObject* button = engine->CreateObject("Start", canvas);
    button->SetLocalPosition({100, -200, 0});
    button->SetSize({200, 80});
    button->AddComponent<Image>();
    int clicks = 0;
    button->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    GameObject* field = engine->CreateObject("Name", canvas);
    auto* input = field->AddComponent<InputField>();
    std::vector<std::string> typed;
    input->onValueChanged.AddListener([&](std::string s) { typed.push_back(s); });
    auto* dropdown = engine->CreateObject("Choice", canvas)->AddComponent<Dropdown>();
    dropdown->options = {"a", "b", "c"};

    const std::string shot = (std::filesystem::path(::testing::TempDir()) / "shot.png").string();
    // Removing leftovers first means that a file found at the end was written by this run.
    std::filesystem::remove(shot);
    const std::string nested =
        (std::filesystem::path(::testing::TempDir()) / "new-folder" / "sub" / "shot.png").string();
    std::filesystem::remove_all(std::filesystem::path(::testing::TempDir()) / "new-folder");
    // Missing folders are made; a path through a file cannot be.
    const std::string screenshots = "at 0.5 screenshot " + shot + "\nat 0.5 screenshot " + nested +
                                    "\nat 0.6 screenshot " + shot + "/x.png\n";
    Play(
        "at 0 click Canvas/Start\n"
        "at 0.1 type Canvas/Name Ada  L.\n"
        "at 0.2 type Canvas/Name\n"
        "at 0.3 select Canvas/Choice 2\n"
        "at 0.4 inspect Canvas/Choice\n"
        "at 0.4 click Canvas/Nope\n"
        "at 0.4 type Canvas/Choice x\n" +
            screenshots,
        40);
    EXPECT_EQ(clicks, 1);
    // Each type command raises one change with the whole text, not one per character. The double
    // space survives, and a type without text empties the field.
    EXPECT_EQ(typed, (std::vector<std::string>{"Ada  L.", ""}));
    EXPECT_EQ(dropdown->value, 2);
    const std::vector<TraceLine>& lines = engine->trace().Lines();
    std::vector<std::string> texts;
    for (const TraceLine& l : lines) texts.push_back(Trace::FormatText(l));
    // The whole trace is compared, so this also checks that the commands that succeed, apart from
    // inspect, add no lines. Failed commands are logged and the script carries on.
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "0.400 inspect Canvas/Choice active=true self=true pos=(540.000,960.000) "
                  "local=(0.000,0.000,0.000) scale=(1.000,1.000,1.000) rot=0.000 "
                  "sibling=2 children=0 value=2",
                  "0.400 error click: no object at 'Canvas/Nope'",
                  "0.400 error type: no InputField on 'Canvas/Choice'",
                  "0.600 error screenshot: cannot write '" + shot + "/x.png': Not a directory",
              }));
    EXPECT_TRUE(std::filesystem::is_regular_file(shot)) << "the frame as PNG";
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));
}

TEST_F(ScriptPlayerTest, CallPicksTheOverloadByTheArgumentsForm) {
    // The component is added through its registry entry, under the same name the script uses; the
    // cast relies on that entry having been registered for Target.
    auto* target = static_cast<Target*>(
        registry.AddComponent(*engine->CreateObject("T", canvas), *registry.Find("Test.Target")));
    GameObject* other = engine->CreateObject("Other", canvas);
    other->AddComponent<Image>();
    other->AddComponent<Button>();
    // The form decides the overload: 3 goes to int and 2.5 to float. Quotes group words and are
    // stripped. A path is passed as the object for Follow, but as the Button found on that object
    // for Press.
    Play(
        "at 0 call Canvas/T Test.Target Ping\n"
        "at 0 call Canvas/T Test.Target Count 3\n"
        "at 0 call Canvas/T Test.Target Count 2.5\n"
        "at 0 call Canvas/T Test.Target Say \"two words\"\n"
        "at 0 call Canvas/T Test.Target Say bare\n"
        "at 0 call Canvas/T Test.Target Flag true\n"
        "at 0 call Canvas/T Test.Target Follow Canvas/Other\n"
        "at 0 call Canvas/T Test.Target Press Canvas/Other\n"
        "at 0 call Canvas/Other GameObject SetActive false\n"
        "at 0 call Canvas/T Test.Target Follow Canvas/Gone\n"
        "at 0 call Canvas/Other Test.Target Ping\n",
        2);
    EXPECT_EQ(target->calls, (std::vector<std::string>{
                                 "Ping", "int 3", "float 2.5", "string two words", "string bare",
                                 "bool true", "object Other", "component Button"}));
    EXPECT_FALSE(other->ActiveSelf());
    // A call whose argument names no object is not made at all, so calls has no "object none".
    // Canvas/Other, though switched off by now, is still found: its error is about the component.
    EXPECT_EQ(engine->trace().Texts("error"),
              (std::vector<std::string>{
                  "call: no object at 'Canvas/Gone' for the argument of Test.Target.Follow",
                  "call: no Test.Target on 'Canvas/Other'"}));
}

TEST_F(ScriptPlayerTest, AfterCountsFromThePreviousLine) {
    // The moments add up to 0.1, 0.15, 0.15 and 0.2 s, that is frames 6, 9, 9 and 12. Each after
    // counts from the time of the line before, so the length of the tap adds nothing.
    Play("at 0.1 tap 1 1\nafter 0.05 key back\nafter 0 tilt 1 0\nafter 0.05 tap 2 2\n", 14);
    EXPECT_EQ(probe->At(6).phase, TouchPhase::Began);
    EXPECT_FALSE(probe->At(8).back);
    EXPECT_TRUE(probe->At(9).back);
    EXPECT_EQ(probe->At(9).tilt, Vec3(1, 0, 0));
    EXPECT_EQ(probe->At(12).position, Vec2(2, 2));
    EXPECT_EQ(probe->At(12).phase, TouchPhase::Began);
    EXPECT_DOUBLE_EQ(player->EndMoment(), 0.2);
}

TEST_F(ScriptPlayerTest, WaitsHoldTheLinesAfterThemUntilTheStoryGetsThere) {
    GameObject* panel = engine->CreateObject("Panel", canvas);
    panel->SetActive(false);
    auto* cue = canvas->AddComponent<Cue>();
    // These run during Update, after the script has acted for that frame, so a change made in
    // frame 10 is first seen by the script in frame 11.
    cue->actions = {{10, [&] { panel->SetActive(true); }},
                    {20, [&] { engine->Destroy(panel); }},
                    {25, [&] { engine->Log("ready soon"); }},
                    {28, [&] { engine->Log("ready 7"); }}};
    // A state seen at a frame's start holds from the frame before (the one that changed it),
    // and the next `after` counts from there; a trace line counts in its own frame.
    Play(
        "wait Canvas/Panel active\n"
        "after 0 key back\n"
        "wait Canvas/Panel inactive\n"
        "wait Canvas/Panel gone\n"
        "after 0.05 tap 3 3\n"
        "wait trace log ^ready \\d+$\n"
        "after 0 tilt 0 1\n"
        "wait Canvas exists\n"
        "after 0 quit\n",
        40);
    EXPECT_FALSE(probe->At(10).back);
    EXPECT_TRUE(probe->At(11).back);
    // The panel is destroyed in frame 20 and found gone in 21, which satisfies the wait for
    // inactive too. The 0.05 s count from 20, so the tap begins in 23; counted from 21 it would
    // begin in 24.
    EXPECT_EQ(probe->At(22).phase, TouchPhase::Canceled);
    EXPECT_EQ(probe->At(23).phase, TouchPhase::Began);
    // "ready soon" in frame 25 does not match the pattern, "ready 7" in 28 does. That frame's
    // commands are already past, so the tilt shows in 29, and the quit follows in the same frame
    // because Canvas exists already.
    EXPECT_EQ(probe->At(28).tilt, Vec3(0, 0, 0));
    EXPECT_EQ(probe->At(29).tilt, Vec3(0, 1, 0));
    EXPECT_TRUE(player->QuitRequested());
    EXPECT_EQ(engine->frameCount(), 29);
    EXPECT_TRUE(player->Failure().empty());
}

TEST_F(ScriptPlayerTest, TraceLinesFromBeforeTheWaitDoNotCount) {
    auto* cue = canvas->AddComponent<Cue>();
    cue->actions = {{5, [&] { engine->Log("ready"); }}, {15, [&] { engine->Log("ready"); }}};
    // The tap falls in frame 12, so the wait starts after the "ready" of frame 5 and is met by the
    // one of frame 15; the key follows in 16.
    Play("at 0.2 tap 1 1\nwait trace log ready\nafter 0 key back\n", 20);
    EXPECT_FALSE(probe->At(15).back);
    EXPECT_TRUE(probe->At(16).back);
}

TEST_F(ScriptPlayerTest, WaitThatTimesOutStopsTheScriptWithItsLine) {
    Play("at 0.1 tap 0 0\n\nwait Canvas/Nothing exists timeout 0.5\nat 0.2 key back\n", 60);
    EXPECT_EQ(player->Failure(),
              "in.txt: 3:1: wait timed out after 0.5 s for 'Canvas/Nothing exists'");
    EXPECT_EQ(engine->trace().Texts("error"),
              (std::vector<std::string>{
                  "input script line 3: wait timed out after 0.5 s for 'Canvas/Nothing exists'"}));
    EXPECT_EQ(engine->trace().Lines().back().frame, 36);
    // The key line was due at 0.2 s, yet it must not run while the wait holds it, nor in the
    // frames played after the failure.
    for (const auto& seen : probe->seen) EXPECT_FALSE(seen.back) << seen.frame;
}

}  // namespace
