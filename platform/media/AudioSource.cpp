/*
 * Works out whether a sound is playing from the engine's clock: Play stores a start time that
 * isPlaying and playbackTime compare with the current time, so a clip that runs out changes no
 * field. Play, Halt and SetVolume also pass the change to the audio backend. Enabling only
 * requests a later OnSettled call, which does the starting.
 */
#include "platform/media/AudioSource.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/media/AudioBackend.h"
#include "platform/media/Resources.h"

namespace Platform {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // as the engine's waits: ends a microsecond early
}

void AudioSource::Play() {
    Engine& e = engine();
    // A disabled source cannot play.
    if (!IsActiveAndEnabled()) return;
    started_ = true;
    startTime_ = e.time();
    std::string line = "play ";
    line += gameObject().Path();
    line += ' ';
    line += clip ? clip->name : std::string("none");
    e.Emit("audio", line);
    e.audio().Play(*this);
}

void AudioSource::Stop() {
    if (!started_) return;
    // Read before Halt clears started_. A clip that has already run out gives false, so the
    // backend is still told but no stop line is traced.
    const bool wasPlaying = isPlaying();
    Halt();
    if (wasPlaying) engine().Emit("audio", "stop " + gameObject().Path());
}

void AudioSource::Halt() {
    if (!started_) return;
    started_ = false;
    engine().audio().Stop(*this);
}

bool AudioSource::isPlaying() const {
    if (!started_ || !clip) return false;
    if (loop) return true;
    // A 2 second clip started at time 10 plays until just before 12.
    return engine().time() < startTime_ + clip->length - kTimeEpsilon;
}

double AudioSource::playbackTime() const {
    if (!isPlaying()) return 0;
    const double t = engine().time() - startTime_;
    // A looping 2 second clip started at 10 gives 1.5 at time 15.5. The length test keeps fmod
    // from dividing by zero, which would give NaN.
    if (loop && clip->length > 0) return std::fmod(t, static_cast<double>(clip->length));
    return t;
}

void AudioSource::SetVolume(float value) {
    volume = value;
    engine().audio().SetVolume(*this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) engine().WhenSettled(*this);
}

void AudioSource::OnSettled() {
    // Asked again: a component may have turned it off (or taken the clip) meanwhile.
    if (playOnAwake && clip && IsActiveAndEnabled()) Play();
}

void AudioSource::OnDisable() {
    Halt();
}

Ref<AudioSource> AddDragSound(GameObject& object, AudioClipPtr clip) {
    auto* source = object.AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = false;
    source->clip = std::move(clip);
    return source;
}

void DragSoundStep(const Ref<AudioSource>& sound, float delta, float threshold) {
    // Written as a negation so that a NaN delta returns here too.
    if (!(delta > threshold)) return;
    Debug::Log("Drag Delta = " + FormatNumber(delta));
    Debug::Log("Drag Mag Check = " + FormatNumber(threshold));
    if (!sound->isPlaying()) sound->Play();
}

}  // namespace Platform
