#pragma once

#include <functional>
#include <vector>

#include "page_player/ComicPageStateEvent.h"
#include "page_player/ComicPanel.h"
#include "page_player/FrameCallTime.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class CheckContext;
struct ArgRange;
}  // namespace Platform

namespace Veltrane {

class IComicPanel;

// The page sequencer, one per page scene. Starts the page a short time after set-up, keeps
// the current panel, and moves from panel to panel when the current panel reports the
// points configured for it. Pauses, resumes, rewinds, forwards and jumps the page, and
// announces page start, pause, resume and page end through four static events.
class ComicPageManager : public Platform::Component {
  public:
    using FrameCallTime = Veltrane::FrameCallTime;
    // A callback of the four page events.
    using ComicPageState = std::function<void()>;

    static inline Platform::Ref<ComicPageManager> reference;
    // Static: they outlive page scenes; each subscriber unsubscribes itself.
    static inline ComicPageStateEvent OnComicPageNew;
    static inline ComicPageStateEvent OnComicPause;
    static inline ComicPageStateEvent OnComicResume;
    static inline ComicPageStateEvent OnComicPageEnd;

    std::vector<ComicPanel> comicPanels;
    float timeToWaitToAutostart = 0.2f;

    void Awake() override;

    void InitialSetup();
    // Starts the page; runs as the delayed call "AutoStart".
    void AutoStart();
    bool SetNextPanelIndex();
    bool SetPrevPanelIndex();
    void HandlePrevFrameEnd();
    void HandleNextFrameStart();
    void GetPageControlInfo(bool& canRewind, bool& canForward) const;

    void PauseComicPanel();
    void ResumeComicPanel();
    void RewindComicPanel();
    void ForwardComicPanel();
    void JumpToPanel(int panelIndex, FrameCallTime panelCall);

    // A panel's reports; `index` is the reporting panel's own index.
    void NotifyPanelWait(int index);
    void NotifyPanelStart(int index);
    void NotifyPanelPreEnd(int index);
    void NotifyPanelEnd(int index);

    int CurrentPanelIndex() const { return currentPanelIndex; }
    int PanelCount() const { return static_cast<int>(comicPanels.size()); }

    void CheckScene(Platform::CheckContext& context) const;
    // The panels a report names, for the load-time check of its calls.
    Platform::ArgRange PanelRange(const Platform::CheckContext& context) const;

  private:
    // The controller of panel i; nullptr outside the page or when it has none.
    IComicPanel* Controller(int i) const;
    void HandleReport(int index, FrameCallTime point, const char* operation);
    void SendToWaitFrom(int first);

    int currentPanelIndex = -1;
};

}  // namespace Veltrane
