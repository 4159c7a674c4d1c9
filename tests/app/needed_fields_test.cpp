// References a run needs, inside records and on the engine's own components: each left empty
// is a load error located at the field (with the objects it sits in); set, it passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AllTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryFixture.h"
#include "platform/story/StoryLoader.h"

namespace {

const Platform::TypeRegistry& Registry() {
    static const Platform::TypeRegistry registry = [] {
        Platform::TypeRegistry r;
        App::RegisterAllTypes(r);
        return r;
    }();
    return registry;
}

// The errors of a one-scene story whose scene has a root "Page" with a child "Art", and on
// "Page" the components given.
std::vector<std::string> Errors(const std::string& components) {
    story_test::TempStory t;
    t.WriteAll(
        {{"story.json",
          R"({ "name": "T", "version": "1", "firstScene": "Main",
                      "scenes": { "Main": "scenes/main.json" } })"},
         {"art/p.png", story_test::PngBytes(8, 8)},
         {"templates/bubble.json", R"({ "name": "Bubble" })"},
         {"scenes/main.json", R"({ "objects": [ { "name": "Page", "components": [ )" + components +
                                  R"( ], "children": [ { "name": "Art" } ] } ] })"}});
    std::vector<std::string> out;
    for (const Platform::Problem& p : Platform::LoadStory(t.dir(), Registry()).problems)
        if (!p.warning) out.push_back(p.Format());
    return out;
}

TEST(NeededFieldsTest, EmptyNeededReferencesInRecordsAndEngineComponentsAreLoadErrors) {
    struct Case {
        const char* what;
        const char* missing;  // the components, with the reference left empty
        const char* set;      // the same, with it set
        const char* error;    // the one error of `missing`
    };
    const std::string at = "scenes/main.json: /objects/0/components/0/";
    const Case cases[] = {
        {"a record in a list",
         R"({ "type": "Veltrane.ComicPanelBranch", "branches": [ {}, { "branchEffects": [] } ] })",
         R"({ "type": "Veltrane.ComicPanelBranch", "branches": [
                { "branchActionGO": { "ref": "Page/Art" } },
                { "branchActionGO": { "ref": "Page/Art" } } ] })",
         "branches/0/branchActionGO (Page): 'branches/0/branchActionGO' is empty, but "
         "Veltrane.ComicPanelBranch uses it in every run"},
        {"an entry of a list inside a record",
         R"({ "type": "VEL.Utility.DepthParallax",
              "layers": [ { "layerObjects": [ { "ref": "Page/Art" }, null ] } ] })",
         R"({ "type": "VEL.Utility.DepthParallax",
              "layers": [ { "layerObjects": [ { "ref": "Page/Art" } ] } ] })",
         "layers/0/layerObjects/1 (Page): 'layers/0/layerObjects' entry 1 is empty, but "
         "VEL.Utility.DepthParallax uses it in every run"},
        {"needed only in a mode: a picture message",
         R"({ "type": "VEL.Phone.ChatController", "convoBranches": [ { "messages": [
                { "chatMsg": "hi" }, { "bubbleType": "Picture" } ] } ] })",
         R"({ "type": "VEL.Phone.ChatController", "convoBranches": [ { "messages": [
                { "chatMsg": "hi" }, { "bubbleType": "Picture", "chatPic": "art/p.png" } ] } ] })",
         "convoBranches/0/messages/1/chatPic (Page): 'convoBranches/0/messages/1/chatPic' is "
         "empty, but VEL.Phone.ChatController uses it when bubbleType is Picture"},
        {"needed by what the records hold: a bubble a message shows",
         R"({ "type": "VEL.Phone.ChatController", "convoBranches": [ { "messages": [
                { "bubbleType": "Large" } ] } ] })",
         R"({ "type": "VEL.Phone.ChatController", "largeBubble": "templates/bubble.json",
              "convoBranches": [ { "messages": [ { "bubbleType": "Large" } ] } ] })",
         "largeBubble (Page): 'largeBubble' is empty, but VEL.Phone.ChatController uses it "
         "when a message or reply is Large"},
        {"an engine component", R"({ "type": "Timeline" })",
         R"({ "type": "Timeline", "timeline": { "duration": 1 } })",
         "timeline (Page): 'timeline' is empty, but Timeline uses it in every run"},
        {"an engine component, needed in a mode", R"({ "type": "ScrollRect" })",
         R"({ "type": "ScrollRect", "content": { "ref": "Page/Art" } })",
         "content (Page): 'content' is empty, but ScrollRect uses it when vertical is true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> missing = Errors(c.missing);
        const std::string expected = at + c.error;
        // Other needed fields of the component (the chat's holders) may be reported too.
        EXPECT_NE(std::find(missing.begin(), missing.end(), expected), missing.end())
            << ::testing::PrintToString(missing);
        const std::string place = expected.substr(0, expected.find(' ', at.size()));
        for (const std::string& e : Errors(c.set)) EXPECT_NE(e.rfind(place, 0), 0u) << e;
    }
    // Out of its mode the field is not needed: a ScrollRect that does not scroll.
    EXPECT_EQ(Errors(R"({ "type": "ScrollRect", "vertical": false })"), std::vector<std::string>{});
}

}  // namespace
