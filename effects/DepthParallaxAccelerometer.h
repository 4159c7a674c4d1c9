#pragma once

#include "effects/DepthParallaxCore.h"
#include "effects/LowPassFilter.h"

namespace ZELL::Utilites {

// The shared utilities' accelerometer depth parallax.
class DepthParallaxAccelerometer : public Effects::DepthParallaxCore<LowPassFilter> {};

}  // namespace ZELL::Utilites

extern template class Effects::DepthParallaxCore<ZELL::Utilites::LowPassFilter>;
