#include "page_player/ComicPageManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "page_player/IComicPanel.h"
#include "platform/core/CheckContext.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/OutOfRange.h"
#include "platform/core/Singleton.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/AppServices.h"

namespace Veltrane {

void ComicPageManager::Awake() {
    // Not kept across scene loads: the sequencer of the previous page went with its scene.
    Platform::ClaimSingleton(reference, *this, Platform::SingletonLife::Scene,
                             [this] { InitialSetup(); });
}

void ComicPageManager::InitialSetup() {
    currentPanelIndex = comicPanels.empty() ? -1 : 0;
    if (!comicPanels.empty()) Invoke("AutoStart", timeToWaitToAutostart);
}

IComicPanel* ComicPageManager::Controller(int i) const {
    if (i < 0 || i >= PanelCount()) return nullptr;
    return comicPanels[static_cast<size_t>(i)].controller.Get();
}

void ComicPageManager::AutoStart() {
    if (comicPanels.empty()) return;  // a page without panels never starts
    for (size_t i = 0; i < comicPanels.size(); ++i) {
        ComicPanel& panel = comicPanels[i];
        Platform::GameObject* object = panel.panelGO.Get();
        if (!object) {
            panel.controller = nullptr;
            continue;
        }
        object->SetActive(true);
        panel.controller = object->GetComponent<IComicPanel>();
        if (IComicPanel* c = panel.controller.Get()) {
            c->SetPanelIndex(static_cast<int>(i));
            c->GoToWait();
        }
    }
    if (IComicPanel* c = Controller(currentPanelIndex)) c->GoToStart();
    OnComicPageNew.Raise();
}

bool ComicPageManager::SetNextPanelIndex() {
    ++currentPanelIndex;
    if (currentPanelIndex < PanelCount()) return true;
    currentPanelIndex = PanelCount() - 1;
    return false;
}

bool ComicPageManager::SetPrevPanelIndex() {
    const int index = currentPanelIndex - 1;
    // Never below 0, and -1 on a page without panels.
    currentPanelIndex = std::min(std::max(index, 0), PanelCount() - 1);
    return index >= 0;
}

void ComicPageManager::HandlePrevFrameEnd() {
    if (currentPanelIndex < 1) return;
    if (IComicPanel* c = Controller(currentPanelIndex - 1)) c->GoToEnd();
}

void ComicPageManager::HandleNextFrameStart() {
    if (comicPanels.empty()) return;
    const bool hasNext = SetNextPanelIndex();
    IComicPanel* c = Controller(currentPanelIndex);
    if (hasNext) {
        if (c) c->GoToStart();
        return;
    }
    if (c) c->GoToEnd();
    engine().app().progress().MarkFinished(gameObject().Name() + " page");
    OnComicPageEnd.Raise();
}

void ComicPageManager::GetPageControlInfo(bool& canRewind, bool& canForward) const {
    canRewind = currentPanelIndex > 0;
    canForward = currentPanelIndex < PanelCount() - 1;
}

void ComicPageManager::PauseComicPanel() {
    OnComicPause.Raise();
    for (int i = 0; i < PanelCount(); ++i)
        if (IComicPanel* c = Controller(i)) c->PausePanel();
}

void ComicPageManager::ResumeComicPanel() {
    OnComicResume.Raise();
    for (int i = 0; i < PanelCount(); ++i)
        if (IComicPanel* c = Controller(i)) c->ResumePanel();
}

void ComicPageManager::SendToWaitFrom(int first) {
    for (int i = std::max(first, 0); i < PanelCount(); ++i)
        if (IComicPanel* c = Controller(i)) c->GoToWait();
}

void ComicPageManager::RewindComicPanel() {
    PauseComicPanel();
    const int index = currentPanelIndex - 1;
    currentPanelIndex = std::min(std::max(index, 0), PanelCount() - 1);
    if (index < 0) return;  // at the first panel a rewind only pauses
    SendToWaitFrom(index);
    if (IComicPanel* c = Controller(index)) c->GoToStart();
}

void ComicPageManager::ForwardComicPanel() {
    PauseComicPanel();
    if (!SetNextPanelIndex()) return;  // at the last panel a forward only pauses
    if (IComicPanel* c = Controller(currentPanelIndex - 1)) c->GoToEnd();
    SendToWaitFrom(currentPanelIndex);
    if (IComicPanel* c = Controller(currentPanelIndex)) c->GoToStart();
}

void ComicPageManager::JumpToPanel(int panelIndex, FrameCallTime panelCall) {
    if (panelIndex < 0 || panelIndex >= PanelCount()) return;
    currentPanelIndex = panelIndex;
    SendToWaitFrom(panelIndex);
    IComicPanel* c = Controller(panelIndex);
    if (!c) return;
    switch (panelCall) {
        case FrameCallTime::WAIT:
            c->GoToWait();
            break;
        case FrameCallTime::START:
            c->GoToStart();
            break;
        case FrameCallTime::END:
            c->GoToEnd();
            break;
        default:
            break;  // PRE_END, NONE and other values: the target stays waiting
    }
}

void ComicPageManager::HandleReport(int index, FrameCallTime point, const char* operation) {
    if (index < 0 || index >= PanelCount()) {
        Platform::LogOutOfRange(*this, operation, index, "the panels", 0, PanelCount() - 1,
                                "the report is ignored");
        return;
    }
    // Only the current panel's reports count. Ending the previous panel leaves the index
    // where it is, so both settings are read from the same panel.
    if (index != currentPanelIndex) return;
    const ComicPanel& current = comicPanels[static_cast<size_t>(index)];
    const bool endsPrevious = current.prevFramEndAt == point;
    const bool startsNext = current.nextFrameStartAt == point;
    if (endsPrevious) HandlePrevFrameEnd();
    if (startsNext) HandleNextFrameStart();
}

void ComicPageManager::NotifyPanelWait(int index) {
    HandleReport(index, FrameCallTime::WAIT, "NotifyPanelWait");
}
void ComicPageManager::NotifyPanelStart(int index) {
    HandleReport(index, FrameCallTime::START, "NotifyPanelStart");
}
void ComicPageManager::NotifyPanelPreEnd(int index) {
    HandleReport(index, FrameCallTime::PRE_END, "NotifyPanelPreEnd");
}
void ComicPageManager::NotifyPanelEnd(int index) {
    HandleReport(index, FrameCallTime::END, "NotifyPanelEnd");
}

Platform::ArgRange ComicPageManager::PanelRange(const Platform::CheckContext&) const {
    return {0, PanelCount() - 1, "the panels"};
}

void ComicPageManager::CheckScene(Platform::CheckContext& context) const {
    std::vector<IComicPanel*> found;
    for (size_t i = 0; i < comicPanels.size(); ++i) {
        const std::string field = "comicPanels/" + std::to_string(i) + "/panelGO";
        const Platform::GameObject* object = comicPanels[i].panelGO.Get();
        if (!object) {
            context.Error(field, "is empty; every panel needs an object with a panel component");
            continue;
        }
        found.clear();
        object->GetComponents<IComicPanel>(found);
        if (found.size() != 1)
            context.Error(field, "\"" + object->Name() + "\" carries " +
                                     std::to_string(found.size()) +
                                     " panel components; a panel object needs exactly one");
    }
}

}  // namespace Veltrane
