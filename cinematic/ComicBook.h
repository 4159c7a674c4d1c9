#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class CheckContext;
}

namespace VeltraneCinematic {

// The cinematic player's book: the page scenes in reading order and the reader's place in
// them. Opens a page by number, the next or the previous page, and the menu scene after the
// last page, handing each scene name to the page player's loader. Lives across scene loads;
// copies in later scenes remove themselves.
class ComicBook : public Platform::Component {
  public:
    static inline Platform::Ref<ComicBook> reference;

    // Page number n (from 1) is pageNames[n - 1].
    std::vector<std::string> pageNames;
    bool autoConfigNames = false;
    std::string basePageName = "Chapter";
    std::string menuPageName = "MainMenu";

    void Awake() override;

    void InitialSetup();
    void OpenPage(int pageNum, bool loadDiscrete);
    // Past the last page: the menu scene, always behind the loading screen.
    void OpenNextPage(bool loadDiscrete);
    void OpenPrevPage(bool loadDiscrete);
    void GetPageControlInfo(bool& isPrevPageAvailable, bool& isNextPageAvailable) const;

    // Editor-time rule: with autoConfigNames, entry i becomes basePageName + "-" + (i + 1).
    void OnValidate();
    void CheckScene(Platform::CheckContext& context) const;
    // The menu scene that OpenNextPage loads after the last page: needed only where something
    // calls it.
    void CheckMenuPage(Platform::CheckContext& context) const;

    int CurrentPageIndex() const { return currentPageIndex; }
    int MaxBookPages() const { return maxBookPages; }

  private:
    void LoadScene(const std::string& sceneName, bool loadDiscrete);

    int currentPageIndex = -1;
    int maxBookPages = 0;
};

}  // namespace VeltraneCinematic
