/*
 * Checks the scene file loader's view of interactions and the page overlay, without running a
 * page. One complete scene serves as the base: it must give no problems as it stands, and the
 * tests then change one piece of its text and compare the problems reported. A problem names the
 * faulty place by its path in the JSON, so moving objects or components in the base scene changes
 * the expected texts below.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InteractionScenes.h"
#include "platform/story/StoryLoader.h"

using namespace InteractionTest;

namespace {

// An interactable panel running a drag, a reveal and a tap interaction, and the page
// overlay, as a story's scene file gives them.
const char* kScene = R"({"objects": [
  {"name": "Panel", "components": [
     {"type": "Animator"},
     {"type": "Veltrane.ComicPanelInteractable", "interactions": [
        {"interactionGO": {"ref": "Panel/Drag"}},
        {"interactionGO": {"ref": "Panel/Reveal"}},
        {"interactionGO": {"ref": "Panel/Tap"}}]}],
   "children": [
     {"name": "Drag", "components": [{"type": "Veltrane.DragInteraction",
        "goalElements": [{"ref": "Panel/Drag/Slot"}], "dragElements": [{"ref": "Panel/Drag/Lever"}]}],
      "children": [
        {"name": "Slot", "rect": {"x": 0, "y": -200, "w": 100, "h": 100}, "components": [
           {"type": "BoxCollider2D", "isTrigger": true},
           {"type": "Veltrane.DragGoalElement", "maxExpectedColliders": 1,
            "contactFilter": {"useLayerMask": true, "layerMask": [5], "useTriggers": true},
            "endParticleEffect": {"ref": "Panel/Drag/Slot/Sparks"}}],
         "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem"}]}]},
        {"name": "Lever", "layer": 5, "rect": {"x": 0, "y": 0, "w": 60, "h": 60}, "components": [
           {"type": "Image"}, {"type": "BoxCollider2D"},
           {"type": "Veltrane.DragDragElement", "maxDragX": 0, "maxDragY": -200,
            "showGizmos": true, "gizmoSize": 20}]}]},
     {"name": "Reveal", "components": [{"type": "Veltrane.RevealInteraction",
        "goalElements": [{"ref": "Panel/Reveal/Hidden"}], "dragElements": [{"ref": "Panel/Reveal/Leaf"}]}],
      "children": [
        {"name": "Hidden", "components": [{"type": "CircleCollider2D"},
           {"type": "Veltrane.RevealGoalElement", "maxExpectedColliders": 4}]},
        {"name": "Leaf", "components": [{"type": "Image"}, {"type": "BoxCollider2D"},
           {"type": "Veltrane.RevealDragElement"}]}]},
     {"name": "Tap", "components": [{"type": "Veltrane.UITapInteraction",
        "tapElements": [{"ref": "Panel/Tap/Door"}]}],
      "children": [
        {"name": "Door", "components": [{"type": "Image"},
           {"type": "Veltrane.UITapElement"},
           {"type": "Button", "onClick": [{"target": {"ref": "Panel/Tap/Door",
              "component": "Veltrane.UITapElement"}, "call": "TapAction"}]}]}]}]},
  {"name": "Overlay", "components": [{"type": "Veltrane.ComicsUIManager",
     "controlPanelGO": {"ref": "Overlay/Controls"}, "menuNotificationGO": {"ref": "Overlay/Menu"},
     "pageEndPanelGO": {"ref": "Overlay/End"},
     "playButtonGO": {"ref": "Overlay/Controls/Play"}, "pauseButtonGO": {"ref": "Overlay/Controls/Pause"},
     "rewindButton": {"ref": "Overlay/Controls/Rewind"}, "forwardButton": {"ref": "Overlay/Controls/Forward"},
     "nextPageButton": {"ref": "Overlay/End/Next"}, "prevPageButton": {"ref": "Overlay/End/Prev"},
     "controlPanelShowMaxDuration": 4, "endPanelWaitTime": 1.5,
     "controlPanelShowParam": "Open", "controlPanelHideParam": "Hide"}],
   "children": [
     {"name": "Controls", "components": [{"type": "Animator"}], "children": [
        {"name": "Play", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
           {"target": {"ref": "Overlay", "component": "Veltrane.ComicsUIManager"}, "call": "PlayButtonPress"}]}]},
        {"name": "Pause", "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "Rewind", "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "Forward", "components": [{"type": "Image"}, {"type": "Button"}]}]},
     {"name": "Menu", "components": [{"type": "Animator"}]},
     {"name": "End", "components": [{"type": "Animator"}], "children": [
        {"name": "Next", "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "Prev", "components": [{"type": "Image"}, {"type": "Button"}]}]}]}
]})";

// Checks the text as a scene file against the registered component types and returns the problems
// as readable lines, in the order the check reports them. Warnings are in the list too, so an
// empty result means neither errors nor warnings.
std::vector<std::string> Problems(const std::string& scene) {
    std::vector<std::string> out;
    for (const Problem& p : CheckSceneBytes(scene, Registry())) out.push_back(p.Format());
    return out;
}

// Changes the first match and leaves later ones alone, so `from` must be long enough to pick out
// the right place. `text` is taken by value, and the base scene stays as it was.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // Text that is not found fails the test. Otherwise an edit to the base scene could leave a
    // case checking the unchanged scene. The failure is not fatal, hence the second test before
    // the replacement.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(InteractionSceneFile, ACompletePageChecksClean) {
    // The scene file is the story's only scene, so the main menu is missing; that counts only
    // once a button gives the menu question its "yes".
    EXPECT_EQ(Problems(kScene), std::vector<std::string>{});
    // Gives the Pause button a click that answers the menu question with "yes". The scene is
    // otherwise the same, so that call alone brings out the warning. The path names the overlay's
    // manager, the first component of the second object, while the end of the message names the
    // button that makes the call. The whole text is compared here, not just its start.
    EXPECT_EQ(
        Problems(Replace(
            kScene, R"({"name": "Pause", "components": [{"type": "Image"}, {"type": "Button"}]})",
            R"({"name": "Pause", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
           {"target": {"ref": "Overlay", "component": "Veltrane.ComicsUIManager"}, "call": "MenuNotificationYesPress"}]}]})")),
        (std::vector<std::string>{
            "scene.json: /objects/1/components/0: warning: the menu's \"yes\" loads the "
            "scene \"2-MainMenu\", which the story does not have (add a scene named "
            "\"2-MainMenu\"); called by 'Overlay/Controls/Pause' (Button onClick/0) in "
            "scene.json"}));
}

TEST(InteractionSceneFile, FaultsAreFoundAtLoadTime) {
    struct Case {
        const char* name;
        // `to` takes the place of `from`; an empty `to` deletes it. The result must still be valid
        // JSON, which is why the collider case removes the comma along with the component.
        std::string from, to;
        std::string expected;  // the start of the only problem
    };
    // The paths count from 0: /objects/0/children/1/children/0 is Panel, then Reveal, then Hidden.
    // In the first case the collider is gone, so the goal has moved up to components/0; in the
    // second the collider is still there and the goal is components/1. The faults are a missing
    // component, a number out of range, a null reference and an empty list, and the last of these
    // is just a warning.
    const Case cases[] = {
        {"a goal without its area", R"({"type": "CircleCollider2D"},)", "",
         "scene.json: /objects/0/children/1/children/0/components/0: a goal needs a 2D collider"},
        {"a negative result buffer", R"("maxExpectedColliders": 4)",
         R"("maxExpectedColliders": -1)",
         "scene.json: /objects/0/children/1/children/0/components/1/maxExpectedColliders: "
         "expected 0 to 1024"},
        {"a missing goal", R"([{"ref": "Panel/Drag/Slot"}])", "[null]",
         "scene.json: /objects/0/children/0/components/0/goalElements/0: expected a goal"},
        {"no tap elements", R"([{"ref": "Panel/Tap/Door"}])", "[]",
         "scene.json: /objects/0/children/2/components/0/tapElements: warning: no tap elements"},
        {"a panel without its animator", R"("name": "Menu", "components": [{"type": "Animator"}])",
         R"("name": "Menu", "components": [])",
         "scene.json: /objects/1/components/0/menuNotificationGO: the panel needs an Animator"},
        {"an end panel wait beyond its range", R"("endPanelWaitTime": 1.5)",
         R"("endPanelWaitTime": 6)",
         "scene.json: /objects/1/components/0/endPanelWaitTime: value out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the complete scene again, so faults do not add up from case to case.
        const std::vector<std::string> found = Problems(Replace(kScene, c.from, c.to));
        // Exactly one problem: a fault must not set off follow-up messages. The check is fatal
        // because the next line reads found[0], and the message itself tests for an empty list
        // before it does the same.
        ASSERT_EQ(found.size(), 1u) << (found.empty() ? "" : found[0]);
        // Searching backwards from position 0 can match nowhere but at 0, so this tests for a
        // prefix. The rest of the message may change without breaking the case.
        EXPECT_EQ(found[0].rfind(c.expected, 0), 0u) << found[0];
    }
}

}  // namespace
