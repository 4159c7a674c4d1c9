/*
 * Passes a page turn to the shared comic book with this component's openPageDiscrete.
 */
#include "cinematic/ChapterFaderController.h"

#include "cinematic/ComicBook.h"

namespace VeltraneCinematic {

void ChapterFaderController::GotoNextPage() {
    ComicBook::reference->OpenNextPage(openPageDiscrete);
}

}  // namespace VeltraneCinematic
