#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"
#include "platform/services/Analytics.h"

namespace Platform {
class CanvasGroup;
class CheckContext;
struct ArgRange;
class Text;
}  // namespace Platform

namespace VEL::Utility {

// The end of a chapter: stops the timeline, takes the controls away and asks the chapter's
// questions one after another, each answer a button. After the last answer it gives the
// controls back, moves on (next chapter, menu, title or end scene) and sends the answers as
// one analytics event named after the chapter. Runs once per chapter scene.
class ChapterFader : public Platform::Component {
  public:
    struct Question {
        std::string question;              // the text shown; also the analytics key
        std::vector<std::string> answers;  // in button order; "<br>" shows as a line break
    };

    enum class TransitionType { Next_Chapter = 0, Menu = 1, Title = 2, End = 3 };

    std::string currentChapterNumber;
    std::vector<Question> questions;
    std::string questionString;              // editor field only
    std::vector<std::string> answerStrings;  // editor field only
    Platform::Ref<Platform::CanvasGroup> questionFader;
    Platform::Ref<Platform::Text> questionText;
    Platform::Ref<Platform::GameObject> answersHolder;
    Platform::TemplatePtr answerPrefab;
    bool openChapterDiscrete = true;

    void Awake() override;

    void OpenNextChapter();
    void GoToMenu();
    void GoToTitle();
    void GoToEnd();
    void AnswerSelected(int ansIndex);

    TransitionType Transition() const { return tranType; }
    int CurrentQuestionIndex() const { return currentQuestionIndex; }
    const Platform::AnalyticsData& ChapterData() const { return chapterData; }

    void CheckScene(Platform::CheckContext& context) const;
    // Load-time checks of calls: the answers AnswerSelected takes (those of the question with
    // the most), and the fixed scenes the menu and end transitions load (needed only where
    // something picks them).
    Platform::ArgRange AnswerRange(const Platform::CheckContext& context) const;
    void CheckMenuScene(Platform::CheckContext& context) const;
    void CheckEndScene(Platform::CheckContext& context) const;

  private:
    void ShowQuestions();
    Platform::Routine QuestionDisplay();
    void Finish();
    void ChangeScene();
    void SetFader(bool shown);

    TransitionType tranType = TransitionType::Next_Chapter;
    int currentQuestionIndex = 0;
    Platform::AnalyticsData chapterData;
};

}  // namespace VEL::Utility
