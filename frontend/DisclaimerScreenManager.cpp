/*
 * Runs a questionnaire as a small state machine over currQuesIndex, displayingQuestion and
 * completed. Start arms a timer, and either that timer or a press in Update calls LoadQuestions,
 * which shows the panel at the current index. AnswerSelected stores the answer, advances the index
 * and calls LoadQuestions again, until the index passes the last panel and Finish sends the data
 * and changes scene. questionPanels and questionStrings are parallel lists: the same index picks a
 * panel and its key.
 */
#include "frontend/DisclaimerScreenManager.h"

#include <unordered_set>

#include "frontend/PointerHeld.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Engine.h"
#include "platform/core/OutOfRange.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "player/SceneChanger.h"
#include "player/SceneChecks.h"

namespace VEL::UI {

void DisclaimerScreenManager::Start() {
    HidePanels();
    displayingQuestion = false;
    currQuesIndex = 0;
    completed = false;
    disclaimerData.Clear();
    // From here on a single touch is tracked.
    engine().input().multiTouchEnabled = false;
    Invoke("LoadQuestions", waitTime);
}

// Polls only during the opening wait: once a question is up or the questionnaire has ended, a
// press no longer reaches LoadQuestions from here.
void DisclaimerScreenManager::Update() {
    if (displayingQuestion || completed) return;
    if (!PointerHeld(engine().input())) return;
    // Drops the pending timer first, so that it cannot call LoadQuestions a second time later on.
    CancelInvoke();
    LoadQuestions();
}

void DisclaimerScreenManager::LoadQuestions() {
    if (completed) return;
    // With no panels at all, index 0 already fails this test and the wait leads straight to Finish
    // with no answers.
    if (static_cast<size_t>(currQuesIndex) < questionPanels.size()) {
        displayingQuestion = true;
        HidePanels();
        questionPanels[static_cast<size_t>(currQuesIndex)]->SetActive(true);
        return;
    }
    Finish();
}

void DisclaimerScreenManager::HidePanels() {
    // An empty slot is reported when its question comes up, not on every pass.
    for (auto& panel : questionPanels)
        if (panel) panel->SetActive(false);
}

void DisclaimerScreenManager::Finish() {
    displayingQuestion = false;
    completed = true;
    const Platform::AnalyticsResult result =
        Platform::AnalyticsService::CustomEvent("Disclaimer Data", disclaimerData);
    Platform::Debug::Log(std::string("Disclaimer analytics result -> ") +
                         Platform::AnalyticsResultName(result));
    Utility::SceneChanger::reference->ChangeScene(sceneToLoad, false);
}

void DisclaimerScreenManager::AnswerSelected(const std::string& answer) {
    // Answers after the questionnaire ended have no question to belong to.
    if (completed) return;
    // The index moves only after a successful Add, so a rejected answer leaves the same question
    // on screen. With 3 panels and 2 keys, the third answer finds index 2 >= 2, is logged as
    // question 3 and goes no further.
    const size_t index = static_cast<size_t>(currQuesIndex);
    if (index >= questionStrings.size()) {
        Platform::LogErrorOf(*this, "AnswerSelected: question " + std::to_string(index + 1) +
                                        " has no key in questionStrings; the answer is not "
                                        "recorded");
        return;
    }
    const std::string& key = questionStrings[index];
    if (disclaimerData.Find(key)) {
        Platform::LogErrorOf(*this, "AnswerSelected: an answer under the key \"" + key +
                                        "\" (questionStrings) is already recorded");
        return;
    }
    disclaimerData.Add(key, answer);
    ++currQuesIndex;
    LoadQuestions();
}

void DisclaimerScreenManager::AnswerSelected(Platform::Ref<Platform::InputField> answerInput) {
    AnswerSelected(answerInput->text);
}

void DisclaimerScreenManager::AnswerSelected(Platform::Ref<Platform::Dropdown> answerDropdown) {
    AnswerSelected(answerDropdown->CaptionText());
}

void DisclaimerScreenManager::CheckScene(Platform::CheckContext& context) const {
    Checks::SceneName(context, "sceneToLoad", sceneToLoad, "the disclaimer", false);
    for (size_t i = 0; i < questionPanels.size(); ++i)
        Checks::Required(context, "questionPanels/" + std::to_string(i), questionPanels[i]);
    if (questionStrings.size() < questionPanels.size())
        context.Error("questionStrings", "has " + std::to_string(questionStrings.size()) +
                                             " keys for " + std::to_string(questionPanels.size()) +
                                             " question panels; each panel needs its key");
    // Only keys that have a panel are compared, since surplus keys are never reached. For the keys
    // "a", "b", "a" with three panels, the error names questionStrings/2.
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < questionStrings.size() && i < questionPanels.size(); ++i)
        if (!seen.insert(questionStrings[i]).second)
            context.Error("questionStrings/" + std::to_string(i),
                          "repeats the key \"" + questionStrings[i] +
                              "\"; the questionnaire would stop at this question");
}

}  // namespace VEL::UI
