#include "cinematic/MusicManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/media/AudioSource.h"

namespace VeltraneCinematic {

// The music is silent until StartMusic: the source is taken over before it can play on awake.
void MusicManager::Awake() {
    if (auto* source = GetComponent<Platform::AudioSource>()) source->playOnAwake = false;
}

void MusicManager::Start() {
    InitialSetup();
}

void MusicManager::InitialSetup() {
    player = GetComponent<Platform::AudioSource>();
    player->playOnAwake = false;
    player->loop = doLoop;
    player->clip = music;
    maxVolume = player->volume;
}

void MusicManager::StopFades() {
    StopRoutine("FadeIn");
    StopRoutine("FadeOut");
}

// Fade times below 0 (or not a number) would make a fade run backwards for ever; they
// count as 0.
void MusicManager::StartMusic(float fadeInTime) {
    StopFades();
    fadeTime = std::max(0.0f, fadeInTime);
    currVolume = 0;
    StartRoutine("FadeIn", FadeIn());
}

void MusicManager::StopMusic(float fadeOutTime) {
    StopFades();
    fadeTime = std::max(0.0f, fadeOutTime);
    StartRoutine("FadeOut", FadeOut());
}

Platform::Routine MusicManager::FadeIn() {
    player->Play();
    while (currVolume < maxVolume) {
        currVolume += Platform::Time::deltaTime() / (fadeTime + 1);
        player->SetVolume(currVolume);
        co_await Platform::NextFrame();
    }
}

Platform::Routine MusicManager::FadeOut() {
    while (currVolume > 0) {
        currVolume -= maxVolume * Platform::Time::deltaTime() / (fadeTime + 1);
        // The last step may pass below 0; a source plays no negative volume.
        player->SetVolume(std::max(0.0f, currVolume));
        co_await Platform::NextFrame();
    }
    player->Stop();
}

}  // namespace VeltraneCinematic
