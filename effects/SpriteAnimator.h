#pragma once

#include "effects/SpriteAnimatorCore.h"

namespace VEL::Utility {

// The chapter player's flip-book animator.
class SpriteAnimator : public Effects::SpriteAnimatorCore {};

}  // namespace VEL::Utility
