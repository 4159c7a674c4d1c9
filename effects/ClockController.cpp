/*
 * Turns the clock hands from the local time every frame and plays the tick from a separate timer.
 * InitialSetup settles which hands are driven; CalculateClock then reads the time once for all of
 * them, so they show the same moment.
 */
#include "effects/ClockController.h"

#include "platform/core/Engine.h"
#include "platform/media/AudioSource.h"
#include "platform/services/AppServices.h"

namespace Veltrane {

void ClockController::InitialSetup() {
    audioPlayer = GetComponent<Platform::AudioSource>();
    if (audioPlayer) {
        // The tick is the clock's to play: not on awake, and not when playAudio is off.
        audioPlayer->playOnAwake = false;
        // Without a tick clip the player keeps the clip it already has.
        if (clockTickClip) audioPlayer->clip = clockTickClip;
    }
    calcHours = static_cast<bool>(hoursHand);
    calcMinutes = static_cast<bool>(minutesHand);
    calcSeconds = static_cast<bool>(secondsHand);
}

void ClockController::CalculateTime() {
    currTime = Platform::Application::Now();
    currHours = static_cast<float>(currTime.hour);
    currMins = static_cast<float>(currTime.minute);
    currSecs = static_cast<float>(currTime.second);
}

void ClockController::CalculateClock() {
    CalculateTime();
    if (calcHours) Turn(hoursHand, currHours, degreesPerHour);
    if (calcMinutes) Turn(minutesHand, currMins, degreesPerMinute);
    if (calcSeconds) Turn(secondsHand, currSecs, degreesPerSecond);
}

void ClockController::PlaySecsSound() {
    if (!playAudio) return;
    audioTimer += Platform::Time::deltaTime();
    // The timer gathers frame time, not clock seconds, so a tick need not fall on a jump of the
    // second hand.
    if (audioTimer >= 1.0f) {
        if (auto* player = audioPlayer.Get()) player->Play();
        audioTimer = 0;
    }
}

// The angle is negated: with no correction, hour 15 at 30 degrees gives -450, the same position as
// -90 for hour 3.
void ClockController::Turn(const Platform::Ref<Platform::GameObject>& hand, float units,
                           float degrees) {
    // A hand removed since set-up is no longer driven.
    if (Platform::GameObject* h = hand.Get())
        h->SetRotation(-degreesRotationCorrection - units * degrees);
}

}  // namespace Veltrane
