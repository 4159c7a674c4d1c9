/*
 * Compiles the template once here, matching the header's extern declaration.
 */
#include "effects/DepthParallax.h"

template class Effects::DepthParallaxCore<VEL::Utility::LowPassFilter>;
