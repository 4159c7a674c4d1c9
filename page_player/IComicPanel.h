#pragma once

namespace Veltrane {

// A panel of a comic page as the page sequencer drives it. The sequencer sends the panel to
// waiting, started or ended and freezes or unfreezes it; the panel's own animation calls the
// four entry points (OnWait, OnStart, OnPreEnd, OnEnd) through markers, and the panel reports
// them to the sequencer. None of the sequencer's calls reports back within the same call.
class IComicPanel {
  public:
    virtual ~IComicPanel() = default;

    virtual void SetPanelIndex(int index) = 0;
    virtual void GoToWait() = 0;
    virtual void GoToStart() = 0;
    virtual void GoToEnd() = 0;
    virtual void PausePanel() = 0;
    virtual void ResumePanel() = 0;
    virtual void OnWait() = 0;
    virtual void OnStart() = 0;
    virtual void OnPreEnd() = 0;
    virtual void OnEnd() = 0;
};

}  // namespace Veltrane
