// The story-wide check of who calls what: a call's number against the range its target's
// type registers, wherever the target lives (the same scene, or the story's one instance of
// a kept-alive type that the called operation goes on to), and checks that count only where
// something in the story calls their operation.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/CheckContext.h"
#include "platform/core/Component.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryLoader.h"
#include "tests/platform/story/StoryFixture.h"

using namespace Platform;
using story_test::TempStory;

namespace {

// Kept across scenes at run time: opens one of its `doors`, and its `exit` scene.
class Keeper : public Component {
  public:
    int doors = 0;
    std::string exit;
    void Open(int) {}
    void Leave() {}
    ArgRange DoorRange(const CheckContext&) const { return {1, doors, "the doors"}; }
    void CheckExit(CheckContext& context) const {
        if (!context.HasScene(exit)) context.Warning("exit", "the scene '" + exit + "' is missing");
    }
};

// Hands its calls on to the keeper.
class Porter : public Component {
  public:
    void Open(int) {}
    void Leave() {}
};

const TypeRegistry& Registry() {
    static const TypeRegistry registry = [] {
        TypeRegistry r;
        RegisterPlatformTypes(r);
        r.Component<Keeper>("Test.Keeper")
            .Field(&Keeper::doors, "doors")
            .Field(&Keeper::exit, "exit")
            .Op<int>("Open", &Keeper::Open)
            .ArgRange(&Keeper::DoorRange)
            .Op("Leave", &Keeper::Leave)
            .WhenCalled(&Keeper::CheckExit);
        r.Component<Porter>("Test.Porter")
            .Op<int>("Open", &Porter::Open)
            .Reaches<Keeper>("Open", true)
            .Op("Leave", &Porter::Leave)
            .Reaches<Keeper>("Leave");
        return r;
    }();
    return registry;
}

// Scene files of a story whose scenes are named after their files; "start" plays first.
std::vector<std::string> Warnings(const std::map<std::string, std::string>& scenes) {
    TempStory t;
    std::string list;
    for (const auto& [name, body] : scenes) {
        list += (list.empty() ? "" : ", ") + ("\"" + name + "\": \"" + name + ".json\"");
        t.Write(name + ".json", body);
    }
    t.Write("story.json", R"({ "name": "T", "version": "1", "firstScene": "start", "scenes": { )" +
                              list + " } }");
    const StoryLoad load = LoadStory(t.dir(), Registry());
    std::vector<std::string> out;
    for (const Problem& p : load.problems) {
        EXPECT_TRUE(p.warning) << p.Format();
        out.push_back(p.file + " " + p.location + ": " + p.message);
    }
    return out;
}

std::string Keeping(int doors, const std::string& exit = "start") {
    return R"({ "objects": [ { "name": "K", "components": [ { "type": "Test.Keeper", "doors": )" +
           std::to_string(doors) + R"(, "exit": ")" + exit + R"(" } ] } ] })";
}

// A scene whose button calls `call` (with `arg`, when given) on a porter of its own.
std::string Calling(const std::string& call, const std::string& arg = "") {
    return R"({ "objects": [ { "name": "B", "components": [ { "type": "Test.Porter" },
        { "type": "Button", "onClick": [ { "target": { "ref": "B", "component": "Test.Porter" },
          "call": ")" +
           call + "\"" + (arg.empty() ? "" : ", \"arg\": " + arg) + " } ] } ] } ] }";
}

TEST(StoryCalls, ANumberIsCheckedAgainstTheTargetWhereverItLives) {
    // In the same scene, on the keeper itself.
    const std::string direct = R"({ "objects": [
        { "name": "K", "components": [ { "type": "Test.Keeper", "doors": 2, "exit": "start" } ] },
        { "name": "B", "components": [ { "type": "Button", "onClick": [
            { "target": { "ref": "K", "component": "Test.Keeper" }, "call": "Open", "arg": 3 } ] } ] } ] })";
    EXPECT_EQ(Warnings({{"start", direct}}),
              std::vector<std::string>{
                  "start.json /objects/1/components/0/onClick/0: calls Open(3) on 'K', outside "
                  "the doors 1 to 2; played, it does nothing (give it a number in range)"});
    // From another scene, through the porter, whose number goes on to the kept keeper.
    EXPECT_EQ(Warnings({{"start", Keeping(2)}, {"hall", Calling("Open", "0")}}),
              std::vector<std::string>{
                  "hall.json /objects/0/components/1/onClick/0: calls Open(0), which goes on to "
                  "Open of the Test.Keeper on 'K' (start.json): outside the doors 1 to 2; "
                  "played, it does nothing (give it a number in range)"});
    EXPECT_TRUE(Warnings({{"start", Keeping(2)}, {"hall", Calling("Open", "2")}}).empty());
    // The kept one is the first scene's, even when a later scene has one too.
    EXPECT_TRUE(Warnings({{"start", Keeping(5)}, {"a", Keeping(1)}, {"hall", Calling("Open", "4")}})
                    .empty());
    // No keeper anywhere: nothing to check against.
    EXPECT_TRUE(Warnings({{"start", Calling("Open", "9")}}).empty());
}

TEST(StoryCalls, ACheckOfAnOperationCountsOnlyWhereSomethingCallsIt) {
    EXPECT_TRUE(Warnings({{"start", Keeping(1, "Gone")}, {"hall", Calling("Open", "1")}}).empty());
    EXPECT_EQ(Warnings({{"start", Keeping(1, "Gone")}, {"hall", Calling("Leave")}}),
              std::vector<std::string>{
                  "start.json /objects/0/components/0/exit: the scene 'Gone' is missing; called "
                  "by 'B' (Button onClick/0) in hall.json, through Leave"});
    // An animator's marker calls the operation on the components of its own object.
    const std::string marker = R"({ "objects": [ { "name": "K", "components": [
        { "type": "Animator", "controller": { "states": [
            { "name": "S", "markers": [ { "time": 0, "call": "Leave" } ] } ] } },
        { "type": "Test.Keeper", "doors": 1, "exit": "Gone" } ] } ] })";
    EXPECT_EQ(Warnings({{"start", marker}}),
              std::vector<std::string>{
                  "start.json /objects/0/components/1/exit: the scene 'Gone' is missing; called "
                  "by 'K' (Animator controller/states/0/markers/0) in start.json"});
}

}  // namespace
