/*
 * Forwards enable and disable calls to the scene's ComicControlPanel, and does nothing while no
 * panel is referenced.
 */
#include "player/ComicControlToggler.h"

#include "player/ComicControlPanel.h"

namespace VEL::UI {

void ComicControlToggler::EnableComicControl() {
    if (ComicControlPanel::reference) ComicControlPanel::reference->EnableControls();
}

void ComicControlToggler::DisableComicControl() {
    if (ComicControlPanel::reference) ComicControlPanel::reference->DisableControls();
}

}  // namespace VEL::UI
