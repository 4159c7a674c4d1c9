/*
 * Checks the typed variables and game events from three sides: direct use in C++, the entries
 * RegisterZellTypes makes, and a small story loaded into a headless engine. A local component,
 * Holder, embeds one variable of each kind and is registered beside the platform and ZELL types,
 * so that story JSON can name it. The story test then follows data from asset files through loaded
 * references into Holder, and control from a raised event through its listener to SetActive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryLoader.h"
#include "tests/platform/story/StoryFixture.h"
#include "zell/BoolVariable.h"
#include "zell/FloatVariable.h"
#include "zell/GameEvent.h"
#include "zell/GameEventListener.h"
#include "zell/IntVariable.h"
#include "zell/StringVariable.h"
#include "zell/ZellTypes.h"

using namespace Platform;
using namespace ZELL::Variables;
using namespace ZELL::UtilityTools;

namespace {

// A component configured through variable references, as scene data would use them.
class Holder : public Component {
  public:
    FloatVariable volume;
    BoolVariable muted;
    IntVariable count;
    StringVariable title;
};

// Built once, on first use, and then shared by the tests as a const object. Holder has to be in it
// before LoadStory runs, since the story names "Test.Holder" as a component type.
const TypeRegistry& Registry() {
    static const TypeRegistry registry = [] {
        TypeRegistry r;
        RegisterPlatformTypes(r);
        RegisterZellTypes(r);
        // These strings are the keys the story's component JSON uses, so renaming one means
        // changing the JSON below as well.
        r.Component<Holder>("Test.Holder")
            .Field(&Holder::volume, "volume")
            .Field(&Holder::muted, "muted")
            .Field(&Holder::count, "count")
            .Field(&Holder::title, "title");
        return r;
    }();
    return registry;
}

TEST(VariablesTest, AnAssetBackedFloatReadsAndWritesTheSharedValue) {
    FloatSO shared;
    shared.Value = 0.5f;
    FloatVariable a(&shared);
    // Takes the Ref constructor where a takes the pointer one. Being const, b can read but not
    // call the writing overload.
    const FloatVariable b{Ref<FloatSO>(&shared)};
    EXPECT_FALSE(a.useNormal);
    EXPECT_FLOAT_EQ(a.Value(), 0.5f);
    a.Value(0.8f);
    EXPECT_FLOAT_EQ(shared.Value, 0.8f);
    EXPECT_FLOAT_EQ(b.Value(), 0.8f);
    // Still zero, so the write of 0.8 went to the asset alone and left no copy in a.
    EXPECT_FLOAT_EQ(a.normalValue, 0);

    // The value constructor turns useNormal on, so the write of 3 lands in normalValue while
    // shared keeps its 0.8.
    FloatVariable own(2.0f);
    EXPECT_TRUE(own.useNormal);
    own.Value(3);
    EXPECT_FLOAT_EQ(own.Value(), 3);
    EXPECT_FLOAT_EQ(shared.Value, 0.8f);
    EXPECT_TRUE(own.scriptableVariable.IsUnset());
}

TEST(VariablesTest, EachKindReadsItsOwnValueOrTheAssets) {
    BoolSO yes;
    yes.Value = true;
    IntSO seven;
    seven.Value = 7;
    StringSO name;
    name.Value = "Zell";
    EXPECT_TRUE(BoolVariable(&yes).Value());
    EXPECT_FALSE(BoolVariable(false).Value());
    EXPECT_EQ(IntVariable(&seven).Value(), 7);
    EXPECT_EQ(IntVariable(3).Value(), 3);
    EXPECT_EQ(StringVariable(&name).Value(), "Zell");
    EXPECT_EQ(StringVariable(std::string("own")).Value(), "own");
    // Defaults: an own zero value.
    EXPECT_TRUE(IntVariable().useNormal);
    EXPECT_EQ(IntVariable().Value(), 0);
}

TEST(VariablesTest, RegisteredWithTheirMenusAndFields) {
    const std::pair<const char*, const char*> assets[] = {
        {"ZELL.UtilityTools.BoolSO", "ZELL/Variables/Bool"},
        {"ZELL.UtilityTools.FloatSO", "ZELL/Variables/Float"},
        {"ZELL.UtilityTools.IntSO", "ZELL/Variables/Int"},
        {"ZELL.UtilityTools.StringSO", "ZELL/Variables/String"}};
    for (const auto& [name, menu] : assets) {
        const TypeInfo* t = Registry().Find(name);
        // Fatal on purpose: t is dereferenced next. The size checks are fatal for the same reason,
        // as the fields are then indexed.
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->category, TypeCategory::Asset);
        EXPECT_EQ(t->menuPath, menu);
        ASSERT_EQ(t->fields.size(), 1u);
        EXPECT_EQ(t->fields[0].name, "Value");
    }
    for (const char* name : {"ZELL.Variables.BoolVariable", "ZELL.Variables.FloatVariable",
                             "ZELL.Variables.IntVariable", "ZELL.Variables.StringVariable"}) {
        const TypeInfo* t = Registry().Find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->category, TypeCategory::Record);
        // Indexing fixes the order too: fields are expected in the order RegisterVariable lists
        // them.
        ASSERT_EQ(t->fields.size(), 3u);
        EXPECT_EQ(t->fields[0].name, "useNormal");
        EXPECT_EQ(t->fields[1].name, "normalValue");
        EXPECT_EQ(t->fields[2].name, "scriptableVariable");
    }
}

// From story files: one asset file is one object shared by every holder; a button's click
// raises a game event through its asset target.
TEST(VariablesTest, StoryFilesShareOneAssetPerFile) {
    story_test::TempStory t;
    // One and Two name the same volume file, while title.json is used by One alone. Variables that
    // give just normalValue, such as count with 4, rely on useNormal defaulting to true.
    // Listener's response targets its own object.
    t.WriteAll({
        {"story.json",
         R"({ "name": "T", "version": "1", "firstScene": "Main", "scenes": { "Main": "main.json" } })"},
        {"assets/volume.json", R"({ "type": "ZELL.UtilityTools.FloatSO", "Value": 0.5 })"},
        {"assets/title.json", R"({ "type": "ZELL.UtilityTools.StringSO", "Value": "Night" })"},
        {"assets/go.json", R"({ "type": "ZELL.Events.GameEvent" })"},
        {"main.json", R"({ "objects": [
            { "name": "One", "components": [ { "type": "Test.Holder",
                "volume": { "useNormal": false, "scriptableVariable": { "asset": "assets/volume.json" } },
                "title": { "useNormal": false, "scriptableVariable": { "asset": "assets/title.json" } },
                "count": { "normalValue": 4 } } ] },
            { "name": "Two", "components": [ { "type": "Test.Holder",
                "volume": { "useNormal": false, "scriptableVariable": { "asset": "assets/volume.json" } },
                "muted": { "normalValue": true } } ] },
            { "name": "Listener", "components": [ { "type": "ZELL.Events.GameEventListener",
                "Event": { "asset": "assets/go.json" },
                "Response": [ { "target": { "ref": "Listener" }, "call": "SetActive", "arg": false } ] } ] }
        ] })"},
    });
    StoryLoad load = LoadStory(t.dir(), Registry());
    // Non-fatal, so every load problem is printed before the assertion below ends the test.
    for (const Problem& p : load.problems) ADD_FAILURE() << p.Format();
    ASSERT_TRUE(load.story);
    Engine e(Registry());
    HeadlessDriver driver(e);
    e.MakeCurrent();
    load.story->Install(e);
    e.LoadSceneNow("Main");
    driver.Step();

    Holder* one = e.FindByPath("One")->GetComponent<Holder>();
    Holder* two = e.FindByPath("Two")->GetComponent<Holder>();
    EXPECT_FLOAT_EQ(two->volume.Value(), 0.5f);
    // Written through One and read through Two: 0.5 becomes 0.9 for both because they point at one
    // FloatSO, which the pointer comparison confirms.
    one->volume.Value(0.9f);
    EXPECT_FLOAT_EQ(two->volume.Value(), 0.9f);
    EXPECT_EQ(one->volume.scriptableVariable.Get(), two->volume.scriptableVariable.Get());
    EXPECT_EQ(one->title.Value(), "Night");
    EXPECT_EQ(one->count.Value(), 4);
    EXPECT_TRUE(two->muted.Value());
    // Two's JSON leaves title out, so the default stays.
    EXPECT_TRUE(two->title.useNormal);

    auto* event = dynamic_cast<ZELL::Events::GameEvent*>(
        e.FindByPath("Listener")->GetComponent<ZELL::Events::GameEventListener>()->Event.Get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->assetPath, "assets/go.json");
    // Raise walks a copy of its one-entry list and calls OnEventRaised, whose response deactivates
    // the listener's own object. That runs OnDisable, which erases the entry from the live list
    // while Raise is still in progress. Both expectations below hold without another driver step,
    // so the whole sequence has to finish inside this call.
    event->Raise();
    EXPECT_FALSE(e.FindByPath("Listener")->ActiveSelf());
    EXPECT_EQ(event->ListenerCount(), 0u);
}

}  // namespace
