#pragma once

#include <memory>

namespace Platform {

class AudioSource;

// Where audio sources make sound. The headless backend plays nothing: a clip counts as
// playing for its length. The window's backend plays through the sound card.
// Play is called each time a source starts (restarting its clip), Stop when it is stopped
// or disabled, SetVolume when its volume is set through AudioSource::SetVolume. A source
// may also change `volume` directly or be destroyed with the engine without a Stop: a
// backend holds Ref<AudioSource> handles and reads the source's fields while it mixes.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void Play(AudioSource& source) { (void)source; }
    virtual void Stop(AudioSource& source) { (void)source; }
    virtual void SetVolume(AudioSource& source) { (void)source; }
};

}  // namespace Platform
