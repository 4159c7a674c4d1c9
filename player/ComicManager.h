#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class CheckContext;
struct ArgRange;
}  // namespace Platform

namespace VEL::Managers {

// The chapter catalogue: the ordered chapter scene names, the chapter last opened, and
// opening a chapter (by number, next, previous), the title or the menu through the scene
// changer. Lives across scene loads; copies in later scenes remove themselves.
class ComicManager : public Platform::Component {
  public:
    static inline Platform::Ref<ComicManager> reference;

    std::vector<std::string> chapterNames;
    bool autoConfigNames = false;
    std::string baseChapterName = "Chapter";
    std::string menuSceneName = "Menu";
    std::string titleSceneName = "Title";

    void Awake() override;
    // Editor-time rule: rebuilds the chapter names from the stem when asked to.
    void OnValidate();

    // chapterNum counts from 1.
    void OpenChapter(int chapterNum, bool loadDiscrete);
    // The form buttons in scene data call: with the loading screen.
    void OpenChapter(int chapterNum) { OpenChapter(chapterNum, false); }
    void OpenNextChapter(bool loadDiscrete);
    void OpenPrevChapter(bool loadDiscrete);
    void OpenTitleScreen(bool loadDiscrete);
    void OpenMenuScreen(bool loadDiscrete);
    void GetChapterControlInfo(bool& isPrevChapterAvailable, bool& isNextChapterAvailable) const;

    int CurrentChapterIndex() const { return currentChapterIndex; }
    int MaxBookChapters() const { return maxBookChapters; }

    void CheckScene(Platform::CheckContext& context) const;
    // Load-time checks of calls: the chapters OpenChapter takes, and the scenes that opening
    // the menu or the title loads (needed only where something opens them).
    Platform::ArgRange ChapterRange(const Platform::CheckContext& context) const;
    void CheckMenuScene(Platform::CheckContext& context) const;
    void CheckTitleScene(Platform::CheckContext& context) const;

  private:
    void OpenChapterAt(int index, bool loadDiscrete);

    int currentChapterIndex = -1;
    int maxBookChapters = 0;
};

}  // namespace VEL::Managers
