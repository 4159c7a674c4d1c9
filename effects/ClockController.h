#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"
#include "platform/services/LocalDateTime.h"

namespace Platform {
class AudioSource;
}

namespace Veltrane {

// An analogue clock of UI elements showing the device's local time; each hand jumps once
// per unit. Can tick about once a second through the audio player on its object.
class ClockController : public Platform::Component {
  public:
    Platform::Ref<Platform::GameObject> hoursHand;
    Platform::Ref<Platform::GameObject> minutesHand;
    Platform::Ref<Platform::GameObject> secondsHand;
    float degreesPerHour = 30;
    float degreesPerMinute = 6;
    float degreesPerSecond = 6;
    float degreesRotationCorrection = 0;
    bool playAudio = false;
    Platform::AudioClipPtr clockTickClip;

    void Awake() override { InitialSetup(); }
    void Update() override {
        CalculateClock();
        PlaySecsSound();
    }

    // Takes the audio player (and gives it the tick clip, when set); which hands are
    // driven is fixed here.
    void InitialSetup();
    // Reads the local time into the hour, minute and second.
    void CalculateTime();
    // Reads the time and turns every driven hand.
    void CalculateClock();
    // Advances the tick timer; ticks once a second of frame time has gathered.
    void PlaySecsSound();

    const Platform::LocalDateTime& CurrentTime() const { return currTime; }
    float AudioTimer() const { return audioTimer; }

  private:
    void Turn(const Platform::Ref<Platform::GameObject>& hand, float units, float degrees);

    Platform::Ref<Platform::AudioSource> audioPlayer;
    bool calcHours = false;
    bool calcMinutes = false;
    bool calcSeconds = false;
    Platform::LocalDateTime currTime;
    float currHours = 0;
    float currMins = 0;
    float currSecs = 0;
    float audioTimer = 0;
};

}  // namespace Veltrane
