#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/media/AudioBackend.h"

namespace Platform {
class AudioClip;
class AudioSource;
}  // namespace Platform

namespace App {

// Plays audio sources through the sound card with SDL_mixer: each playing source on a
// mixer channel, its clip (AudioClip::absolutePath, WAV or OGG) decoded once and kept, at
// the source's volume, looping when it loops. Used by the window only; headless runs keep
// the engine's silent backend.
class SdlAudioBackend : public Platform::AudioBackend {
  public:
    static constexpr int kChannels = 32;

    // Opens the default audio device, or the named SDL audio driver ("dummy" plays into
    // nothing: for machines without a sound card). ok() tells whether it worked.
    explicit SdlAudioBackend(const char* driver = nullptr);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool ok() const { return open_; }
    const std::string& error() const { return error_; }

    void Play(Platform::AudioSource& source) override;
    void Stop(Platform::AudioSource& source) override;
    void SetVolume(Platform::AudioSource& source) override;

    // Whether the source's clip is sounding on a channel now.
    bool IsPlaying(const Platform::AudioSource& source) const;
    // The mixer volume (0..MIX_MAX_VOLUME) of the source's channel; -1 when it has none.
    int ChannelVolume(const Platform::AudioSource& source) const;
    // Once a frame: follows volumes set directly on the sources and silences the channels
    // of sources that are gone.
    void Update();
    // Whether any source has a channel (sounding, or not yet followed by Update).
    bool Playing() const {
        for (const Channel& c : channels_)
            if (!c.source.IsUnset()) return true;
        return false;
    }
    // Clip files decoded so far.
    uint64_t ClipLoads() const { return clipLoads_; }

  private:
    struct Channel {
        Platform::Ref<Platform::AudioSource> source;
        int volume = -1;
    };
    Mix_Chunk* ChunkFor(const Platform::AudioClip& clip);
    int ChannelOf(const Platform::AudioSource& source) const;
    static int HeardVolume(const Platform::AudioSource& source);
    static int MixerVolume(float volume);

    bool subsystem_ = false;
    bool open_ = false;
    std::string error_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by file; null: unusable
    std::vector<Channel> channels_;
    uint64_t clipLoads_ = 0;
};

}  // namespace App
