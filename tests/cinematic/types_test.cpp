/*
 * Checks what the registry says about the comic components against a table written out by hand.
 * One test walks the table, looks each type up by its qualified name, and compares its menu path
 * and its whole field list before looking up the listed operations. The rows spell names as story
 * files do, so a field that is renamed, regrouped or reordered in the registration fails here. A
 * last check keeps two classes with the short name UITapElement under separate registry entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CinematicScenes.h"

using namespace CinematicTest;

namespace {

// What story files see of each component: its name, menu path, fields (as "group/field", in
// declaration order) and the operations scene events call.
TEST(CinematicTypesTest, ComponentsAreRegisteredAsStoryFilesNameThem) {
    // One expected registry entry. An empty menu means the registered menu path must be empty too,
    // and an empty field list means the type must expose no fields.
    struct Type {
        const char* name;
        // Held as std::string because many rows build it by adding to the prefix `i`, and the
        // joined text needs an owner.
        std::string menu;
        Lines fields;
        std::vector<std::pair<const char*, ArgKind>> operations;
    };
    const std::string i = "Comics (Cinematic)/Interactions/";
    // Shared by the four Interaction... rows, which must all offer the same start and end
    // operations to scene events.
    const std::pair<const char*, ArgKind> start{"StartInteraction", ArgKind::None},
        end{"EndInteraction", ArgKind::None};
    // The order of the rows is free, but the order of the fields inside a row is compared.
    const Type types[] = {
        {"ComicBook",
         "Comics (Cinematic)/Managers/Comic Book",
         {"Comic Book Params/pageNames", "Configuration/autoConfigNames",
          "Configuration/basePageName", "Configuration/menuPageName"},
         {{"OpenNextPage", ArgKind::Bool}, {"OpenPrevPage", ArgKind::Bool}}},
        {"ComicDirector",
         "",
         {"Timeline Settings/director"},
         {{"PauseTimeline", ArgKind::None},
          {"ResumeTimeline", ArgKind::None},
          {"JumpToTime", ArgKind::Float},
          {"JumpToTimeForced", ArgKind::Float}}},
        {"ChapterFaderController",
         "Comics (Cinematic)/Utility/Chapter Change",
         {"Open Settings/openPageDiscrete"},
         {{"GotoNextPage", ArgKind::None}}},
        {"TimelineLooper",
         "Comics (Cinematic)/Utility/Timeline Jump",
         {"Jump Time/jumpTime"},
         {{"TimelineJump", ArgKind::None}}},
        {"MainMenuManager",
         "",
         {"Page Number To Open/pageNumToOpen"},
         {{"PlayButtonPress", ArgKind::None}}},
        {"BookInteractionButton",
         "",
         {"Book/bookController", "Settings/pageNumToCheck"},
         {{"CheckPage", ArgKind::None}}},
        {"InteractionBranch",
         i + "Branch Interaction/Interaction",
         {"Interaction Elements/branchOneElement", "Interaction Elements/branchTwoElement",
          "Timeline Settings/branchOneJumpTime", "Timeline Settings/branchTwoJumpTime"},
         {start, end, {"SelectBranch", ArgKind::Int}}},
        {"BranchUITapElement",
         i + "Branch Interaction/UI Tap Element",
         {},
         {{"TapAction", ArgKind::Int}}},
        {"InteractionUITap",
         i + "UI Tap Interaction/Interaction",
         {"Tap Elements/tapElements", "Timeline Settings/pauseTimelineOnInteraction",
          "Timeline Settings/timelineResumeDelay"},
         {start, end}},
        {"UITapElement",
         i + "UI Tap Interaction/UI Tap Element",
         {},
         {{"TapAction", ArgKind::None}}},
        {"MusicManager",
         "",
         {"Music/music", "Do Loop/doLoop"},
         {{"StartMusic", ArgKind::Float}, {"StopMusic", ArgKind::Float}}},
        {"InteractionReveal",
         i + "Reveal Interaction/Interaction",
         {"Interaction Elements/goalElements", "Interaction Elements/dragElements",
          "Timeline Settings/pauseTimelineOnInteraction", "Timeline Settings/timelineResumeDelay"},
         {start, end}},
        {"ElementRevealDrag",
         i + "Reveal Interaction/Drag Element",
         {"Rigidbody Settings/autoSetupRigidbody", "Audio Settings/enableDragAudio",
          "Audio Settings/dragSFX", "Audio Settings/dragMagnitudeToCheck"},
         {{"ResetElement", ArgKind::None}}},
        {"ElementRevealGoal",
         i + "Reveal Interaction/Goal Element",
         {"Collision Settings/contactFilter", "Collision Settings/maxExpectedColliders",
          "Rigidbody Settings/autoSetupRigidbody", "Effect Settings/endParticleEffect"},
         {{"SetInteractibility", ArgKind::Bool}}},
        {"InteractionSlide",
         i + "Slide Interaction/Interaction",
         {"Interaction Elements/goalElement", "Interaction Elements/dragElement",
          "Timeline Settings/pauseTimelineOnInteraction", "Timeline Settings/timelineResumeDelay"},
         {start, end}},
        {"ElementSlideDrag",
         i + "Slide Interaction/Drag Element",
         {"Slide Settings/slideVertical", "Slide Settings/slideHorizontal",
          "Rigidbody Settings/autoSetupRigidbody"},
         {{"ResetElement", ArgKind::None}}},
        {"ElementSlideGoal",
         i + "Slide Interaction/Goal Element",
         {"Collision Settings/contactFilter", "Collision Settings/maxExpectedColliders",
          "Rigidbody Settings/autoSetupRigidbody", "Effect Settings/endParticleEffect"},
         {{"SetInteractibility", ArgKind::Bool}}},
    };
    for (const Type& t : types) {
        SCOPED_TRACE(t.name);
        // The rows hold short names, so "ComicBook" is looked up as "VeltraneCinematic.ComicBook".
        const TypeInfo* info = Registry().Find(std::string("VeltraneCinematic.") + t.name);
        // An assertion that ends the test, because `info` is dereferenced below. The rows after a
        // missing type are then not checked.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->menuPath, t.menu);
        Lines fields;
        // Flattens each field to one string so that group and name are compared together: group
        // "Jump Time" with name "jumpTime" gives "Jump Time/jumpTime".
        for (const FieldInfo& f : info->fields) fields.push_back(f.group + "/" + f.name);
        // Compares whole lists, so an extra field, a missing one or a changed order fails.
        EXPECT_EQ(fields, t.fields);
        // Operations are looser than fields: the listed ones must exist with the given argument
        // kind, but an operation missing from the row goes unnoticed.
        for (const auto& [op, arg] : t.operations)
            EXPECT_NE(info->FindOperation(op, arg), nullptr) << op;
    }
    // The page player's class of the same name stays apart.
    EXPECT_NE(Registry().Find("VeltraneCinematic.UITapElement"),
              Registry().Find("Veltrane.UITapElement"));
}

}  // namespace
