/*
 * Computes emission and playback time from the engine's clock. While playing_ is set, startTime_
 * counts; otherwise stoppedTime_ does. A run that reaches its duration keeps playing_ set, so
 * isEmitting is the test for an active run.
 */
#include "platform/media/ParticleSystem.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace Platform {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // as the engine's waits: ends a microsecond early
}

double ParticleSystem::Elapsed() const {
    return engine().time() - startTime_;
}

bool ParticleSystem::isEmitting() const {
    if (!playing_) return false;
    return loop || Elapsed() < static_cast<double>(duration) - kTimeEpsilon;
}

void ParticleSystem::Play() {
    if (isEmitting() || !IsActiveAndEnabled()) return;
    const float from = playing_ ? 0.0f : stoppedTime_;  // an ended run starts over
    playing_ = true;
    stoppedTime_ = 0;
    // Backdated so playback resumes at the stored time: SetTime(0.4), then Play at engine time 10,
    // stores about 9.6.
    startTime_ = engine().time() - from;
}

void ParticleSystem::Stop() {
    playing_ = false;
    stoppedTime_ = 0;
}

void ParticleSystem::SetTime(float seconds) {
    if (isEmitting()) {
        startTime_ = engine().time() - seconds;
    } else {
        // Clears the flag an ended run leaves behind, or time() and Play would ignore the new
        // value.
        playing_ = false;
        stoppedTime_ = seconds;
    }
}

float ParticleSystem::time() const {
    if (!playing_) return stoppedTime_;
    const double t = Elapsed();
    if (loop && duration > 0)
        return static_cast<float>(std::fmod(t, static_cast<double>(duration)));
    return static_cast<float>(t < duration ? t : duration);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop();
}

}  // namespace Platform
