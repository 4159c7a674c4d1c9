/*
 * Turns a list of sprites into a timed flip-book on an Image, with an optional sound at each
 * change. One keyed routine, Animate(), does the playing, and currIndex is the state that Play(),
 * Pause() and Stop() share. Pause() leaves it alone, so Play() goes on with the following frame,
 * while Stop() returns it to startFrame.
 */
#include "effects/SpriteAnimatorCore.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/media/AudioSource.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Image.h"

namespace Effects {

namespace {
constexpr const char* kAnimate = "Animate";
}

void SpriteAnimatorCore::InitialSetup() {
    renderer = GetComponent<Platform::Image>();
    currIndex = startFrame;
    // An empty frame list or a start frame outside it (only possible when set in code)
    // shows nothing rather than reading past the list.
    const bool inside = startFrame >= 0 && startFrame < static_cast<int>(frames.size());
    Show(inside ? frames[static_cast<size_t>(startFrame)] : nullptr);
    if (useAudio) {
        auto* player = gameObject().AddComponent<Platform::AudioSource>();
        player->loop = false;
        player->playOnAwake = false;
        player->clip = frameChangeClip;
        player->SetVolume(audioVolume);
        audioPlayer = player;
    }
}

void SpriteAnimatorCore::OnEnable() {
    if (autoStart) Play();
}

void SpriteAnimatorCore::Play() {
    // Stopping first keeps a single routine advancing currIndex when Play() is called twice.
    StopRoutine(kAnimate);
    StartRoutine(kAnimate, Animate());
}

void SpriteAnimatorCore::Pause() {
    StopRoutine(kAnimate);
}

void SpriteAnimatorCore::Stop() {
    StopRoutine(kAnimate);
    currIndex = startFrame;
    const bool inside = startFrame >= 0 && startFrame < static_cast<int>(frames.size());
    Show(inside ? frames[static_cast<size_t>(startFrame)] : nullptr);
}

Platform::SpritePtr SpriteAnimatorCore::GetNextFrame() {
    if (frames.empty()) return nullptr;
    ++currIndex;
    // Past the last frame the index returns to 0, not to startFrame.
    if (currIndex < 0 || currIndex >= static_cast<int>(frames.size())) currIndex = 0;
    selectedSprite = frames[static_cast<size_t>(currIndex)];
    return selectedSprite;
}

namespace {
constexpr float kReducedMotionSlowdown = 4;
}

Platform::Routine SpriteAnimatorCore::Animate() {
    bool isPlaying = true;
    while (isPlaying && !frames.empty()) {
        // Reduced motion: the flip-book turns its frames four times slower.
        const float slow = engine().app().settings().reducedMotion ? kReducedMotionSlowdown : 1;
        co_await Platform::Seconds(timeBetweenFrames * slow);
        Show(GetNextFrame());
        // The player exists only if useAudio was already set during InitialSetup(), so both are
        // checked.
        if (useAudio && audioPlayer) audioPlayer->Play();
        const int frameCount = static_cast<int>(frames.size());
        if (currIndex == frameCount - 1) {
            // Four frames at 0.1 s with a duration of 1 leave a hold of 0.6 s, so each further
            // loop lasts 4 × 0.1 + 0.6 = 1 s at normal speed.
            const float pass =
                useRandomDuration ? Platform::Random::Range(duration, maxDuration) : duration;
            // A hold of zero or less still ends at the next frame.
            co_await Platform::Seconds(pass - timeBetweenFrames * static_cast<float>(frameCount));
            isPlaying = loop;
        }
    }
}

void SpriteAnimatorCore::OnValidate() {
    // Eight frames at 0.25 s need 2 s, so a duration of 1.5 is raised to 2.
    const float all = timeBetweenFrames * static_cast<float>(frames.size());
    if (duration < all) duration = all;
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs its low
    // bound not to exceed the high one.
    startFrame = std::clamp(startFrame, 0, std::max(0, static_cast<int>(frames.size()) - 1));
}

void SpriteAnimatorCore::Show(const Platform::SpritePtr& sprite) {
    selectedSprite = sprite;
    // Without an Image the choice is still recorded in selectedSprite, but nothing is drawn.
    if (auto* image = renderer.Get()) image->sprite = sprite;
}

}  // namespace Effects
