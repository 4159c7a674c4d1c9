#include "page_player/ComicPanelDialog.h"

namespace Veltrane {

void ComicPanelDialog::OnPreEnd() {
    ComicPanelBase::OnPreEnd();
    // Not cancelled by pause, rewind, forward or jumps; a second pre-end point schedules a
    // second end.
    if (autoEnd) Invoke("GoToEnd", autoEndTime);
}

}  // namespace Veltrane
