#pragma once

#include "page_player/ComicPanelBase.h"
#include "platform/core/Value.h"

namespace Platform {
class AudioSource;
}

namespace Veltrane {

// A panel that nothing holds back: the sequencer ends it. Plays its optional sounds at its
// start, pre-end and end points through an audio player on its own object, created at
// set-up when at least one sound is set.
class ComicPanelSimple : public ComicPanelBase {
  public:
    Platform::AudioClipPtr onStartSFX;
    Platform::AudioClipPtr onPreEndSFX;
    Platform::AudioClipPtr onEndSFX;

    void InitialSetup() override;
    void OnStart() override;
    void OnPreEnd() override;
    void OnEnd() override;

  private:
    void PlaySound(const Platform::AudioClipPtr& clip);

    Platform::Ref<Platform::AudioSource> sfxPlayer;
};

}  // namespace Veltrane
