#pragma once

namespace Effects {

// A first-order exponential smoother with a time constant of `tau` seconds, correct for
// uneven time steps. The first sample after creation or Reset passes unchanged. Shared by
// the two parallax components' own filter classes.
class LowPassFilterCore {
  public:
    explicit LowPassFilterCore(float timeConstant) : tau(timeConstant) {}

    // One step over `h` seconds with the new sample `raw`; returns the new output.
    float NextStep(float h, float raw);
    // The next step restarts the filter from its sample.
    void Reset() { iteration = 0; }

    float filteredValue = 0;

  private:
    float tau;
    int iteration = 0;
};

}  // namespace Effects

namespace VEL::Utility {

// The chapter player's tilt filter.
class LowPassFilter : public Effects::LowPassFilterCore {
  public:
    using LowPassFilterCore::LowPassFilterCore;
};

}  // namespace VEL::Utility

namespace ZELL::Utilites {

// The shared utilities' tilt filter.
class LowPassFilter : public Effects::LowPassFilterCore {
  public:
    using LowPassFilterCore::LowPassFilterCore;
};

}  // namespace ZELL::Utilites
