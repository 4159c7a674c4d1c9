#include "page_player/ComicPanelBase.h"

#include <string>

#include "page_player/ComicPageManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"

namespace Veltrane {

void ComicPanelBase::Awake() {
    InitialSetup();
}

void ComicPanelBase::InitialSetup() {
    animController = GetComponent<Platform::Animator>();
}

Platform::Animator& ComicPanelBase::Anim() {
    // The sequencer may reach a panel whose object never became active (an inactive parent),
    // so its set-up has not run: take the animator now. Still none: the missing reference is
    // reported as such.
    if (!animController) animController = GetComponent<Platform::Animator>();
    return *animController;
}

void ComicPanelBase::ResetTriggers() {
    Platform::Animator& anim = Anim();
    anim.ResetTrigger(waitTrigger);
    anim.ResetTrigger(startTrigger);
    anim.ResetTrigger(endTrigger);
}

void ComicPanelBase::SetPanelTrigger(const std::string& trigger) {
    ResetTriggers();
    Anim().SetTrigger(trigger);
}

void ComicPanelBase::SetSpeed(float speed) {
    Anim().speed = speed;
}

void ComicPanelBase::SetPanelIndex(int index) {
    panelIndex = index;
}

void ComicPanelBase::GoToWait() {
    SetPanelTrigger(waitTrigger);
}
void ComicPanelBase::GoToStart() {
    SetPanelTrigger(startTrigger);
}
void ComicPanelBase::GoToEnd() {
    SetPanelTrigger(endTrigger);
}
void ComicPanelBase::PausePanel() {
    SetSpeed(0);
}
void ComicPanelBase::ResumePanel() {
    SetSpeed(1);
}

void ComicPanelBase::Report(std::string_view what, void (ComicPageManager::*notify)(int)) {
    std::string line = gameObject().Name();
    line += what;
    Platform::Debug::Log(line);
    // Every page scene holds a sequencer; a panel outside one, or one its page does not list
    // (no index given), only logs.
    if (panelIndex < 0) return;
    if (ComicPageManager* page = ComicPageManager::reference.Get()) (page->*notify)(panelIndex);
}

void ComicPanelBase::OnWait() {
    Report(" Notifying OnWait", &ComicPageManager::NotifyPanelWait);
}
void ComicPanelBase::OnStart() {
    Report(" Notifying OnStart", &ComicPageManager::NotifyPanelStart);
}
void ComicPanelBase::OnPreEnd() {
    Report(" Notifying OnPreEnd", &ComicPageManager::NotifyPanelPreEnd);
}
void ComicPanelBase::OnEnd() {
    Report(" Notifying OnEnd", &ComicPageManager::NotifyPanelEnd);
}

}  // namespace Veltrane
