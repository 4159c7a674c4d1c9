/*
 * Turns showing and hiding into animator triggers; neither changes whether the screen object is
 * active.
 */
#include "phone/PhoneScreen.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"

namespace VEL::Phone {

void PhoneScreen::FetchAnimator() {
    screenAnimator = GetComponent<Platform::Animator>();
}

void PhoneScreen::ResetAnimTriggers() {
    // Another component may show or hide the screen before its own Awake has run, so the animator
    // is fetched on demand here.
    if (!screenAnimator) FetchAnimator();
    screenAnimator->ResetTrigger(showTrigger);
    screenAnimator->ResetTrigger(closeTrigger);
}

void PhoneScreen::ShowScreen() {
    ResetAnimTriggers();
    screenAnimator->SetTrigger(showTrigger);
}

void PhoneScreen::HideScreen() {
    ResetAnimTriggers();
    screenAnimator->SetTrigger(closeTrigger);
}

void PhoneScreen::BringScreenToFront() {
    gameObject().SetAsLastSibling();
}

}  // namespace VEL::Phone
