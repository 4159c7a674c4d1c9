#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace Platform {
class AudioSource;
}

namespace VeltraneCinematic {

// Plays one piece of background music on the audio source of its object and fades it in
// and out, one volume step a frame. Each request cancels the fade in progress, so the
// latest one wins.
class MusicManager : public Platform::Component {
  public:
    Platform::AudioClipPtr music;
    bool doLoop = false;

    void Awake() override;
    void Start() override;

    void InitialSetup();
    // Restarts the clip from its beginning and the volume from 0.
    void StartMusic(float fadeInTime);
    // Fades out from the present volume, then stops the clip.
    void StopMusic(float fadeOutTime);

    float CurrentVolume() const { return currVolume; }
    float MaxVolume() const { return maxVolume; }

  private:
    void StopFades();
    Platform::Routine FadeIn();
    Platform::Routine FadeOut();

    Platform::Ref<Platform::AudioSource> player;
    float maxVolume = 0;
    float currVolume = 0;
    float fadeTime = 0;
};

}  // namespace VeltraneCinematic
