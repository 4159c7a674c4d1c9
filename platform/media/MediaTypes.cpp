/*
 * Binds names to the media components' C++ fields and methods, one chain of registry calls per
 * component type.
 */
#include "platform/core/TypeRegistry.h"
#include "platform/media/AudioSource.h"
#include "platform/media/PageCurlBook.h"
#include "platform/media/ParticleSystem.h"

namespace Platform {

void RegisterMediaTypes(TypeRegistry& registry) {
    // The volume field is bound straight to the member, so a write through it does not pass
    // through SetVolume.
    registry.Component<AudioSource>("AudioSource")
        .Menu("Audio/Audio Source")
        .Field(&AudioSource::clip, "clip")
        .Field(&AudioSource::volume, "volume")
        .Field(&AudioSource::loop, "loop")
        .Field(&AudioSource::playOnAwake, "playOnAwake")
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop);

    // Of the playback methods only Play and Stop get a name; SetTime and Restart stay callable
    // from C++ alone.
    registry.Component<ParticleSystem>("ParticleSystem")
        .Menu("Effects/Particle System")
        .Field(&ParticleSystem::duration, "duration")
        .Field(&ParticleSystem::color, "color")
        .Field(&ParticleSystem::playOnAwake, "playOnAwake")
        .Field(&ParticleSystem::loop, "loop")
        .Op("Play", &ParticleSystem::Play)
        .Op("Stop", &ParticleSystem::Stop);

    // Pages and currentPage are separate fields, so either can be set without the other; the
    // validate hook brings the index back into range.
    registry.Component<PageCurlBook>("PageCurlBook")
        .Menu("UI/Page Curl Book")
        .Field(&PageCurlBook::pages, "pages")
        .Field(&PageCurlBook::currentPage, "currentPage")
        .Op("FlipNext", &PageCurlBook::FlipNext)
        .Op("FlipPrev", &PageCurlBook::FlipPrev)
        .Validate(&PageCurlBook::OnValidate);
}

}  // namespace Platform
