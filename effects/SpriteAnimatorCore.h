#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace Platform {
class AudioSource;
class Image;
}  // namespace Platform

namespace Effects {

// A flip-book animation on the UI image of its object: swaps the sprite through `frames`
// every `timeBetweenFrames` seconds, holds the last frame so that one pass lasts `duration`
// (or a random length up to `maxDuration`), can click at every change, and loops or stops
// after one pass. Shared by the chapter player's SpriteAnimator and the page player's
// SpriteSwapAnimator.
class SpriteAnimatorCore : public Platform::Component {
  public:
    std::vector<Platform::SpritePtr> frames;
    float timeBetweenFrames = 0.05f;
    float duration = 1;
    float maxDuration = 2;
    bool useRandomDuration = false;
    Platform::AudioClipPtr frameChangeClip;
    float audioVolume = 0.3f;
    bool useAudio = false;
    bool autoStart = true;
    bool loop = true;
    int startFrame = 0;

    void Awake() override { InitialSetup(); }
    void OnEnable() override;

    void InitialSetup();
    // Restarts the routine "Animate" from the frame shown now.
    void Play();
    // The frame shown now stays.
    void Pause();
    // Back to startFrame.
    void Stop();
    // The frame after the current one, wrapping to 0; becomes the current frame.
    Platform::SpritePtr GetNextFrame();
    Platform::Routine Animate();

    // Editor-time rule: a pass lasts at least all its frames; startFrame within the frames.
    void OnValidate();

    int CurrentIndex() const { return currIndex; }
    const Platform::SpritePtr& SelectedSprite() const { return selectedSprite; }
    Platform::AudioSource* AudioPlayer() const { return audioPlayer.Get(); }

  private:
    void Show(const Platform::SpritePtr& sprite);

    Platform::Ref<Platform::Image> renderer;
    int currIndex = 0;
    Platform::SpritePtr selectedSprite;
    Platform::Ref<Platform::AudioSource> audioPlayer;
};

}  // namespace Effects
