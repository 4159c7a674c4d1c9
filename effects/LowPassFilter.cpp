#include "effects/LowPassFilter.h"

#include <cmath>

namespace Effects {

float LowPassFilterCore::NextStep(float h, float raw) {
    if (iteration == 0) {
        filteredValue = raw;
        iteration = 1;
        return raw;
    }
    // A time constant of zero (only settable in code) follows the sample at once.
    const float alpha = tau > 0 ? std::exp(-h / tau) : 0.0f;
    filteredValue = (1 - alpha) * raw + alpha * filteredValue;
    ++iteration;
    return filteredValue;
}

}  // namespace Effects
