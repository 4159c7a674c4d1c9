/*
 * Runs one set of typed tests over two parallax components from separate namespaces. Each
 * component passes the tilt through a low-pass filter, clamps it, turns it into a factor from 0 to
 * 1 per axis and shifts its layers' objects from their origins by that factor. The rig sets the
 * tilt before the first frame, and since the first sample is not smoothed, the expected offsets
 * are exact. Other tests cover the filter itself, reduced motion, an empty layer list and the
 * registration.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EffectsScenes.h"
#include "effects/DepthParallax.h"
#include "effects/DepthParallaxAccelerometer.h"
#include "platform/services/AppServices.h"

using namespace EffectsTest;

namespace {

// Both members of the family behave alike; each is checked through its registered name.
template <class T>
struct Member;
// The primary template has no body, so a type added to Members without its own specialization does
// not compile.
template <>
struct Member<VEL::Utility::DepthParallax> {
    static constexpr const char* name = "VEL.Utility.DepthParallax";
    static constexpr const char* menu = "VEL/Utility/Depth Parallax";
};
template <>
struct Member<ZELL::Utilites::DepthParallaxAccelerometer> {
    static constexpr const char* name = "ZELL.Utilites.DepthParallaxAccelerometer";
    static constexpr const char* menu = "";
};

// A parallax with one layer of two objects (maxOffset 10) and one of a single object that
// never moves (maxOffset 0), started under a fixed tilt.
template <class T>
struct Parallax : Rig {
    T* parallax = nullptr;
    GameObject *a = nullptr, *b = nullptr, *still = nullptr;

    explicit Parallax(Vec2 tilt, bool withLayers = true) {
        // Must come before the first step: that step takes the first sample whole, while a later
        // change of tilt would only be approached gradually.
        driver.Tilt(tilt.x, tilt.y);
        e.BeginBuild();
        parallax = Add<T>(e.CreateObject("Parallax"), Member<T>::name);
        a = e.CreateObject("A");
        // A and B start at different places, which shows that the offset is added to each object's
        // own origin. The z of 5 must come through unchanged.
        a->SetLocalPosition({100, 200, 5});
        b = e.CreateObject("B");
        b->SetLocalPosition({-50, 0, 0});
        still = e.CreateObject("Still");
        still->SetLocalPosition({7, 8, 9});
        if (withLayers) {
            parallax->layers.resize(2);
            parallax->layers[0].layerObjects = {a, b};
            parallax->layers[0].maxOffset = 10;
            parallax->layers[1].layerObjects = {still};
            parallax->layers[1].maxOffset = 0;
        }
        e.EndBuild();
        driver.Step();
    }
};

// Empty on purpose: each test builds its own rig with the tilt it needs.
template <class T>
class DepthParallaxTest : public ::testing::Test {};
using Members =
    ::testing::Types<VEL::Utility::DepthParallax, ZELL::Utilites::DepthParallaxAccelerometer>;
TYPED_TEST_SUITE(DepthParallaxTest, Members);

TYPED_TEST(DepthParallaxTest, TheTiltPlacesEveryObjectBetweenItsLimits) {
    struct Case {
        Vec2 tilt;
        float lerpX, lerpY;
        Vec2 dA;  // offset of object A from its origin
    };
    // The last row traced: x is clamped to -0.3..0.3, so 0.15 gives (0.15 + 0.3) / 0.6 = 0.75. y
    // is clamped to -0.8..-0.2, so -0.35 gives 0.45 / 0.6 = 0.75. The offset runs from +10 at
    // factor 0 to -10 at factor 1, so 0.75 gives 10 - 0.75 * 20 = -5.
    const Case cases[] = {
        {{0, -0.5f}, 0.5f, 0.5f, {0, 0}},    // held still: at the origin
        {{0.6f, -0.5f}, 1, 0.5f, {-10, 0}},  // clamped to 0.3: the minimum limit
        {{-1, -0.5f}, 0, 0.5f, {10, 0}},
        {{0, -1}, 0.5f, 0, {0, 10}},  // upright: clamped to -0.8
        {{0, 0}, 0.5f, 1, {0, -10}},  // flat
        {{0.15f, -0.35f}, 0.75f, 0.75f, {-5, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tilt " << c.tilt.x << "," << c.tilt.y);
        Parallax<TypeParam> p(c.tilt);
        EXPECT_NEAR(p.parallax->LerpValX(), c.lerpX, 1e-5);
        EXPECT_NEAR(p.parallax->LerpValY(), c.lerpY, 1e-5);
        EXPECT_NEAR(p.a->localPosition.x, 100 + c.dA.x, 1e-3);
        EXPECT_NEAR(p.a->localPosition.y, 200 + c.dA.y, 1e-3);
        EXPECT_EQ(p.a->localPosition.z, 5);
        EXPECT_NEAR(p.b->localPosition.x, -50 + c.dA.x, 1e-3);
        EXPECT_NEAR(p.b->localPosition.y, 0 + c.dA.y, 1e-3);
        EXPECT_EQ(p.still->localPosition, (Vec3{7, 8, 9}));  // maxOffset 0 never moves
    }
}

TYPED_TEST(DepthParallaxTest, ReducedMotionHoldsTheLayersStill) {
    Parallax<TypeParam> p({0.6f, -0.5f});
    // Makes sure the layer has moved first; otherwise the return to 100 below would prove nothing.
    ASSERT_NEAR(p.a->localPosition.x, 90, 1e-3);
    p.e.app().settings().reducedMotion = true;
    p.driver.Step();
    EXPECT_NEAR(p.a->localPosition.x, 100, 1e-3);
    EXPECT_NEAR(p.a->localPosition.y, 200, 1e-3);
    // A new tilt during reduced motion must not move the layers either.
    p.driver.Tilt(-1, -1);
    p.driver.Step();
    EXPECT_NEAR(p.b->localPosition.x, -50, 1e-3);
    EXPECT_NEAR(p.b->localPosition.y, 0, 1e-3);
}

TYPED_TEST(DepthParallaxTest, TheFilterPassesTheFirstSampleAndThenSmoothes) {
    Parallax<TypeParam> p({0, -0.5f});
    // First frame: the raw reading passed unchanged.
    EXPECT_FLOAT_EQ(p.parallax->FilterX()->filteredValue, 0);
    EXPECT_FLOAT_EQ(p.parallax->FilterY()->filteredValue, -0.5f);

    // A step of x from 0 to 1 at 60 fps with tau 0.2 reaches about 0.080 after one frame.
    p.driver.Tilt(1, -0.5f);
    p.driver.Step();
    // One frame closes 1 - exp(-dt / tau) of the gap to the new reading; here dt / tau is about
    // 0.083.
    const float expected = 1 - std::exp(-(1.0f / 60) / 0.2f);
    EXPECT_NEAR(p.parallax->FilterX()->filteredValue, expected, 1e-5);
    EXPECT_NEAR(expected, 0.080, 5e-4);

    // The filter keeps its unclamped output; the tilt used for the factors is clamped.
    p.driver.RunFor(3);
    // 3 s is fifteen times tau, so the output has all but reached the reading of 1.
    EXPECT_GT(p.parallax->FilterX()->filteredValue, 0.99f);
    EXPECT_FLOAT_EQ(p.parallax->TiltX(), 0.3f);
    EXPECT_NEAR(p.a->localPosition.x, 90, 1e-3);
}

TYPED_TEST(DepthParallaxTest, TheFiltersKeepTheSmoothFactorOfStart) {
    Parallax<TypeParam> p({0, -0.5f});
    p.parallax->smoothFactor = 0.5f;  // too late: the filters were made at start
    p.driver.Tilt(1, -0.5f);
    p.driver.Step();
    // A filter that picked up the new factor of 0.5 would reach only about 0.033 here.
    EXPECT_NEAR(p.parallax->FilterX()->filteredValue, 1 - std::exp(-(1.0f / 60) / 0.2f), 1e-5);
}

TYPED_TEST(DepthParallaxTest, WithoutLayersItOnlyReadsTheTilt) {
    Parallax<TypeParam> p({0.3f, -0.2f}, false);
    // Both readings sit at the upper end of their ranges, so the factors are 1. With layers, A
    // would have moved by -10 on each axis.
    EXPECT_FLOAT_EQ(p.parallax->LerpValX(), 1);
    EXPECT_FLOAT_EQ(p.parallax->LerpValY(), 1);
    EXPECT_EQ(p.a->localPosition, (Vec3{100, 200, 5}));
    EXPECT_EQ(p.Lines("error"), std::vector<std::string>{});
}

TYPED_TEST(DepthParallaxTest, RegisteredUnderItsOwnNameWithItsGroups) {
    const TypeInfo* type = Registry().Find(Member<TypeParam>::name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->menuPath, Member<TypeParam>::menu);
    ASSERT_EQ(type->fields.size(), 2u);
    EXPECT_EQ(type->fields[0].name, "layers");
    EXPECT_EQ(type->fields[0].group, "Parallax Layers");
    EXPECT_EQ(type->fields[1].name, "smoothFactor");
    EXPECT_EQ(type->fields[1].group, "Accelerometer Settings");
    // The limits registered for the field; the default of 0.2 checked below lies inside them.
    EXPECT_EQ(type->fields[1].range, (std::pair<double, double>{0.1, 0.5}));
    EXPECT_FLOAT_EQ(TypeParam().smoothFactor, 0.2f);
    // The nested layer type has its own entry, named after its owner with ".DepthLayer" added.
    const TypeInfo* layer = Registry().Find(std::string(Member<TypeParam>::name) + ".DepthLayer");
    ASSERT_NE(layer, nullptr);
    // Ties the entry to this component's own nested type, since the other component has a
    // DepthLayer as well.
    EXPECT_EQ(layer->cpp, std::type_index(typeid(typename TypeParam::DepthLayer)));
    ASSERT_EQ(layer->fields.size(), 2u);
    EXPECT_EQ(layer->fields[0].name, "layerObjects");
    EXPECT_EQ(layer->fields[1].name, "maxOffset");
}

TEST(DepthParallaxFamily, EachMemberHasItsOwnFilterAndLayerTypes) {
    using VelLayer = VEL::Utility::DepthParallax::DepthLayer;
    using ZellLayer = ZELL::Utilites::DepthParallaxAccelerometer::DepthLayer;
    // The extra parentheses are needed: without them the macro would take the comma between the
    // template arguments as a separator.
    EXPECT_FALSE((std::is_same_v<VelLayer, ZellLayer>));
    EXPECT_FALSE((std::is_same_v<VEL::Utility::LowPassFilter, ZELL::Utilites::LowPassFilter>));
}

TEST(LowPassFilter, ResetRestartsFromTheNextSample) {
    VEL::Utility::LowPassFilter f(0.2f);
    EXPECT_FLOAT_EQ(f.NextStep(0.1f, 4), 4);
    // The second sample is smoothed, so the output starts down from 4 towards 0.
    EXPECT_LT(f.NextStep(0.1f, 0), 4);
    f.Reset();
    // After the reset, -2 comes back unchanged instead of being mixed with the earlier output.
    EXPECT_FLOAT_EQ(f.NextStep(0.1f, -2), -2);
    EXPECT_FLOAT_EQ(f.filteredValue, -2);
}

}  // namespace
