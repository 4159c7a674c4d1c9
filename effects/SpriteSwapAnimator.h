#pragma once

#include "effects/SpriteAnimatorCore.h"

namespace Veltrane {

// The page player's flip-book animator.
class SpriteSwapAnimator : public Effects::SpriteAnimatorCore {};

}  // namespace Veltrane
