/*
 * Keeps the reader's place as a zero-based index into pageNames and passes the scene name found
 * there to the preload manager. Each page-opening method checks its target against maxBookPages,
 * stores the new index and then loads. The index starts at -1, so the first OpenNextPage opens
 * entry 0.
 */
#include "cinematic/ComicBook.h"

#include "cinematic/CinematicChecks.h"
#include "page_player/PreloadManager.h"
#include "platform/core/Engine.h"
#include "platform/core/OutOfRange.h"
#include "platform/core/Singleton.h"

namespace VeltraneCinematic {

void ComicBook::Awake() {
    Platform::ClaimSingleton(reference, *this, Platform::SingletonLife::KeptAlive,
                             [this] { InitialSetup(); });
}

void ComicBook::InitialSetup() {
    // The count is a snapshot that the bounds checks rely on, so run this again after pageNames
    // changes size.
    maxBookPages = static_cast<int>(pageNames.size());
}

void ComicBook::LoadScene(const std::string& sceneName, bool loadDiscrete) {
    if (loadDiscrete)
        Veltrane::PreloadManager::reference->ChangeSceneDiscrete(sceneName);
    else
        Veltrane::PreloadManager::reference->ChangeScene(sceneName);
}

void ComicBook::OpenPage(int pageNum, bool loadDiscrete) {
    // With three pages, numbers 1 to 3 give indexes 0 to 2, while 0 and 4 are logged and leave the
    // current place alone.
    const int index = pageNum - 1;
    if (index < 0 || index >= maxBookPages) {
        Platform::LogOutOfRange(*this, "OpenPage", pageNum, "the pages", 1, maxBookPages,
                                "nothing opens");
        return;
    }
    currentPageIndex = index;
    LoadScene(pageNames[static_cast<size_t>(index)], loadDiscrete);
}

void ComicBook::OpenNextPage(bool loadDiscrete) {
    const int index = currentPageIndex + 1;
    if (index >= maxBookPages) {
        // The index stays on the last page. With three pages it remains 2, so OpenPrevPage called
        // from the menu opens entry 1.
        LoadScene(menuPageName, false);
        return;
    }
    currentPageIndex = index;
    LoadScene(pageNames[static_cast<size_t>(index)], loadDiscrete);
}

void ComicBook::OpenPrevPage(bool loadDiscrete) {
    const int index = currentPageIndex - 1;
    if (index < 0) return;
    currentPageIndex = index;
    LoadScene(pageNames[static_cast<size_t>(index)], loadDiscrete);
}

void ComicBook::GetPageControlInfo(bool& isPrevPageAvailable, bool& isNextPageAvailable) const {
    isPrevPageAvailable = false;
    isNextPageAvailable = false;
    isPrevPageAvailable = currentPageIndex > 0;
    // Before a page is opened the index is -1, so a book with pages offers next but not previous.
    isNextPageAvailable = currentPageIndex < maxBookPages - 1;
}

void ComicBook::OnValidate() {
    if (!autoConfigNames || pageNames.empty()) return;
    for (size_t i = 0; i < pageNames.size(); ++i)
        pageNames[i] = basePageName + "-" + std::to_string(i + 1);
}

void ComicBook::CheckScene(Platform::CheckContext& context) const {
    for (size_t i = 0; i < pageNames.size(); ++i)
        Checks::SceneName(context, "pageNames/" + std::to_string(i), pageNames[i],
                          "page " + std::to_string(i + 1), false);
}

void ComicBook::CheckMenuPage(Platform::CheckContext& context) const {
    Checks::SceneName(context, "menuPageName", menuPageName, "OpenNextPage after the last page",
                      true);
}

}  // namespace VeltraneCinematic
