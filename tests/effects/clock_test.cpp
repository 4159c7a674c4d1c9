/*
 * Tests a clock whose hands follow the app's local time, and a component that stops the Animator
 * on its object. The clock rig fixes the start time and builds three hand objects, but assigns
 * only the requested ones before the build ends. Hands that are driven can then be told from
 * untouched ones by their rotation. Ticks are found by watching the trace's audio lines grow from
 * frame to frame.
 */
#include <gtest/gtest.h>

#include "EffectsScenes.h"
#include "effects/ClockController.h"
#include "effects/DisableAnimator.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/services/AppServices.h"

using namespace EffectsTest;
using Veltrane::ClockController;
using Veltrane::DisableAnimator;

namespace {

// A clock on "Clock" with the hands listed in `hands` ("H", "M", "S") at local 09:41:07.
struct Clock : Rig {
    ClockController* clock = nullptr;
    explicit Clock(const std::string& hands, double fps = 60,
                   const std::function<void(ClockController&)>& configure = {})
        : Rig(fps) {
        e.app().SetClockStart({2024, 3, 5, 9, 41, 7, 0});
        e.BeginBuild();
        GameObject* o = e.CreateObject("Clock");
        clock = Add<ClockController>(o, "Veltrane.ClockController");
        for (char h : {'H', 'M', 'S'}) {
            GameObject* hand = e.CreateObject(std::string(1, h), o);
            // A marker rotation: a hand that the clock does not drive still reads 1234 at the end
            // of a test.
            hand->SetRotation(1234);
            if (hands.find(h) == std::string::npos) continue;
            (h == 'H'   ? clock->hoursHand
             : h == 'M' ? clock->minutesHand
                        : clock->secondsHand) = hand;
        }
        // Runs before EndBuild so that the settings are in place when the clock is created; the
        // audio clip and the hands are taken up at that point.
        if (configure) configure(*clock);
        e.EndBuild();
    }
    float Rot(const char* hand) { return Find(std::string("Clock/") + hand).rotation; }
};

TEST(ClockControllerTest, HandsShowTheLocalTime) {
    Clock c("HMS");
    c.driver.Step();
    // 9 hours at 30 degrees each, turned negative. The 41 minutes do not move the hour hand on, or
    // it would stand at -290.5. The others get 6 degrees a unit: 41 gives -246 and 7 gives -42.
    EXPECT_FLOAT_EQ(c.Rot("H"), -270);
    EXPECT_FLOAT_EQ(c.Rot("M"), -246);
    EXPECT_FLOAT_EQ(c.Rot("S"), -42);
    c.driver.RunFor(1);  // the second hand jumps once a second
    EXPECT_FLOAT_EQ(c.Rot("S"), -48);
    EXPECT_EQ(c.clock->CurrentTime().second, 8);

    Clock corrected("HMS", 60, [](ClockController& k) { k.degreesRotationCorrection = 90; });
    corrected.driver.Step();
    // The correction is subtracted from every hand, -270 - 90 = -360, and the result is not
    // wrapped back to 0.
    EXPECT_FLOAT_EQ(corrected.Rot("H"), -360);
    EXPECT_FLOAT_EQ(corrected.Rot("M"), -336);
    EXPECT_FLOAT_EQ(corrected.Rot("S"), -132);
}

TEST(ClockControllerTest, AfternoonHoursGoPastAFullTurn) {
    Clock c("H");
    // Replaces the rig's start time before the first step. Hour 13 gives 13 * 30 = 390 degrees,
    // not the 30 of a twelve-hour reading.
    c.e.app().SetClockStart({2024, 3, 5, 13, 0, 0, 0});
    c.driver.Step();
    EXPECT_FLOAT_EQ(c.Rot("H"), -390);
}

TEST(ClockControllerTest, OnlyTheHandsSetAtCreationAreDriven) {
    Clock c("M");
    c.clock->secondsHand = &c.Find("Clock/S");  // assigned later: not driven
    c.driver.Steps(3);
    EXPECT_FLOAT_EQ(c.Rot("M"), -246);
    EXPECT_FLOAT_EQ(c.Rot("H"), 1234);
    EXPECT_FLOAT_EQ(c.Rot("S"), 1234);
}

TEST(ClockControllerTest, TicksOnceTheFrameTimeReachesASecond) {
    Clock c("S", 30, [](ClockController& k) {
        k.playAudio = true;
        k.clockTickClip = Clip("tick.wav");
    });
    auto* audio = c.Find("Clock").GetComponent<AudioSource>();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->clip->name, "tick.wav");
    EXPECT_EQ(c.Lines("audio"), std::vector<std::string>{});  // no tick at creation
    std::vector<int64_t> tickFrames;
    for (int i = 0; i < 100; ++i) {
        // Comparing the number of audio lines before and after a step ties each tick to its frame.
        const size_t before = c.Lines("audio").size();
        c.driver.Step();
        if (c.Lines("audio").size() > before) tickFrames.push_back(c.e.frameCount());
    }
    // 100 frames at 30 fps last about 3.3 s, which holds three whole seconds.
    ASSERT_EQ(tickFrames.size(), 3u);
    EXPECT_LE(tickFrames[0], 31);
    for (size_t i = 1; i < tickFrames.size(); ++i) {
        const int64_t gap = tickFrames[i] - tickFrames[i - 1];
        // Thirty steps of 1/30 s may add up to slightly less than a second, and the tick then
        // falls one frame later.
        EXPECT_TRUE(gap == 30 || gap == 31) << gap;
    }
    EXPECT_EQ(c.Lines("audio").front(), "play Clock tick.wav");

    // With playAudio left at its default there is no sound, and the audio timer does not advance
    // either.
    Clock quiet("S");
    quiet.driver.RunFor(3);
    EXPECT_EQ(quiet.Lines("audio"), std::vector<std::string>{});
    EXPECT_FLOAT_EQ(quiet.clock->AudioTimer(), 0);
}

TEST(DisableAnimatorTest, StopAnimatorStopsTheAnimationDrivingTheObject) {
    Rig r;
    auto controller = std::make_shared<AnimatorController>();
    controller->defaultState = "Move";
    AnimatorState move;
    move.name = "Move";
    move.length = 1;
    move.loop = true;
    move.curves.push_back({CurveProperty::X, {{0, 0}, {1, 100}}});
    controller->states = {move};
    r.e.BeginBuild();
    GameObject* o = r.e.CreateObject("Moving");
    // No Animator is added by hand: adding the component through the registry brings the one it
    // requires, and the next lines fetch it.
    auto* stopper = r.Add<DisableAnimator>(o, "Veltrane.DisableAnimator");
    auto* animator = o->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    animator->controller = controller;
    r.e.EndBuild();
    r.driver.RunFor(0.3);
    const float x = o->localPosition.x;
    // The curve moves x from 0 to 100 in one second, so after 0.3 s it is near 30, well clear of
    // the limit.
    EXPECT_GT(x, 10);
    stopper->StopAnimator();
    EXPECT_FALSE(animator->enabled());
    r.driver.RunFor(0.3);
    EXPECT_FLOAT_EQ(o->localPosition.x, x);
    EXPECT_EQ(r.Lines("error"), std::vector<std::string>{});
}

TEST(ClockRegistration, FieldsSitInTheirGroups) {
    const TypeInfo* clock = Registry().Find("Veltrane.ClockController");
    ASSERT_NE(clock, nullptr);
    const std::pair<const char*, const char*> fields[] = {
        {"hoursHand", "Clock Hands"},
        {"minutesHand", "Clock Hands"},
        {"secondsHand", "Clock Hands"},
        {"degreesPerHour", "Rotation Settings"},
        {"degreesPerMinute", "Rotation Settings"},
        {"degreesPerSecond", "Rotation Settings"},
        {"degreesRotationCorrection", "Rotation Correction"},
        {"playAudio", "Audio Settings"},
        {"clockTickClip", "Audio Settings"}};
    // The count is asserted first, which keeps the loop inside both lists and also catches a field
    // missing from the table.
    ASSERT_EQ(clock->fields.size(), std::size(fields));
    for (size_t i = 0; i < std::size(fields); ++i) {
        EXPECT_EQ(clock->fields[i].name, fields[i].first);
        EXPECT_EQ(clock->fields[i].group, fields[i].second);
    }
    EXPECT_NE(Registry().Find("Veltrane.DisableAnimator")->FindOperation("StopAnimator"), nullptr);
}

}  // namespace
