/*
 * Drives a CameraShake in a headless engine and checks where its object stands during and after a
 * shake. The rig puts a camera at a known place, and the tests step frames and read the position
 * back. They cover a shake that is restarted, stopped or disabled midway, one that shares the
 * object with another moving component, and one under reduced motion.
 */
#include <gtest/gtest.h>

#include "EffectsScenes.h"
#include "effects/CameraShake.h"
#include "platform/services/AppServices.h"

using namespace EffectsTest;
using Effects::CameraShake;

namespace {

// Sets its object's x every frame, as an animator or a timeline would.
struct Mover : Component {
    int frames = 0;
    void Update() override {
        Vec3 p = gameObject().localPosition;
        p.x = 10.0f * static_cast<float>(++frames);
        gameObject().SetLocalPosition(p);
    }
};

struct Shake : Rig {
    GameObject* camera = nullptr;
    CameraShake* shake = nullptr;
    Shake() {
        camera = e.CreateObject("Camera");
        camera->SetLocalPosition({3.25f, 100.5f, 0});
        shake = Add<CameraShake>(camera, "CameraShake");
        shake->duration = 0.5f;
        driver.Step();
    }
    Vec2 At() const { return camera->AnchoredPosition(); }
};

TEST(CameraShakeTest, SwingsAboutItsPlaceThenStandsExactlyThereAgain) {
    Shake s;
    s.shake->Shake();
    s.driver.Step();
    const Vec2 first = s.At();
    EXPECT_NE(first, (Vec2{3.25f, 100.5f}));
    EXPECT_LE(std::abs(first.x - 3.25f), s.shake->amplitude);
    s.shake->Shake();  // again mid-shake: about the same place, not the shaken one
    // Outlasts the 0.5 s duration, counted from the second call.
    s.driver.RunFor(0.6);
    EXPECT_FALSE(s.shake->Shaking());
    EXPECT_EQ(s.At(), (Vec2{3.25f, 100.5f}));

    Shake again;  // the same pattern each time
    again.shake->Shake();
    again.driver.Step();
    EXPECT_EQ(again.At(), first);

    s.shake->Shake();
    s.driver.Step();
    s.shake->Stop();
    EXPECT_EQ(s.At(), (Vec2{3.25f, 100.5f}));
}

TEST(CameraShakeTest, RidesOnWhatMovesTheObject) {
    Shake s;
    Mover* mover = s.camera->AddComponent<Mover>();
    s.shake->Shake();
    s.driver.Step();
    EXPECT_NE(s.At(), (Vec2{10, 100.5f}));
    s.driver.RunFor(0.25);
    s.shake->SetEnabled(false);  // disabled mid-shake: back on the mover's path
    // The mover writes 10 per frame, so its own frame count gives the place without any shake
    // offset.
    EXPECT_EQ(s.At(), (Vec2{10.0f * static_cast<float>(mover->frames), 100.5f}));
}

TEST(CameraShakeTest, ReducedMotionHoldsTheObjectStill) {
    Shake s;
    s.e.app().settings().reducedMotion = true;
    s.shake->Shake();
    for (int i = 0; i < 10; ++i) {
        s.driver.Step();
        EXPECT_EQ(s.At(), (Vec2{3.25f, 100.5f}));
    }
    // The shake still runs its time; ten frames are about 0.17 s of the 0.5 s.
    EXPECT_TRUE(s.shake->Shaking());
}

}  // namespace
