/*
 * Runs the checks that components register for their scene data and compares the problems found,
 * field by field and in order, with what is expected. Problems() runs a type's general check and
 * CallProblems() the one attached to a single operation; both judge scene names against kScenes
 * and reduce each entry to its severity and field path. Components are either built bare, so that
 * their references are empty, or taken from a loaded scene where they are filled in. The last test
 * sends a scene written as JSON through CheckSceneBytes, where the same field paths are extended
 * to full pointers.
 */
#include <gtest/gtest.h>

#include "PlayerScenes.h"
#include "platform/core/CheckContext.h"
#include "platform/story/StoryLoader.h"
#include "player/BackButtonPause.h"
#include "player/ChapterIntro.h"

using namespace PlayerTest;
using VEL::Utility::BackButtonPause;
using VEL::Utility::ChapterIntro;

namespace {

const std::vector<std::string> kScenes = {"Boot", "Chapter-1", "Chapter-2", "Menu", "End"};

// "error FIELD" / "warning FIELD" for each problem found, in order.
template <class T>
std::vector<std::string> Problems(const T& component,
                                  std::vector<std::string>* messages = nullptr) {
    // A new context for each call keeps the problems of one check out of the next result.
    CheckContext context(kScenes);
    const TypeInfo* type = Registry().Find<T>();
    // EXPECT only records a failure, and ASSERT cannot be used in a function that returns a value,
    // so the condition is repeated before the pointers are followed.
    EXPECT_TRUE(type && type->check);
    if (type && type->check) type->check(&component, context);
    std::vector<std::string> out;
    for (const auto& entry : context.Entries()) {
        out.push_back((entry.warning ? "warning " : "error ") + entry.fieldPath);
        if (messages) messages->push_back(entry.message);
    }
    return out;
}

using List = std::vector<std::string>;

// The same for the check an operation keeps for where something calls it.
template <class T>
List CallProblems(const T& component, std::string_view operation) {
    CheckContext context(kScenes);
    const TypeInfo* type = Registry().Find<T>();
    const OperationInfo* op = type ? type->FindOperation(operation) : nullptr;
    // An operation without such a check counts as a failure here, so an empty result means that
    // the check ran and found nothing.
    EXPECT_TRUE(op && op->whenCalled);
    if (op && op->whenCalled) op->whenCalled(&component, context);
    List out;
    for (const auto& entry : context.Entries())
        out.push_back((entry.warning ? "warning " : "error ") + entry.fieldPath);
    return out;
}

TEST(SceneChecksTest, ComicManagerSceneNames) {
    ComicManager m;
    // "Chaptr-2" is close enough to a known scene for the message to suggest it. The entry's
    // position, 1, becomes the last part of the field path.
    m.chapterNames = {"Chapter-1", "Chaptr-2"};
    List messages;
    // The title and menu scenes are the concern of what opens them, not of the manager.
    EXPECT_EQ(Problems(m, &messages), (List{"error chapterNames/1"}));
    EXPECT_NE(messages[0].find("\"Chaptr-2\""), std::string::npos);
    EXPECT_NE(messages[0].find("did you mean \"Chapter-2\""), std::string::npos);
    // These checks belong to the operations, so a wrong title or menu name counts only where
    // something opens that screen, and then as a warning. A new manager's title name draws one and
    // its menu name does not; the two assignments below turn that round.
    EXPECT_EQ(CallProblems(m, "OpenTitleScreen"), (List{"warning titleSceneName"}));
    EXPECT_EQ(CallProblems(m, "OpenMenuScreen"), List{});
    m.titleSceneName = "Boot";
    m.menuSceneName = "2-MainMenu";
    EXPECT_EQ(CallProblems(m, "OpenTitleScreen"), List{});
    EXPECT_EQ(CallProblems(m, "OpenMenuScreen"), (List{"warning menuSceneName"}));
}

TEST(SceneChecksTest, ACompleteChapterHasNoProblems) {
    Rig r;
    r.e.catalogue().Add("Chapter-1", [](Engine& en) {
        BuildManagers(en, {"Chapter-1", "Chapter-2"});
        BuildChapter(en);
    });
    r.e.LoadSceneNow("Chapter-1");
    auto& panel = r.Panel();
    panel.autoPauseOnDialog = true;
    // Equal neighbours are accepted: marks may repeat but not go back.
    panel.dialogTimes = {2, 4, 4, 9};
    panel.jumpTimes = {{1.30, 2.0, true}, {3.0, 3.50, false}};  // no dialog ones after it
    EXPECT_EQ(Problems(panel), List{});
    EXPECT_EQ(Problems(*ChapterDirector::reference), List{});
    EXPECT_EQ(Problems(*SceneChanger::reference), List{});
    ComicManager::reference->titleSceneName = "End";
    EXPECT_EQ(Problems(*ComicManager::reference), List{});
}

TEST(SceneChecksTest, ControlPanelReferencesMarksAndWindows) {
    // A bare panel has none of its references set and gets an error for each, in a fixed order
    // that this list repeats.
    ComicControlPanel p;
    EXPECT_EQ(Problems(p),
              (List{"error tapAreaButton", "error playButton", "error pauseButton",
                    "error forwardButton", "error rewindButton", "error restartButton",
                    "error homeButton", "error confirmExitPanel", "error menuPanel",
                    "error controlPanelAnimController", "error homePanelAnimController"}));

    Rig r;
    r.e.catalogue().Add("Chapter-1", [](Engine& en) { BuildChapter(en); });
    r.e.LoadSceneNow("Chapter-1");
    auto& panel = r.Panel();
    // 1.5 after 2 goes back in time, and the error names the entry that breaks the order, not the
    // one before it.
    panel.dialogTimes = {2, 1.5, 3};
    panel.autoPauseOnDialog = true;
    // 7.9 is 8.5 s, after 8.10 (8.17 s); a window ending before it starts; a non-dialog
    // window that holds back the dialog window after it.
    panel.jumpTimes = {
        {7.9, 9, true}, {8.10, 8.20, true}, {10, 9, true}, {11, 12, false}, {13, 14, true}};
    EXPECT_EQ(Problems(panel), (List{"error dialogTimes/1", "warning jumpTimes/1",
                                     "warning jumpTimes/2", "warning jumpTimes/3"}));
    // Four problems become three, since holding back a later dialog window matters only when
    // windows can stop the chapter.
    panel.autoPauseOnDialog = false;  // then no window stops the chapter anyway
    EXPECT_EQ(Problems(panel).size(), 3u);
}

TEST(SceneChecksTest, ChapterFaderQuestions) {
    ChapterFader f;
    EXPECT_EQ(Problems(f), (List{"error questionFader"}));  // no questions: nothing else needed

    // Once there are questions, the text, the answers' holder and the prefab are needed too. The
    // second question has no answers, and the third repeats "Q1"; the error sits on the repeat,
    // and its message points back to the first use at questions/0.
    f.questions = {{"Q1", {"a"}}, {"Q2", {}}, {"Q1", {"b"}}};
    List messages;
    EXPECT_EQ(
        Problems(f, &messages),
        (List{"error questionFader", "error questionText", "error answersHolder",
              "error answerPrefab", "error questions/1/answers", "error questions/2/question"}));
    EXPECT_NE(messages.back().find("questions/0"), std::string::npos);

    f.questions.clear();
    // The texts are numbered to keep them distinct, so that a repeated question cannot be the
    // cause of the last entry.
    for (int i = 0; i < 11; ++i) f.questions.push_back({"Q" + std::to_string(i), {"a"}});
    EXPECT_EQ(Problems(f).back(), "warning questions");  // more values than one event takes
    // A single question with a single answer rules out the number of values; 300 and 250
    // characters are too long together.
    f.questions = {{std::string(300, 'q'), {std::string(250, 'a')}}};
    EXPECT_EQ(Problems(f).back(), "warning questions");  // more bytes than one event takes
}

TEST(SceneChecksTest, FixedSceneNamesOfTheChapterEnd) {
    Rig r;
    r.e.catalogue().Add("Chapter-1", [](Engine& en) {
        auto* o = en.CreateObject("Fader");
        o->AddComponent<ChapterFader>()->questionFader = o->AddComponent<CanvasGroup>();
    });
    r.e.LoadSceneNow("Chapter-1");
    const auto& fader = *r.Find("Fader").GetComponent<ChapterFader>();
    EXPECT_EQ(Problems(fader), List{});
    const std::vector<std::string> one = {"Chapter-1"};
    // The check is called directly because Problems() uses kScenes, which contains both "Menu" and
    // "End". Here the story has just the one scene.
    CheckContext bare(one);
    Registry().Find<ChapterFader>()->check(&fader, bare);
    // Nothing sends this fader to the menu or the end, so their missing scenes do not matter.
    EXPECT_TRUE(bare.Entries().empty());
}

TEST(SceneChecksTest, SmallerComponents) {
    EXPECT_EQ(Problems(ChapterDirector{}), (List{"error chapterDirector"}));
    EXPECT_EQ(Problems(BackButtonPause{}), (List{"error uiDisplay"}));
    EXPECT_EQ(Problems(ChapterIntro{}), (List{"error chapterNumberText", "error chapterNameText"}));
    SceneChanger changer;
    // Both slots are null, and each gets its own warning. The missing animator is not reported for
    // this changer, which was built without an object to hold one.
    changer.progressBars.resize(2);
    EXPECT_EQ(Problems(changer), (List{"warning progressBars/0", "warning progressBars/1"}));

    Rig r;
    r.e.catalogue().Add("Boot", [](Engine& en) {
        en.CreateObject("Loader")->AddComponent<SceneChanger>();  // no animator
    });
    r.e.LoadSceneNow("Boot");
    // The field path is empty because the warning concerns the component as a whole: the animator
    // is looked for on its object, not in one of its fields.
    EXPECT_EQ(Problems(*SceneChanger::reference), (List{"warning "}));
}

}  // namespace

namespace {

// A scene file as an author writes it, through the loader's checks (the only scene of its
// story is "Scene").
TEST(SceneChecksTest, ProblemsOfASceneFileCarryTheirJsonPointers) {
    // The positions in the expected pointers count from 0 through this text, so moving an object
    // or component changes them. "Chapter-2" is unknown here because "Scene" is the only scene,
    // the second mark goes back from 2 to 1, and the question "Q" appears twice.
    const char* scene = R"({ "objects": [
      { "name": "Managers", "components": [
          { "type": "VEL.Managers.ComicManager", "chapterNames": ["Scene", "Chapter-2"],
            "menuSceneName": "Scene", "titleSceneName": "Scene" } ] },
      { "name": "Director", "components": [
          { "type": "Timeline" },
          { "type": "VEL.Managers.ChapterDirector", "chapterDirector": { "ref": "Director" } } ] },
      { "name": "Overlay", "components": [
          { "type": "VEL.UI.ComicControlPanel", "autoPauseOnDialog": true,
            "jumpTimes": [ { "dialogStartTime": 10.30, "dialogEndTime": 12.00, "isDialog": true } ],
            "dialogTimes": [2, 1] } ] },
      { "name": "Questions", "components": [
          { "type": "CanvasGroup" },
          { "type": "VEL.Utility.ChapterFader", "questionFader": { "ref": "Questions" },
            "questions": [ { "question": "Q", "answers": ["a"] }, { "question": "Q", "answers": ["b"] } ] } ] }
    ] })";
    std::vector<std::string> found;
    for (const Problem& p : CheckSceneBytes(scene, Registry()))
        found.push_back(std::string(p.warning ? "warning " : "error ") + p.location);
    // The expected problems are looked up singly because the file has others as well, such as the
    // rest of the panel's unset references.
    auto has = [&](const std::string& what) {
        return std::find(found.begin(), found.end(), what) != found.end();
    };
    EXPECT_TRUE(has("error /objects/0/components/0/chapterNames/1"));
    EXPECT_TRUE(has("error /objects/2/components/0/tapAreaButton"));
    EXPECT_TRUE(has("error /objects/2/components/0/dialogTimes/1"));
    EXPECT_TRUE(has("error /objects/3/components/1/questions/1/question"));
    EXPECT_TRUE(has("error /objects/3/components/1/questionText"));
    // The director's reference names its own object, which carries the Timeline, so it resolves
    // and brings no error.
    EXPECT_FALSE(has("error /objects/1/components/1/chapterDirector"));
    // The window is in order, 10.30 being 10.5 s and its end 12.0 s, so nothing below jumpTimes
    // may be reported, neither as an error nor as a warning.
    for (const auto& f : found)
        EXPECT_EQ(f.find("/objects/2/components/0/jumpTimes"), std::string::npos) << f;
}

}  // namespace
