#pragma once

#include <memory>

namespace Platform {

class AudioSource;

// Where audio sources make sound. The headless backend plays nothing: a clip counts as
// playing for its length. The window's backend plays through the sound card.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(AudioSource& source) { (void)source; }
    virtual void Stop(AudioSource& source) { (void)source; }
    virtual void SetVolume(AudioSource& source) { (void)source; }
};

}  // namespace Platform
