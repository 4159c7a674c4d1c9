/*
 * Runs the banner as a single routine that opens it, waits and closes it. A new request stores its
 * text, duration and click event before restarting the routine, while ShowLastNotification
 * restarts it with what is already stored. CloseNotification cuts the wait short.
 */
#include "phone/NotificationController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace VEL::Phone {

void NotificationController::Awake() {
    Initialize();
}

void NotificationController::Initialize() {
    animController = GetComponent<Platform::Animator>();
    notificationButton = GetComponent<Platform::Button>();
    isInitialized = true;
}

void NotificationController::EnsureInitialized() {
    if (!isInitialized) Initialize();
}

void NotificationController::SetNotificationData(const std::string& notificationString,
                                                 float displayDuration,
                                                 const Platform::Event<>& buttonEvent) {
    EnsureInitialized();
    notificationText->text = notificationString;
    displayTime = displayDuration;
    // A tap on the banner does what the event says.
    notificationButton->onClick = buttonEvent;
}

void NotificationController::ShowNotification(const std::string& notificationString,
                                              float displayDuration,
                                              const Platform::Event<>& buttonEvent) {
    SetNotificationData(notificationString, displayDuration, buttonEvent);
    Restart();
}

void NotificationController::ShowLastNotification() {
    Restart();
}

void NotificationController::Restart() {
    EnsureInitialized();
    // Without this stop, an earlier routine would close the new banner too soon: with 5-second
    // banners requested at 0 and 3 seconds, the second would close at 5 instead of 8.
    StopRoutine("AnimateNotification");
    StartRoutine("AnimateNotification", AnimateNotification());
}

void NotificationController::CloseNotification() {
    EnsureInitialized();
    // Stops the waiting routine so that it does not send a second close when its time runs out.
    StopRoutine("AnimateNotification");
    ResetTriggers();
    animController->SetTrigger(closeTrigger);
}

void NotificationController::ResetTriggers() {
    EnsureInitialized();
    animController->ResetTrigger(openTrigger);
    animController->ResetTrigger(closeTrigger);
}

void NotificationController::SetTrigger(std::string trigger) {
    EnsureInitialized();
    animController->SetTrigger(trigger);
}

Platform::Routine NotificationController::AnimateNotification() {
    // Raises the banner's parent among its own siblings, not the banner itself; without a parent
    // nothing moves.
    if (Platform::GameObject* parent = gameObject().Parent()) parent->SetAsLastSibling();
    Platform::Debug::Log("Animating Notification - " + Platform::FormatNumber(displayTime));
    ResetTriggers();
    animController->SetTrigger(openTrigger);
    // The duration is read on reaching this wait, so SetNotificationData alone does not change a
    // wait already begun.
    co_await Platform::Seconds(displayTime);
    ResetTriggers();
    animController->SetTrigger(closeTrigger);
}

}  // namespace VEL::Phone
