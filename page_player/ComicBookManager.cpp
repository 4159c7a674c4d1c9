#include "page_player/ComicBookManager.h"

#include "page_player/PageChecks.h"
#include "page_player/PreloadManager.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Engine.h"
#include "platform/core/OutOfRange.h"
#include "platform/core/Singleton.h"
#include "platform/core/TypeRegistry.h"

namespace Veltrane {

void ComicBookManager::Awake() {
    Platform::ClaimSingleton(reference, *this, Platform::SingletonLife::KeptAlive,
                             [this] { InitialSetup(); });
}

void ComicBookManager::InitialSetup() {
    maxBookPages = static_cast<int>(pageNames.size());
}

void ComicBookManager::LoadPage(int index) {
    // Pages counted at set-up that the list no longer holds are skipped.
    if (static_cast<size_t>(index) >= pageNames.size()) return;
    // The index is recorded before the loader is asked and stays when the loader drops the
    // request.
    currentPageIndex = index;
    PreloadManager::reference->ChangeScene(pageNames[static_cast<size_t>(index)]);
}

void ComicBookManager::OpenPage(int pageNum) {
    const int index = pageNum - 1;
    if (index < 0 || index >= maxBookPages) {
        Platform::LogOutOfRange(*this, "OpenPage", pageNum, "the pages", 1, maxBookPages,
                                "nothing opens");
        return;
    }
    LoadPage(index);
}

void ComicBookManager::OpenNextPage() {
    const int index = currentPageIndex + 1;
    if (index < maxBookPages) LoadPage(index);
}

void ComicBookManager::OpenPrevPage() {
    const int index = currentPageIndex - 1;
    if (index >= 0) LoadPage(index);
}

void ComicBookManager::GetPageControlInfo(bool& isPrevPageAvailable,
                                          bool& isNextPageAvailable) const {
    isPrevPageAvailable = currentPageIndex > 0;
    isNextPageAvailable = currentPageIndex < maxBookPages - 1;
}

void ComicBookManager::OnValidate() {
    if (!autoConfigNames) return;
    for (size_t i = 0; i < pageNames.size(); ++i)
        pageNames[i] = "ComicsPage-" + std::to_string(i + 1);
}

Platform::ArgRange ComicBookManager::PageRange(const Platform::CheckContext&) const {
    return {1, static_cast<int>(pageNames.size()), "the pages"};
}

void ComicBookManager::CheckScene(Platform::CheckContext& context) const {
    for (size_t i = 0; i < pageNames.size(); ++i)
        Checks::SceneName(context, "pageNames/" + std::to_string(i), pageNames[i], "the book");
}

}  // namespace Veltrane
