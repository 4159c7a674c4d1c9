/*
 * Checks the questionnaire at the end of a chapter, and the chapter intro's labels. A transition
 * such as OpenNextChapter pauses the chapter and shows the questions one by one; the last answer
 * logs the result, sends all answers as one analytics event and changes the scene. ChapterEnd
 * starts from the managers' scene and opens Chapter-1, so the tests begin with a running chapter
 * and an empty trace. They answer through the buttons' onClick and read the trace and the objects.
 */
#include <gtest/gtest.h>

#include "PlayerScenes.h"
#include "player/ChapterIntro.h"

using namespace PlayerTest;
using VEL::Utility::ChapterIntro;
using Question = ChapterFader::Question;
using Questions = std::vector<Question>;

namespace {

// One answer: "Answer" (image + button) with a "Label" text child.
TemplatePtr AnswerTemplate() {
    // The fader makes one copy of this per answer under its holder. The child's name "Label"
    // matters, as ChapterEnd::Label looks it up.
    auto t = std::make_shared<Template>();
    t->rootName = "Answer";
    t->build = [](Engine& en, GameObject* parent) {
        GameObject* root = Box(en, "Answer", parent, {0, 0}, {600, 100});
        root->AddComponent<Image>();
        root->AddComponent<Button>();
        Box(en, "Label", root, {0, 0}, {500, 80})->AddComponent<Text>();
        return root;
    };
    return t;
}

// "Questions" (the fader: a canvas group with "QuestionText" and the holder "Answers",
// whose first child "Header" stays).
void AddFader(Engine& en, std::vector<Question> questions) {
    auto* root = Box(en, "Questions", nullptr, {540, 960}, {1080, 1920});
    auto* fader = root->AddComponent<ChapterFader>();
    fader->currentChapterNumber = "1";
    fader->questions = std::move(questions);
    fader->questionFader = root->AddComponent<CanvasGroup>();
    fader->questionText = Box(en, "QuestionText", root, {0, 400}, {800, 100})->AddComponent<Text>();
    auto* holder = Box(en, "Answers", root, {0, 0}, {800, 600});
    // Takes child 0 of the holder, so the answer buttons start at child 1.
    en.CreateObject("Header", holder);
    fader->answersHolder = holder;
    fader->answerPrefab = AnswerTemplate();
}

// The questions have two and three answers, so the number of buttons shows which question they
// belong to.
const std::vector<Question> kTwo = {{"Q1", {"Yes", "No"}}, {"Q2", {"A", "B", "C"}}};

// Boot (managers) -> Chapter-1 (director, overlay, fader with `questions`); the other
// scenes are empty.
struct ChapterEnd : Rig {
    explicit ChapterEnd(std::vector<Question> questions = kTwo) {
        e.catalogue().Add("Boot", [](Engine& en) {
            BuildManagers(en, {"Chapter-1", "Chapter-2"});
        });
        // Captures the questions by value, because the scene is built after this lambda is stored
        // and must not refer to the constructor's parameter.
        e.catalogue().Add("Chapter-1", [questions](Engine& en) {
            BuildChapter(en);
            AddFader(en, questions);
        });
        for (const char* name : {"Chapter-2", "Menu", "Title", "End"})
            e.catalogue().Add(name, [](Engine&) {});
        e.LoadSceneNow("Boot");
        driver.Step();
        // Chapters are numbered from 1 here, while CurrentChapterIndex counts from 0: this call
        // opens Chapter-1, which has index 0.
        ComicManager::reference->OpenChapter(1, true);
        driver.RunFor(1.5);
        // Drops the lines of the boot and the first load, so that the tests count just what they
        // cause themselves.
        e.trace().ClearLines();
    }
    ChapterFader& Fader() { return *Find("Questions").GetComponent<ChapterFader>(); }
    CanvasGroup& Group() { return *Find("Questions").GetComponent<CanvasGroup>(); }
    std::string QuestionShown() {
        return Find("Questions/QuestionText").GetComponent<Text>()->text;
    }
    GameObject& Holder() { return Find("Questions/Answers"); }
    // Clicks answer i (counted from 0) of the question on screen.
    void Answer(int i) {
        // The + 1 skips "Header". Right after an answer the old buttons still stand before the new
        // ones, so step the driver once before using Answer or Label on the next question.
        // Invoking onClick directly also bypasses the hit test and the canvas group.
        Holder().Child(static_cast<size_t>(i) + 1)->GetComponent<Button>()->onClick.Invoke();
    }
    std::string Label(int i) {
        return Holder()
            .Child(static_cast<size_t>(i) + 1)
            ->FindChild("Label")
            ->GetComponent<Text>()
            ->text;
    }
};

TEST(ChapterFaderTest, StartsHidden) {
    ChapterEnd c;
    EXPECT_EQ(c.Group().alpha, 0.0f);
    EXPECT_FALSE(c.Group().interactable);
    EXPECT_FALSE(c.Group().blocksRaycasts);
}

TEST(ChapterFaderTest, TwoQuestionsThenTheNextChapterAndOneEvent) {
    ChapterEnd c;
    c.Fader().OpenNextChapter();
    EXPECT_FALSE(c.ChapterTimeline().IsPlaying());
    EXPECT_FALSE(c.Active("Overlay/TapArea"));
    EXPECT_EQ(c.QuestionShown(), "Q1");
    EXPECT_EQ(c.Group().alpha, 1.0f);
    EXPECT_TRUE(c.Group().interactable);
    EXPECT_TRUE(c.Group().blocksRaycasts);
    // The header and two buttons; the second question later makes it the header and three.
    ASSERT_EQ(c.Holder().ChildCount(), 3u);
    EXPECT_EQ(c.Label(0), "Yes");
    EXPECT_EQ(c.Label(1), "No");
    c.driver.Step();

    c.Answer(0);
    EXPECT_EQ(c.QuestionShown(), "Q2");
    c.driver.Step();
    ASSERT_EQ(c.Holder().ChildCount(), 4u);
    c.Answer(2);
    EXPECT_TRUE(c.Active("Overlay/TapArea"));
    EXPECT_EQ(c.Lines("log"), (std::vector<std::string>{"Question -> Q1 Answer -> Yes",
                                                        "Question -> Q2 Answer -> C",
                                                        "Chapter 1 Data result -> Ok"}));
    // Both answers travel in one event, in the order of the questions, and it is sent after the
    // last answer.
    EXPECT_EQ(c.Lines("analytics"),
              std::vector<std::string>{R"(Chapter 1 Data {"Q1":"Yes","Q2":"C"} -> Ok)"});
    c.driver.RunFor(1.5);
    EXPECT_EQ(c.Lines("scene"), (std::vector<std::string>{"load Chapter-2", "show Chapter-2"}));
    EXPECT_EQ(c.Count("anim", "Loader Show"), 0u);  // discrete by default
    EXPECT_EQ(ComicManager::reference->CurrentChapterIndex(), 1);
    EXPECT_EQ(c.Lines("error"), std::vector<std::string>{});
}

TEST(ChapterFaderTest, EachTransitionGoesToItsScene) {
    using Op = void (ChapterFader::*)();
    struct Case {
        Op op;
        const char* scene;
        bool loadingScreen;
    };
    for (const Case k : {Case{&ChapterFader::GoToMenu, "Menu", true},
                         Case{&ChapterFader::GoToTitle, "Title", false},
                         Case{&ChapterFader::GoToEnd, "End", false}}) {
        SCOPED_TRACE(k.scene);
        ChapterEnd c(Questions{{"Q", {"Fine"}}});
        ComicManager::reference->menuSceneName = "2-MainMenu";  // "Menu" is fixed here
        (c.Fader().*k.op)();
        c.Answer(0);
        c.driver.RunFor(1.5);
        EXPECT_EQ(c.Lines("scene").back(), std::string("show ") + k.scene);
        // Of the three transitions, the menu is the one that triggers the loader's "Show".
        EXPECT_EQ(c.Count("anim", "Loader Show"), k.loadingScreen ? 1u : 0u);
        // Leaving for one of these scenes does not advance the chapter, unlike OpenNextChapter.
        EXPECT_EQ(ComicManager::reference->CurrentChapterIndex(), 0);
    }
}

TEST(ChapterFaderTest, LineBreaksAreShownButTheAnswerIsRecordedAsWritten) {
    ChapterEnd c(Questions{{"Q", {"Yes<br>please<br>", "No"}}});
    c.Fader().OpenNextChapter();
    // Each "<br>" becomes a line break, the one at the end included. The analytics line below
    // keeps the tags.
    EXPECT_EQ(c.Label(0), "Yes\nplease\n");
    c.Answer(0);
    EXPECT_EQ(c.Lines("analytics"),
              std::vector<std::string>{R"(Chapter 1 Data {"Q":"Yes<br>please<br>"} -> Ok)"});
}

TEST(ChapterFaderTest, ThePreviousButtonsGoAtTheEndOfTheFrameAndTheFirstChildStays) {
    ChapterEnd c;
    c.Fader().OpenNextChapter();
    c.driver.Step();
    c.Answer(1);
    EXPECT_EQ(c.Holder().ChildCount(), 6u);  // header, two old buttons, three new ones
    c.driver.Step();
    ASSERT_EQ(c.Holder().ChildCount(), 4u);
    EXPECT_EQ(c.Holder().Child(0)->Name(), "Header");
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(c.Holder().Child(i)->Name(), "Answer(Clone)");
    // With the two old buttons gone, child 1 is the first answer of the second question.
    EXPECT_EQ(c.Label(0), "A");
    EXPECT_EQ(c.Label(2), "C");
}

TEST(ChapterFaderTest, WithoutQuestionsTheTransitionHappensAtOnce) {
    ChapterEnd c(Questions{});
    // Disabled first, so that the active tap area below is the work of the transition and not just
    // the starting state.
    c.Panel().DisableControls();
    c.Fader().OpenNextChapter();
    EXPECT_TRUE(c.Active("Overlay/TapArea"));
    // An event is sent even when there are no answers to report.
    EXPECT_EQ(c.Lines("analytics"), std::vector<std::string>{"Chapter 1 Data {} -> Ok"});
    c.driver.RunFor(1.5);
    EXPECT_EQ(c.Lines("scene").back(), "show Chapter-2");
    EXPECT_EQ(c.Lines("error"), std::vector<std::string>{});
}

TEST(ChapterFaderTest, ARepeatedQuestionTextBlocksTheQuestionnaire) {
    ChapterEnd c(Questions{{"Same", {"a"}}, {"Same", {"b"}}});
    c.Fader().OpenNextChapter();
    c.Answer(0);
    c.driver.Step();
    // The answers are kept by question text, and "Same" already has one. The second is refused
    // with an error, so the index stays at 1, nothing is sent and no scene is loaded.
    c.Answer(0);
    ASSERT_EQ(c.Lines("error").size(), 1u);
    EXPECT_NE(c.Lines("error")[0].find("Same"), std::string::npos);
    EXPECT_EQ(c.Fader().CurrentQuestionIndex(), 1);
    EXPECT_TRUE(c.Lines("analytics").empty());
    c.driver.RunFor(1.5);
    EXPECT_TRUE(c.Lines("scene").empty());
}

TEST(ChapterFaderTest, AfterTheEndTheLastQuestionComesBackAndIsRejected) {
    ChapterEnd c(Questions{{"Only", {"Yes"}}});
    c.Fader().OpenNextChapter();
    c.Answer(0);
    // A second transition after the questionnaire is finished shows the last question again.
    // "Only" has its answer already, so another one gives an error and no second event.
    c.Fader().GoToEnd();  // the load runs already
    EXPECT_EQ(c.QuestionShown(), "Only");
    c.Answer(0);
    EXPECT_EQ(c.Lines("error").size(), 1u);
    EXPECT_EQ(c.Lines("analytics").size(), 1u);
}

TEST(ChapterFaderTest, AnAnswerThatIsNotThereIsIgnoredAndReported) {
    ChapterEnd c;
    c.Fader().OpenNextChapter();
    // The first question has answers 0 and 1, so 2 is just past the end and -1 just before the
    // start.
    c.Fader().AnswerSelected(2);
    c.Fader().AnswerSelected(-1);
    EXPECT_EQ(c.Fader().CurrentQuestionIndex(), 0);
    EXPECT_TRUE(c.Lines("log").empty());
    const auto errors = c.Lines("error");
    // ASSERT, because the loop below reads both entries.
    ASSERT_EQ(errors.size(), 2u);
    const char* const values[] = {"2", "-1"};
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NE(errors[i].find(std::string("AnswerSelected(") + values[i] +
                                 ") is outside the answers 0 to 1; nothing is recorded"),
                  std::string::npos)
            << errors[i];
}

TEST(ChapterFaderTest, TheAnalyticsResultIsOnlyLogged) {
    ChapterEnd c(Questions{{"Q", {"x"}}});
    c.e.analytics().SetEnabled(false);
    c.Fader().OpenNextChapter();
    c.Answer(0);
    EXPECT_EQ(c.Lines("log").back(), "Chapter 1 Data result -> AnalyticsDisabled");
    // The failed result is logged and does not hold up the change to the next chapter.
    c.driver.RunFor(1.5);
    EXPECT_EQ(c.Lines("scene").back(), "show Chapter-2");
}

TEST(ChapterFaderTest, AloneInItsSceneItStillSendsTheAnswers) {
    // No director, no control panel, no managers: the failed scene change is reported and
    // the answers still go out.
    Rig r;
    r.e.catalogue().Add("Chapter-1", [](Engine& en) { AddFader(en, {{"Q", {"x"}}}); });
    r.e.LoadSceneNow("Chapter-1");
    r.driver.Step();
    auto& fader = *r.Find("Questions").GetComponent<ChapterFader>();
    fader.OpenNextChapter();
    // Child 1 is the one answer, after "Header". No step is needed first, as there are no earlier
    // buttons to clear away.
    r.Find("Questions/Answers").Child(1)->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(r.Lines("error").size(), 1u);
    EXPECT_EQ(r.Lines("analytics"), std::vector<std::string>{R"(Chapter 1 Data {"Q":"x"} -> Ok)"});
}

TEST(ChapterIntroTest, FillsItsLabelsWhenTheChapterStarts) {
    for (bool configured : {false, true}) {
        Rig r;
        r.e.catalogue().Add("Chapter-1", [configured](Engine& en) {
            auto* intro = en.CreateObject("Intro")->AddComponent<ChapterIntro>();
            auto* number = en.CreateObject("Number")->AddComponent<Text>();
            // A starting text that matches no expected value, so the checks show that both labels
            // were written, even where the name ends up empty.
            number->text = "old";
            auto* name = en.CreateObject("Name")->AddComponent<Text>();
            name->text = "old";
            intro->chapterNumberText = number;
            intro->chapterNameText = name;
            if (configured) {
                intro->chapterNumber = "Chapter 2";
                intro->chapterName = "The Visit";
            }
        });
        r.e.LoadSceneNow("Chapter-1");
        r.driver.Step();
        // Without a configured value the number falls back to "Chapter 1", while the name has no
        // such default and clears its label.
        EXPECT_EQ(r.Find("Number").GetComponent<Text>()->text,
                  configured ? "Chapter 2" : "Chapter 1");
        EXPECT_EQ(r.Find("Name").GetComponent<Text>()->text, configured ? "The Visit" : "");
    }
}

}  // namespace
