/*
 * Runs the questions at the end of a chapter and then the transition to another scene. A public
 * entry point stores the transition and calls ShowQuestions, which starts QuestionDisplay; the
 * buttons made there call AnswerSelected, which records the answer and either shows the next
 * question or calls Finish. With no questions, Finish runs at once. currentQuestionIndex and
 * chapterData carry the progress between these calls, and Awake resets both.
 */
#include "player/ChapterFader.h"

#include "platform/core/Engine.h"
#include "platform/core/OutOfRange.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "player/ChapterDirector.h"
#include "player/ComicControlPanel.h"
#include "player/ComicManager.h"
#include "player/SceneChanger.h"
#include "player/SceneChecks.h"

namespace VEL::Utility {

using Managers::ChapterDirector;
using Managers::ComicManager;
using UI::ComicControlPanel;

namespace {
// Copies the stretches between the marks and puts one '\n' for each "<br>". For "Yes<br>No" the
// mark is found at 3, "Yes" and a break are written, from becomes 7, and the last append adds
// "No". The result is never longer than the input, so the reserve is enough.
std::string WithLineBreaks(const std::string& text) {
    static constexpr std::string_view kBreak = "<br>";
    std::string shown;
    shown.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(kBreak); at != std::string::npos; at = text.find(kBreak, from)) {
        shown.append(text, from, at - from);
        shown.push_back('\n');
        from = at + kBreak.size();
    }
    shown.append(text, from, std::string::npos);
    return shown;
}
}  // namespace

void ChapterFader::Awake() {
    SetFader(false);
    currentQuestionIndex = 0;
    chapterData.Clear();
}

// The three values change together: alpha alone would leave an invisible panel that still takes
// presses or blocks those meant for what lies behind it.
void ChapterFader::SetFader(bool shown) {
    questionFader->alpha = shown ? 1.0f : 0.0f;
    questionFader->interactable = shown;
    questionFader->blocksRaycasts = shown;
}

void ChapterFader::OpenNextChapter() {
    // Has to be set before ShowQuestions, as in the three methods below: with no questions, that
    // call goes through Finish to ChangeScene, which reads it.
    tranType = TransitionType::Next_Chapter;
    ShowQuestions();
}

void ChapterFader::GoToMenu() {
    tranType = TransitionType::Menu;
    ShowQuestions();
}

void ChapterFader::GoToTitle() {
    tranType = TransitionType::Title;
    ShowQuestions();
}

void ChapterFader::GoToEnd() {
    tranType = TransitionType::End;
    ShowQuestions();
}

void ChapterFader::ShowQuestions() {
    // Nothing to ask: straight on to the transition.
    if (questions.empty()) {
        Finish();
        return;
    }
    // Stops a display routine still running from an earlier call, so that two never fill the same
    // holder.
    StopRoutine("QuestionDisplay");
    StartRoutine("QuestionDisplay", QuestionDisplay());
    if (ChapterDirector::reference) ChapterDirector::reference->PauseTimeline();
    if (ComicControlPanel::reference) ComicControlPanel::reference->DisableControls();
}

Platform::Routine ChapterFader::QuestionDisplay() {
    // The index is in range here: it starts at 0, ShowQuestions gets this far only with questions
    // present, and AnswerSelected raises it only when another question remains.
    const Question& q = questions[static_cast<size_t>(currentQuestionIndex)];
    questionText->text = q.question;
    Platform::GameObject& holder = *answersHolder;
    // The first child stays; the previous question's buttons go at the end of the frame.
    for (size_t i = 1; i < holder.ChildCount(); ++i) Platform::Destroy(holder.Child(i));
    if (answerPrefab) {
        // The listeners live on the buttons, so they capture a Ref and test it at the press
        // instead of relying on a raw this.
        const Platform::Ref<ChapterFader> self(this);
        for (size_t i = 0; i < q.answers.size(); ++i) {
            Platform::GameObject* answer = engine().Instantiate(*answerPrefab, &holder);
            if (!answer) continue;
            if (auto* label = answer->GetComponentInChildren<Platform::Text>())
                label->text = WithLineBreaks(q.answers[i]);
            if (auto* button = answer->GetComponent<Platform::Button>()) {
                // This is the place in q.answers, not among the holder's children, so an answer
                // whose button could not be made does not shift the numbers of the others.
                const int index = static_cast<int>(i);
                button->onClick.AddListener([self, index] {
                    if (self) self->AnswerSelected(index);
                });
            }
        }
    }
    // Shown only now, with the text and the buttons in place.
    SetFader(true);
    // Nothing follows the wait; as the only co_await in the body, it is what makes this function a
    // coroutine.
    co_await Platform::NextFrame();
}

void ChapterFader::AnswerSelected(int ansIndex) {
    // With an empty question list the index 0 already equals the size, so a call then ends here.
    if (currentQuestionIndex >= static_cast<int>(questions.size())) return;
    const Question& q = questions[static_cast<size_t>(currentQuestionIndex)];
    if (ansIndex < 0 || ansIndex >= static_cast<int>(q.answers.size())) {
        Platform::LogOutOfRange(*this, "AnswerSelected", ansIndex, "the answers", 0,
                                static_cast<int>(q.answers.size()) - 1, "nothing is recorded");
        return;
    }
    const std::string& answer = q.answers[static_cast<size_t>(ansIndex)];
    // Answers are keyed by the question's text. A repeated text returns without advancing, so the
    // display stays on that question. The same test stops another press after the last answer,
    // where the index has not moved, from running Finish again.
    if (chapterData.Find(q.question)) {
        Platform::LogErrorOf(*this, "AnswerSelected(" + std::to_string(ansIndex) +
                                        "): the question \"" + q.question +
                                        "\" already has an answer; this one is not recorded "
                                        "(questions with the same text share one answer)");
        return;
    }
    chapterData.Add(q.question, answer);
    Platform::Debug::Log("Question -> " + q.question + " Answer -> " + answer);
    // With three questions, the answers at index 0 and 1 move on to the next question and the
    // answer at index 2 finishes.
    if (currentQuestionIndex + 1 != static_cast<int>(questions.size())) {
        ++currentQuestionIndex;
        ShowQuestions();
        return;
    }
    Finish();
}

// The answers go to the reader's progress before the analytics event, whose result is only logged,
// so a refused event does not undo the record. For chapter number "3" the progress key is "Chapter
// 3" and the event name "Chapter 3 Data".
void ChapterFader::Finish() {
    if (ComicControlPanel::reference) ComicControlPanel::reference->EnableControls();
    // A failed change (say, no scene changer) is reported, and the answers still go out.
    engine().Guard(this, [this] { ChangeScene(); });
    const std::string eventName = "Chapter " + currentChapterNumber + " Data";
    Platform::ReaderProgress& progress = engine().app().progress();
    progress.RecordAnswers("Chapter " + currentChapterNumber, chapterData);
    progress.MarkFinished("Chapter " + currentChapterNumber);
    const Platform::AnalyticsResult result =
        engine().analytics().CustomEvent(eventName, chapterData);
    Platform::Debug::Log(eventName + " result -> " + Platform::AnalyticsResultName(result));
}

void ChapterFader::ChangeScene() {
    // The scene names "Menu" and "End" are repeated in CheckMenuScene and CheckEndScene, and have
    // to be changed there as well.
    switch (tranType) {
        case TransitionType::Next_Chapter:
            ComicManager::reference->OpenNextChapter(openChapterDiscrete);
            break;
        case TransitionType::Menu:
            SceneChanger::reference->ChangeScene("Menu", false);
            break;
        case TransitionType::Title:
            ComicManager::reference->OpenTitleScreen(true);
            break;
        case TransitionType::End:
            SceneChanger::reference->ChangeScene("End", true);
            break;
    }
}

void ChapterFader::CheckScene(Platform::CheckContext& context) const {
    Checks::Required(context, "questionFader", questionFader);
    // These references are used only by QuestionDisplay, which never runs without questions, so a
    // chapter that asks nothing may leave them empty.
    if (!questions.empty()) {
        Checks::Required(context, "questionText", questionText);
        Checks::Required(context, "answersHolder", answersHolder);
        if (!answerPrefab) context.Error("answerPrefab", "is empty; the answers need a template");
    }
    size_t bytes = 0;
    for (size_t j = 0; j < questions.size(); ++j) {
        const std::string field = "questions/" + std::to_string(j);
        const Question& q = questions[j];
        if (q.answers.empty())
            context.Error(field + "/answers", "is empty, so the question can never be answered");
        // Looks only at earlier questions and stops at the first match, so each repeat is reported
        // once. With the same text at 0, 1 and 2, both 1 and 2 point to questions/0.
        for (size_t k = 0; k < j; ++k)
            if (questions[k].question == q.question) {
                context.Error(field + "/question",
                              "repeats the question \"" + q.question + "\" of questions/" +
                                  std::to_string(k) +
                                  ": its answer would be rejected and the questions stop there");
                break;
            }
        // Only one answer per question is recorded, so the largest possible event counts the
        // longest. A question of 20 bytes with answers of 3 and 12 bytes adds 32.
        size_t longest = 0;
        for (const std::string& a : q.answers) longest = std::max(longest, a.size());
        bytes += q.question.size() + longest;
    }
    if (questions.size() > Platform::Analytics::kMaxItems)
        context.Warning("questions", "has " + std::to_string(questions.size()) +
                                         " questions; the analytics event takes at most " +
                                         std::to_string(Platform::Analytics::kMaxItems) +
                                         " values, so the answers would not be sent");
    else if (bytes > Platform::Analytics::kMaxBytes)
        context.Warning("questions", "questions and answers may reach " + std::to_string(bytes) +
                                         " bytes; the analytics event takes at most " +
                                         std::to_string(Platform::Analytics::kMaxBytes) +
                                         ", so the answers might not be sent");
}

Platform::ArgRange ChapterFader::AnswerRange(const Platform::CheckContext&) const {
    // Answers are counted per question; a number past every question's answers fits none.
    size_t most = 0;
    // Answer counts of 2 and 4 give the range 0 to 3. With no answers at all it is 0 to -1, which
    // admits no number. AnswerSelected still tests the number against the question being shown.
    for (const Question& q : questions) most = std::max(most, q.answers.size());
    return {0, static_cast<int>(most) - 1, "the answers"};
}

namespace {
// A missing scene is a warning rather than an error, and the message names the operation that
// would load it.
void FixedScene(Platform::CheckContext& context, const char* operation, const char* scene) {
    if (context.HasScene(scene)) return;
    context.Warning("", std::string(operation) + " loads the scene \"" + scene +
                            "\", which the story does not have (add a scene named \"" + scene +
                            "\", or pick another transition)");
}
}  // namespace

void ChapterFader::CheckMenuScene(Platform::CheckContext& context) const {
    FixedScene(context, "GoToMenu", "Menu");
}

void ChapterFader::CheckEndScene(Platform::CheckContext& context) const {
    FixedScene(context, "GoToEnd", "End");
}

}  // namespace VEL::Utility
