#pragma once

#include "page_player/ComicPanelBase.h"

namespace Veltrane {

// A speech panel: after its pre-end point it stays readable for autoEndTime seconds, then
// ends itself (the delayed call "GoToEnd"). Pauses do not hold the delay back.
class ComicPanelDialog : public ComicPanelBase {
  public:
    bool autoEnd = true;
    float autoEndTime = 2;

    void OnPreEnd() override;
};

}  // namespace Veltrane
