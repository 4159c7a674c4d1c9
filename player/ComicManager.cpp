/*
 * Keeps the ordered list of chapter scenes and the position in it, and turns requests for a
 * chapter, the title or the menu into calls on SceneChanger. The chapter methods check their own
 * bounds and meet in OpenChapterAt, which records the position. Opening the title or the menu
 * leaves that position alone, so next and previous carry on from the chapter last asked for.
 */
#include "player/ComicManager.h"

#include "platform/core/Engine.h"
#include "platform/core/OutOfRange.h"
#include "platform/core/Singleton.h"
#include "platform/core/TypeRegistry.h"
#include "player/SceneChanger.h"
#include "player/SceneChecks.h"

namespace VEL::Managers {

using Utility::SceneChanger;

void ComicManager::Awake() {
    Platform::ClaimSingleton(reference, *this, Platform::SingletonLife::KeptAlive,
                             [this] { maxBookChapters = static_cast<int>(chapterNames.size()); });
}

// Replaces the listed names with numbered ones, Chapter-1, Chapter-2 and so on for the default
// stem; the length of the list decides how many.
void ComicManager::OnValidate() {
    if (!autoConfigNames || chapterNames.empty()) return;
    for (size_t i = 0; i < chapterNames.size(); ++i)
        chapterNames[i] = baseChapterName + "-" + std::to_string(i + 1);
}

void ComicManager::OpenChapterAt(int index, bool loadDiscrete) {
    // A negative index turns into a huge unsigned value, so this one test covers both ends.
    if (static_cast<size_t>(index) >= chapterNames.size()) return;
    // The index is recorded first: the changer may still drop the request.
    currentChapterIndex = index;
    SceneChanger::reference->ChangeScene(chapterNames[static_cast<size_t>(index)], loadDiscrete);
}

void ComicManager::OpenChapter(int chapterNum, bool loadDiscrete) {
    const int index = chapterNum - 1;
    if (index < 0 || index >= maxBookChapters) {
        Platform::LogOutOfRange(*this, "OpenChapter", chapterNum, "the chapters", 1,
                                maxBookChapters, "nothing opens");
        return;
    }
    OpenChapterAt(index, loadDiscrete);
}

void ComicManager::OpenNextChapter(bool loadDiscrete) {
    // Until a chapter has been opened the index is -1, so next opens the first one.
    const int index = currentChapterIndex + 1;
    if (index >= maxBookChapters) return;
    OpenChapterAt(index, loadDiscrete);
}

void ComicManager::OpenPrevChapter(bool loadDiscrete) {
    const int index = currentChapterIndex - 1;
    if (index < 0) return;
    OpenChapterAt(index, loadDiscrete);
}

void ComicManager::OpenTitleScreen(bool loadDiscrete) {
    SceneChanger::reference->ChangeScene(titleSceneName, loadDiscrete);
}

void ComicManager::OpenMenuScreen(bool loadDiscrete) {
    SceneChanger::reference->ChangeScene(menuSceneName, loadDiscrete);
}

void ComicManager::GetChapterControlInfo(bool& isPrevChapterAvailable,
                                         bool& isNextChapterAvailable) const {
    isPrevChapterAvailable = currentChapterIndex > 0;
    isNextChapterAvailable = currentChapterIndex < maxBookChapters - 1;
}

}  // namespace VEL::Managers

namespace VEL::Managers {

void ComicManager::CheckScene(Platform::CheckContext& context) const {
    for (size_t i = 0; i < chapterNames.size(); ++i)
        Checks::SceneName(context, "chapterNames/" + std::to_string(i), chapterNames[i],
                          "chapter " + std::to_string(i + 1), false);
}

// Counts chapterNames itself, because maxBookChapters stays 0 until the singleton claim runs its
// callback. An empty list gives the range 1 to 0, which no number fits.
Platform::ArgRange ComicManager::ChapterRange(const Platform::CheckContext&) const {
    return {1, static_cast<int>(chapterNames.size()), "the chapters"};
}

void ComicManager::CheckMenuScene(Platform::CheckContext& context) const {
    Checks::SceneName(context, "menuSceneName", menuSceneName, "OpenMenuScreen", true);
}

void ComicManager::CheckTitleScene(Platform::CheckContext& context) const {
    Checks::SceneName(context, "titleSceneName", titleSceneName, "OpenTitleScreen", true);
}

}  // namespace VEL::Managers
