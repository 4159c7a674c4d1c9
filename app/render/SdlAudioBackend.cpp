/*
 * Turns play, stop and volume requests for audio sources into SDL_mixer calls. Play takes a
 * decoded chunk from a cache keyed by file path, starts it on a free mixer channel and records the
 * source and volume under that channel's index; the other calls find a source by searching these
 * records. Update has to run each frame to drop finished sounds, halt those whose source is gone
 * and pass on volume changes. When the device fails to open, the records stay empty and requests
 * do nothing.
 */
#include "app/render/SdlAudioBackend.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/Math.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Resources.h"
#include "platform/story/MediaLimits.h"

namespace App {

using Platform::AudioSource;

SdlAudioBackend::SdlAudioBackend(const char* driver) {
    // The driver is chosen when the audio subsystem starts; the hint is put back after.
    std::string previous;
    // Copied into previous before the hint is changed, since SDL owns the returned string and may
    // free it when a new value is set.
    const char* old = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    const bool hadHint = old != nullptr;
    if (hadHint) previous = old;
    if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (driver) {
        if (hadHint)
            SDL_SetHint(SDL_HINT_AUDIODRIVER, previous.c_str());
        else
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!subsystem_) {
        error_ = std::string("no audio: ") + SDL_GetError();
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error_ = std::string("cannot open the audio device: ") + Mix_GetError();
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    channels_.resize(kChannels);
}

// Channels are halted before their chunks are freed, because a sounding channel still reads its
// chunk; the device is closed before the mixer and the audio subsystem shut down.
SdlAudioBackend::~SdlAudioBackend() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (subsystem_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

int SdlAudioBackend::MixerVolume(float volume) {
    // Rounded to the nearest step: with a maximum of 128, a volume of 0.5 gives 64.
    return static_cast<int>(std::lround(Platform::Clamp01(volume) * MIX_MAX_VOLUME));
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const Platform::AudioClip& clip) {
    if (clip.absolutePath.empty()) return nullptr;
    auto it = chunks_.find(clip.absolutePath);
    if (it != chunks_.end()) return it->second;
    ++clipLoads_;
    // Held to the clip limits again before decoding: the file may have changed since the
    // story was checked, and the mixer decodes and resamples the whole clip at once.
    Mix_Chunk* chunk = Platform::DecodableClip(clip.absolutePath, nullptr)
                           ? Mix_LoadWAV(clip.absolutePath.c_str())
                           : nullptr;
    // A file that fails is stored as null too, so it is tried once and later plays give up without
    // reading it again.
    chunks_.emplace(clip.absolutePath, chunk);
    return chunk;
}

int SdlAudioBackend::ChannelOf(const AudioSource& source) const {
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].source.Get() == &source) return static_cast<int>(i);
    return -1;
}

void SdlAudioBackend::Play(AudioSource& source) {
    if (!open_) return;
    // Play restarts the clip.
    Stop(source);
    if (!source.clip) return;
    Mix_Chunk* chunk = ChunkFor(*source.clip);
    if (!chunk) return;
    const int volume = MixerVolume(source.volume);
    // -1 asks for the first free channel. It may still carry the record of a sound that ended
    // since the last Update; the assignment below replaces that record.
    const int channel = Mix_PlayChannel(-1, chunk, source.loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;  // all busy
    Mix_Volume(channel, volume);
    channels_[static_cast<size_t>(channel)] = {Platform::Ref<AudioSource>(&source), volume};
}

void SdlAudioBackend::Stop(AudioSource& source) {
    const int channel = ChannelOf(source);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channels_[static_cast<size_t>(channel)] = {};
}

void SdlAudioBackend::SetVolume(AudioSource& source) {
    const int channel = ChannelOf(source);
    if (channel < 0) return;
    Channel& c = channels_[static_cast<size_t>(channel)];
    c.volume = MixerVolume(source.volume);
    Mix_Volume(channel, c.volume);
}

bool SdlAudioBackend::IsPlaying(const AudioSource& source) const {
    const int channel = ChannelOf(source);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

int SdlAudioBackend::ChannelVolume(const AudioSource& source) const {
    const int channel = ChannelOf(source);
    return channel >= 0 ? Mix_Volume(channel, -1) : -1;
}

void SdlAudioBackend::Update() {
    for (size_t i = 0; i < channels_.size(); ++i) {
        Channel& c = channels_[i];
        if (c.source.IsUnset()) continue;
        const int channel = static_cast<int>(i);
        const AudioSource* source = c.source.Get();
        if (!source || !Mix_Playing(channel)) {
            // A sound that ended by itself needs no halt; one whose source is gone may still be
            // playing, perhaps in an endless loop.
            if (source == nullptr) Mix_HaltChannel(channel);
            c = {};
            continue;
        }
        const int volume = MixerVolume(source->volume);
        if (volume != c.volume) {
            c.volume = volume;
            Mix_Volume(channel, volume);
        }
    }
}

}  // namespace App
