#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/services/AppServices.h"

namespace Effects {

// Accelerometer depth parallax, shared by the chapter player's DepthParallax and the
// utilities' DepthParallaxAccelerometer (each with its own filter class and so its own
// DepthLayer type). Each frame the tilt is smoothed, mapped onto two factors in 0..1 and
// every layer's objects are placed between two limits around their start positions.
template <class Filter>
class DepthParallaxCore : public Platform::Component {
  public:
    // Objects that move together, up to maxOffset from their start positions in x and y.
    struct DepthLayer {
        std::vector<Platform::Ref<Platform::GameObject>> layerObjects;
        float maxOffset = 0;

        // Records each object's start position and its limits.
        void Setup() {
            origins.clear();
            minX.clear();
            maxX.clear();
            minY.clear();
            maxY.clear();
            origins.reserve(layerObjects.size());
            minX.reserve(layerObjects.size());
            maxX.reserve(layerObjects.size());
            minY.reserve(layerObjects.size());
            maxY.reserve(layerObjects.size());
            for (const auto& object : layerObjects) {
                // An object that is not there keeps its slot (it is skipped when moving).
                const Platform::GameObject* o = object.Get();
                const Platform::Vec3 origin = o ? o->localPosition : Platform::Vec3{};
                origins.push_back(origin);
                minX.push_back(origin.x - maxOffset);
                maxX.push_back(origin.x + maxOffset);
                minY.push_back(origin.y - maxOffset);
                maxY.push_back(origin.y + maxOffset);
            }
        }

        // A factor of 0 puts an object at its maximum limit, 1 at its minimum, 0.5 at its
        // start position; z stays where it started.
        void Offset(float lerpX, float lerpY) {
            const float tx = Platform::Clamp01(lerpX), ty = Platform::Clamp01(lerpY);
            // Only the objects recorded at setup move; an object destroyed since is skipped.
            const size_t n = std::min(layerObjects.size(), origins.size());
            for (size_t j = 0; j < n; ++j) {
                Platform::GameObject* object = layerObjects[j].Get();
                if (!object) continue;
                object->SetLocalPosition({Platform::Lerp(maxX[j], minX[j], tx),
                                          Platform::Lerp(maxY[j], minY[j], ty), origins[j].z});
            }
        }

        const std::vector<Platform::Vec3>& Origins() const { return origins; }

      private:
        std::vector<Platform::Vec3> origins;
        std::vector<float> minX, maxX, minY, maxY;
    };

    std::vector<DepthLayer> layers;
    float smoothFactor = 0.2f;

    void Start() override { InitialSetup(); }
    void Update() override {
        // Reduced motion: the layers hold still where an upright phone would put them.
        if (engine().app().settings().reducedMotion) {
            lerpValX = lerpValY = 0.5f;
            OffsetLayers();
            return;
        }
        SetRawTilt();
        CalculateLerp();
        OffsetLayers();
    }

    void InitialSetup() {
        for (DepthLayer& layer : layers) layer.Setup();
        filterX.emplace(smoothFactor);
        filterY.emplace(smoothFactor);
    }

    // One filter step for each axis with this frame's accelerometer reading.
    void SetRawTilt() {
        if (!filterX || !filterY) return;
        const float h = Platform::Time::deltaTime();
        const Platform::Vec3 g = engine().input().acceleration();
        tiltX = filterX->NextStep(h, g.x);
        tiltY = filterY->NextStep(h, g.y);
    }

    // Tilt windows: -0.3..0.3 g across the screen, -0.8..-0.2 g along it. The clamped tilt
    // is kept here only; the filters go on from their own outputs.
    void CalculateLerp() {
        tiltX = Platform::Clamp(tiltX, -0.3f, 0.3f);
        tiltY = Platform::Clamp(tiltY, -0.8f, -0.2f);
        lerpValX = Platform::Clamp01(Map(tiltX, -0.3f, 0.3f, 0, 1));
        lerpValY = Platform::Clamp01(Map(tiltY, -0.8f, -0.2f, 0, 1));
    }

    void OffsetLayers() {
        for (DepthLayer& layer : layers) layer.Offset(lerpValX, lerpValY);
    }

    // Linear range mapping, not clamped.
    static float Map(float val, float fromStart, float fromEnd, float toStart, float toEnd) {
        return toStart + (val - fromStart) / (fromEnd - fromStart) * (toEnd - toStart);
    }

    float LerpValX() const { return lerpValX; }
    float LerpValY() const { return lerpValY; }
    float TiltX() const { return tiltX; }
    float TiltY() const { return tiltY; }
    const Filter* FilterX() const { return filterX ? &*filterX : nullptr; }
    const Filter* FilterY() const { return filterY ? &*filterY : nullptr; }

  private:
    float lerpValX = 0;
    float lerpValY = 0;
    float tiltX = 0;
    float tiltY = 0;
    std::optional<Filter> filterX;
    std::optional<Filter> filterY;
};

}  // namespace Effects
