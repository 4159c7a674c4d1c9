/*
 * Plays up to three optional sounds through one shared audio player, so a later sound replaces the
 * clip of an earlier one.
 */
#include "page_player/ComicPanelSimple.h"

#include "platform/core/GameObject.h"
#include "platform/media/AudioSource.h"

namespace Veltrane {

void ComicPanelSimple::InitialSetup() {
    ComicPanelBase::InitialSetup();
    // A repeated set-up keeps the first player; with no clips none is added, and PlaySound then
    // returns without doing anything.
    if (sfxPlayer || (!onStartSFX && !onPreEndSFX && !onEndSFX)) return;
    Platform::AudioSource* player = gameObject().AddComponent<Platform::AudioSource>();
    player->playOnAwake = false;
    player->loop = false;
    sfxPlayer = player;
}

void ComicPanelSimple::PlaySound(const Platform::AudioClipPtr& clip) {
    if (!clip || !sfxPlayer) return;
    sfxPlayer->clip = clip;
    sfxPlayer->Play();
}

void ComicPanelSimple::OnStart() {
    ComicPanelBase::OnStart();
    PlaySound(onStartSFX);
}

void ComicPanelSimple::OnPreEnd() {
    ComicPanelBase::OnPreEnd();
    PlaySound(onPreEndSFX);
}

void ComicPanelSimple::OnEnd() {
    ComicPanelBase::OnEnd();
    PlaySound(onEndSFX);
}

}  // namespace Veltrane
