/*
 * Hands the configured page number to the shared ComicBook on a press.
 */
#include "cinematic/MainMenuManager.h"

#include "cinematic/ComicBook.h"

namespace VeltraneCinematic {

void MainMenuManager::PlayButtonPress() {
    ComicBook::reference->OpenPage(pageNumToOpen, false);
}

}  // namespace VeltraneCinematic
