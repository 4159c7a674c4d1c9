/*
 * Plays a consent questionnaire, a submit button and a document link in a simulated engine and
 * compares the outcome with exact trace lines. The questionnaire tests share one path: the wait
 * runs out or a press cuts it short, the panels appear one after another, answers collect under
 * their keys, and the last answer sends a single analytics event and loads the next scene. The
 * tests move time through the driver, so an effect that belongs to a frame is visible only after a
 * step. The fixture's helpers read the manager's state; the trace shows what reached analytics,
 * the log and the scene loader.
 */
#include <gtest/gtest.h>

#include "FrontendScenes.h"
#include "frontend/DisclaimerScreenManager.h"
#include "frontend/PDFController.h"
#include "frontend/SubmitButtonInteractibility.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"

using namespace FrontendTest;
using VEL::UI::DisclaimerScreenManager;

namespace {

// "Disclaimer" holds the manager; the question panels are "Q1" (buttons "Yes" and "No"),
// "Q2" (text field "Name") and "Q3" (drop-down "Age"), keyed "Consent", "Name" and "Age".
// With `panels` 0 the scene has no questions.
struct Questionnaire : Rig {
    explicit Questionnaire(int panels = 3,
                           std::vector<std::string> keys = {"Consent", "Name", "Age"})
        : Rig([panels, keys](Engine& engine) { Build(engine, panels, keys); }) {}

    // Static, as the callback that calls it is handed to the Rig base before the derived part
    // exists; for the same reason the callback carries its own copies of the panel count and the
    // keys.
    static void Build(Engine& e, int panels, const std::vector<std::string>& keys) {
        auto* manager = e.CreateObject("Disclaimer")->AddComponent<DisclaimerScreenManager>();
        manager->questionStrings = keys;
        // The button listeners copy this Ref, because they run long after Build and its local
        // variables are gone.
        const Ref<DisclaimerScreenManager> self(manager);
        for (int i = 0; i < panels; ++i) {
            // The panels fill 1080 x 1920 around (540, 960), and children are placed relative to
            // that centre. "Yes" at offset -200 therefore lies at (340, 960), the point the tests
            // tap, and covers x 240 to 440 and y 910 to 1010.
            auto* panel = Box(e, "Q" + std::to_string(i + 1), nullptr, {540, 960}, {1080, 1920});
            manager->questionPanels.push_back(panel);
            if (i == 0) {
                for (const char* answer : {"Yes", "No"}) {
                    auto* button =
                        Box(e, answer, panel, {answer[0] == 'Y' ? -200.f : 200.f, 0}, {200, 100});
                    button->AddComponent<Image>();
                    const std::string text = answer;
                    button->AddComponent<Button>()->onClick.AddListener(
                        [self, text] { self->AnswerSelected(text); });
                }
            } else if (i == 1) {
                // Neither the field nor the drop-down gets a listener here; the tests hand the
                // component to AnswerSelected themselves.
                Box(e, "Name", panel, {0, 0}, {600, 100})->AddComponent<InputField>();
            } else if (i == 2) {
                Box(e, "Age", panel, {0, 0}, {600, 100})->AddComponent<Dropdown>()->options = {
                    "Under 18", "18 to 25", "Over 25"};
            }
        }
    }

    DisclaimerScreenManager& Manager() { return Get<DisclaimerScreenManager>("Disclaimer"); }
    // Visibility of the panels in question order, taken from the manager's own list, so a result
    // such as {false, true, false} means the second question is on screen.
    std::vector<bool> Shown() {
        std::vector<bool> out;
        for (auto& panel : Manager().questionPanels) out.push_back(panel->ActiveInHierarchy());
        return out;
    }
    // Presses in a corner, well away from both answer buttons, so it can start the questions
    // without answering one. The step after the release lets the engine see the finger go up
    // before the next tap. Tests use Hold(1) to get past the ten-second wait.
    void Hold(int frames) {
        driver.Press({20, 20});
        driver.Steps(frames);
        driver.Release();
        driver.Step();
    }
};

TEST(DisclaimerTest, QuestionsStartAfterTheWaitOrAtOnceOnAPress) {
    {
        Questionnaire q;
        q.driver.Step();
        EXPECT_EQ(q.Shown(), (std::vector<bool>{false, false, false}));
        EXPECT_FALSE(q.e.input().multiTouchEnabled);
        // One frame of 1/60 s before the default wait ends; together with the check at 10.0 this
        // pins the start to the exact frame.
        q.driver.RunUntil(10 - 1 / 60.0);
        EXPECT_FALSE(q.Manager().IsDisplayingQuestion());
        q.driver.RunUntil(10.0);
        EXPECT_EQ(q.Shown(), (std::vector<bool>{true, false, false}));
    }
    {
        Questionnaire q;
        q.driver.RunUntil(2.0);
        q.driver.Press({20, 20});
        q.driver.Step();
        EXPECT_EQ(q.Shown(), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(q.e.PendingInvokeCount(), 0u);  // the delayed start is cancelled
        q.driver.Release();
        // Runs past the ten-second mark, where a start that was still pending would fire a second
        // time.
        q.driver.RunUntil(12.0);
        EXPECT_EQ(q.Shown(), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(q.Manager().CurrentQuestionIndex(), 0);
    }
}

TEST(DisclaimerTest, AnswersFromButtonsFieldsAndDropDownsAreSentAsOneEvent) {
    Questionnaire q;
    q.Hold(1);
    q.driver.Tap({340, 960});  // "Yes" on the first panel
    EXPECT_EQ(q.Shown(), (std::vector<bool>{false, true, false}));
    auto& name = q.Get<InputField>("Q2/Name");
    name.SetText("Ada");
    // The argument is the component, not its text: the manager reads "Ada" out of the field, and
    // below it reads the chosen option out of the drop-down.
    q.Call(q.Manager(), "AnswerSelected", Arg(name));
    EXPECT_EQ(q.Shown(), (std::vector<bool>{false, false, true}));
    auto& age = q.Get<Dropdown>("Q3/Age");
    // Options count from 0, so value 1 is "18 to 25".
    age.SetValue(1);
    q.Call(q.Manager(), "AnswerSelected", Arg(age));

    EXPECT_TRUE(q.Manager().IsComplete());
    EXPECT_FALSE(q.Manager().IsDisplayingQuestion());
    // The keys come out in the order the questions were answered. Sorted by name, "Age" would
    // stand first, so a change of container inside the manager would show up here.
    EXPECT_EQ(q.Lines("analytics"),
              std::vector<std::string>{
                  R"(Disclaimer Data {"Consent":"Yes","Name":"Ada","Age":"18 to 25"} -> Ok)"});
    EXPECT_EQ(q.Lines("log"), std::vector<std::string>{"Disclaimer analytics result -> Ok"});
    // Long enough for the loading screen to open, the splash to load and the screen to close
    // again; Flow then gives the animation and scene lines in one sequence.
    q.driver.RunFor(2);
    EXPECT_EQ(q.Flow(), (std::vector<std::string>{"anim Loader Show", "scene load Splash",
                                                  "anim Loader Close", "scene show Splash"}));
    EXPECT_EQ(q.Lines("error"), std::vector<std::string>{});
}

TEST(DisclaimerTest, TypedTextIsRecordedAsItIsEvenWhenEmpty) {
    Questionnaire q(1, {"Comment"});
    q.Hold(1);
    // The single question is answered here, so this call also completes the questionnaire and
    // sends the event. An empty text counts as an answer and keeps its key.
    q.Call(q.Manager(), "AnswerSelected", Value{std::string()});
    EXPECT_EQ(q.Lines("analytics"),
              std::vector<std::string>{R"(Disclaimer Data {"Comment":""} -> Ok)"});
}

TEST(DisclaimerTest, CompletionRunsOnceWhileAPressIsHeld) {
    Questionnaire q(1, {"Consent"});
    q.Hold(1);
    // Answers the only question, which completes the questionnaire. From here on, the count of one
    // for answers, events and log lines must not change, whatever else is called or pressed.
    q.Manager().AnswerSelected(std::string("No"));
    // Late calls find nothing left to do.
    q.Call(q.Manager(), "LoadQuestions");
    q.Manager().AnswerSelected(std::string("Yes"));
    EXPECT_EQ(q.Manager().DisclaimerData().size(), 1u);
    q.driver.Press({20, 20});
    q.driver.Steps(5);  // held while the splash loads
    EXPECT_EQ(q.Lines("analytics").size(), 1u);
    EXPECT_EQ(q.Lines("log").size(), 1u);
    q.driver.Release();
    q.driver.RunFor(1);
    EXPECT_EQ(q.Lines("scene"), (std::vector<std::string>{"load Splash", "show Splash"}));
    EXPECT_EQ(q.Lines("analytics").size(), 1u);
}

TEST(DisclaimerTest, WithoutQuestionsTheEmptyEventGoesOutWhenTheWaitEndsOrOnAPress) {
    for (const bool press : {false, true}) {
        SCOPED_TRACE(press);
        Questionnaire q(0, {});
        // Both ways end in the same event: the press at 1 s completes the questionnaire at once,
        // while without it nothing is sent until the frame at 10 s.
        if (press) {
            q.driver.RunUntil(1);
            q.Hold(1);
        } else {
            q.driver.RunUntil(10 - 1 / 60.0);
            EXPECT_TRUE(q.Lines("analytics").empty());
            q.driver.RunUntil(10);
        }
        EXPECT_EQ(q.Lines("analytics"), std::vector<std::string>{"Disclaimer Data {} -> Ok"});
        // Just the first scene line is compared, as the splash need not be showing yet at this
        // point. With no line at all, at() throws and the test fails instead of reading past the
        // end.
        EXPECT_EQ(q.Lines("scene").at(0), "load Splash");
    }
}

TEST(DisclaimerTest, ARepeatedKeyStopsAtThatQuestion) {
    // The first two panels share the key "Q". "Yes" is stored under it and moves on to index 1;
    // "Ada" would need the same key, so it is refused with an error and the second panel stays up.
    // No event goes out, since the questionnaire never completes.
    Questionnaire q(3, {"Q", "Q", "Age"});
    q.Hold(1);
    q.Manager().AnswerSelected(std::string("Yes"));
    q.Manager().AnswerSelected(std::string("Ada"));
    EXPECT_EQ(
        q.Lines("error"),
        std::vector<std::string>{
            R"(VEL.UI.DisclaimerScreenManager on 'Disclaimer': AnswerSelected: an answer under the key "Q" (questionStrings) is already recorded)"});
    EXPECT_EQ(q.Manager().CurrentQuestionIndex(), 1);
    EXPECT_EQ(q.Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(q.Lines("analytics").empty());
}

TEST(DisclaimerTest, MissingKeysAndResultsOtherThanOk) {
    Questionnaire q(2, {"Consent"});
    q.Hold(1);
    q.Manager().AnswerSelected(std::string("Yes"));
    q.Manager().AnswerSelected(std::string("Ada"));  // the second panel has no key
    EXPECT_EQ(q.Lines("error").size(), 1u);
    // As with a repeated key, an answer that can't be stored doesn't advance: the index stays at
    // the panel without a key.
    EXPECT_EQ(q.Manager().CurrentQuestionIndex(), 1);

    Questionnaire off(0, {});
    // Has to come before the press, because with no questions that press already sends the event.
    // The result is logged even when analytics turns the event down.
    off.e.analytics().SetEnabled(false);
    off.Hold(1);
    EXPECT_EQ(off.Lines("log"),
              std::vector<std::string>{"Disclaimer analytics result -> AnalyticsDisabled"});
}

TEST(SubmitButtonTest, EnabledExactlyWhileTheFieldHoldsText) {
    Rig r([](Engine& e) {
        auto* field = e.CreateObject("Field")->AddComponent<InputField>();
        auto* submit = e.CreateObject("Submit");
        submit->AddComponent<Button>();
        const Ref<VEL::UI::SubmitButtonInteractibility> check(
            submit->AddComponent<VEL::UI::SubmitButtonInteractibility>());
        // The listener ignores the new text it receives and passes the field, so the check depends
        // on the field already holding that text when onValueChanged fires.
        const Ref<InputField> self(field);
        field->onValueChanged.AddListener(
            [check, self](std::string) { check->InputChangeCheck(self); });
    });
    r.driver.Step();
    auto& button = r.Get<Button>("Submit");
    auto& field = r.Get<InputField>("Field");
    EXPECT_FALSE(button.interactable);
    // Each step starts from the state the one before left, so the button is seen going on, staying
    // on, going off and coming back on. A single space enables it: the check is for emptiness, not
    // for visible characters.
    for (const auto& [text, enabled] : std::vector<std::pair<std::string, bool>>{
             {"a", true}, {"ab", true}, {"", false}, {" ", true}}) {
        field.SetText(text);
        EXPECT_EQ(button.interactable, enabled) << '"' << text << '"';
    }
}

TEST(PDFControllerTest, OpensTheAddressThroughTheSafeOpener) {
    Rig r([](Engine& e) { e.CreateObject("Doc")->AddComponent<VEL::UI::PDFController>(); });
    auto& pdf = r.Get<VEL::UI::PDFController>("Doc");
    r.Call(pdf, "OpenPDF");  // the default: empty, handed on unchanged and refused
    pdf.pdfURL = "https://example.org/terms.pdf";
    r.Call(pdf, "OpenPDF");
    pdf.pdfURL = "file:///etc/passwd";
    r.Call(pdf, "OpenPDF");
    // Requests are traced whether or not they are opened: three lines here, of which the https
    // address alone is opened and the other two leave an error each.
    EXPECT_EQ(r.Lines("url"), (std::vector<std::string>{"", "https://example.org/terms.pdf",
                                                        "file:///etc/passwd"}));
    EXPECT_EQ(r.opened, std::vector<std::string>{"https://example.org/terms.pdf"});
    EXPECT_EQ(r.Lines("error").size(), 2u);
}

}  // namespace
