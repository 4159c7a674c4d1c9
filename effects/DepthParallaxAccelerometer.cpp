/*
 * The single instantiation for this filter, which the header declares extern.
 */
#include "effects/DepthParallaxAccelerometer.h"

template class Effects::DepthParallaxCore<ZELL::Utilites::LowPassFilter>;
