#pragma once

#include "effects/DepthParallaxCore.h"
#include "effects/LowPassFilter.h"

namespace VEL::Utility {

// The chapter player's accelerometer depth parallax.
class DepthParallax : public Effects::DepthParallaxCore<LowPassFilter> {};

}  // namespace VEL::Utility

extern template class Effects::DepthParallaxCore<VEL::Utility::LowPassFilter>;
