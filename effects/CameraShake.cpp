#include "effects/CameraShake.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/AppServices.h"

namespace Effects {

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

Platform::Vec2 CameraShake::Base() const {
    // Each axis on its own: an animation may drive x or y alone.
    const Platform::Vec2 now = gameObject().AnchoredPosition();
    if (!shaking_) return now;
    return {now.x == written_.x ? base_.x : now.x, now.y == written_.y ? base_.y : now.y};
}

void CameraShake::Shake() {
    base_ = Base();
    written_ = gameObject().AnchoredPosition();
    elapsed_ = 0;
    shaking_ = duration > 0;
    // The layout phase gives a turn only when asked; a shake asks each frame while it lasts.
    if (shaking_) engine().RequestLayout(*this);
}

void CameraShake::OnEnable() {
    Subscribe(Platform::TickList::Layout);
    if (shaking_) engine().RequestLayout(*this);
}

void CameraShake::Stop() {
    if (!shaking_) return;
    gameObject().SetAnchoredPosition(Base());
    shaking_ = false;
}

void CameraShake::OnDisable() {
    Stop();
    Unsubscribe(Platform::TickList::Layout);
}

Platform::Vec2 CameraShake::OffsetAt(float t) const {
    if (duration <= 0 || t >= duration) return {};
    // Two swings of unlike frequencies, so the object wanders rather than slides on a line.
    const float fade = amplitude * (1 - t / duration);
    const float phase = kTwoPi * frequency * t;
    return {fade * std::sin(phase), fade * std::sin(phase * 1.3f + 1.1f)};
}

void CameraShake::OnEngineTick(Platform::TickList list) {
    if (list != Platform::TickList::Layout || !shaking_) return;
    base_ = Base();
    elapsed_ += engine().deltaTime();
    if (elapsed_ >= duration) {
        gameObject().SetAnchoredPosition(base_);
        shaking_ = false;
        return;
    }
    const bool still = engine().app().settings().reducedMotion;
    const Platform::Vec2 offset = still ? Platform::Vec2{} : OffsetAt(elapsed_);
    written_ = {base_.x + offset.x, base_.y + offset.y};
    gameObject().SetAnchoredPosition(written_);
    engine().RequestLayout(*this);
}

}  // namespace Effects
