#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/services/Analytics.h"

namespace Platform {
class CheckContext;
class Dropdown;
class InputField;
}  // namespace Platform

namespace VEL::UI {

// The disclaimer scene: shows the disclaimer for a while (or until the screen is pressed),
// then asks its questions one panel at a time. Each answer is recorded under its question's
// key; after the last one the answers go out as one analytics event and the next scene loads.
class DisclaimerScreenManager : public Platform::Component {
  public:
    float waitTime = 10;
    std::string sceneToLoad = "Splash";
    std::vector<Platform::Ref<Platform::GameObject>> questionPanels;
    std::vector<std::string> questionStrings;

    void Start() override;
    void Update() override;

    // Shows the question at the current index, or finishes the questionnaire after the last.
    void LoadQuestions();
    // Records an answer for the current question and moves on: a button's text, a text
    // field's text, or the visible text of a drop-down's selected option.
    void AnswerSelected(const std::string& answer);
    void AnswerSelected(Platform::Ref<Platform::InputField> answerInput);
    void AnswerSelected(Platform::Ref<Platform::Dropdown> answerDropdown);

    int CurrentQuestionIndex() const { return currQuesIndex; }
    bool IsDisplayingQuestion() const { return displayingQuestion; }
    bool IsComplete() const { return completed; }
    const Platform::AnalyticsData& DisclaimerData() const { return disclaimerData; }

    void CheckScene(Platform::CheckContext& context) const;

  private:
    void HidePanels();
    void Finish();

    int currQuesIndex = 0;
    bool displayingQuestion = false;
    // Set once the answers have been sent: completion runs only once, so a press still held
    // while the next scene loads sends nothing more.
    bool completed = false;
    Platform::AnalyticsData disclaimerData;
};

}  // namespace VEL::UI
