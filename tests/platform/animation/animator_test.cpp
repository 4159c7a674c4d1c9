/*
 * Steps an animator through fixed frames of 0.1 s and checks its states, triggers, markers, curves
 * and demand for frames. Make builds a panel with a controller and a probe, a test then sets
 * triggers or calls Play, and Frames advances the engine. A trigger waits for a frame before it
 * acts, whereas Play changes the state at once. Within a frame the transition comes first and time
 * second, so a newly entered state already has that frame's time. Time left over at the end of a
 * state carries into the next one, and many of the expected numbers follow from this.
 */
#include "platform/animation/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace Platform;

namespace {

// Frame counts translate directly into seconds: three frames are 0.3 s. Sums of 0.1 are not exact
// in binary, which is why most times are compared with a tolerance.
constexpr double kDt = 0.1;

// Records the operations markers call on it.
struct MarkerProbe : Component {
    std::vector<std::string> calls;
    // Left empty by the tests here, so Broken fails when it goes through it. That gives the marker
    // test an operation that is found but cannot complete.
    Ref<GameObject> missing;
    void Ping() { calls.push_back("Ping"); }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
    void Broken() { missing->SetActive(false); }
};

// Has a Say of another argument kind: a string marker must not reach it.
struct IntSayer : Component {
    int said = 0;
    void Say(int n) { said += n; }
};

// Built on first use and then shared by the fixtures. As a function-local static it outlives each
// test's engine, which is constructed from it.
const TypeRegistry& Registry() {
    static const TypeRegistry r = [] {
        TypeRegistry reg;
        // The platform's types are registered along with the two test types, since the panels also
        // use Animator, CanvasGroup, Image and Text.
        RegisterPlatformTypes(reg);
        reg.Component<MarkerProbe>("Test.MarkerProbe")
            .Field(&MarkerProbe::missing, "missing")
            .Op("Ping", &MarkerProbe::Ping)
            .Op<const std::string&>("Say", &MarkerProbe::Say)
            .Op<int>("Count", &MarkerProbe::Count)
            .Op("Broken", &MarkerProbe::Broken);
        // Registered under the same operation name as MarkerProbe's Say but with an int argument,
        // so name and argument kind must both match for a marker to reach it.
        reg.Component<IntSayer>("Test.IntSayer").Op<int>("Say", &IntSayer::Say);
        return reg;
    }();
    return r;
}

// With the defaults this is a resting state: no length, no successor and no loop. A length without
// next or loop gives a state that runs to its end and holds there.
AnimatorState State(std::string name, float length = 0, std::string next = "", bool loop = false) {
    AnimatorState s;
    s.name = std::move(name);
    s.length = length;
    s.next = std::move(next);
    s.loop = loop;
    return s;
}

// The "*" source matches whatever state is current, including the destination itself, and that is
// what lets a trigger restart a running state.
AnimatorTransition AnyTo(std::string to, std::string trigger) {
    return {"*", std::move(to), std::move(trigger)};
}

class AnimatorTest : public ::testing::Test {
  protected:
    // Set before a test builds anything, because some tests read the trace lines back through
    // Texts.
    void SetUp() override { e.trace().SetKeepLines(true); }

    // An object "Panel" with an animator playing `c` and a marker probe.
    Animator* Make(AnimatorController c) {
        // The controller has to be in place before EndBuild, as the animator enters its first
        // state without waiting for a frame. A second Make in the same test adds another panel and
        // redirects the fixture's pointers to it.
        e.BeginBuild();
        object = e.CreateObject("Panel");
        animator = object->AddComponent<Animator>();
        animator->controller = std::make_shared<AnimatorController>(std::move(c));
        probe = object->AddComponent<MarkerProbe>();
        e.EndBuild();
        return animator;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(kDt);
    }

    Engine e{Registry()};
    GameObject* object = nullptr;
    Animator* animator = nullptr;
    MarkerProbe* probe = nullptr;
};

// A and B can be reached from any state, while "OnlyFromIdle" works from Idle alone. A and B last
// 1 s with no successor, so a test shorter than that sees their time simply rise.
AnimatorController ThreeStates() {
    AnimatorController c;
    c.defaultState = "Idle";
    c.states = {State("Idle"), State("A", 1), State("B", 1)};
    c.transitions = {AnyTo("A", "A"), AnyTo("B", "B"), {"Idle", "B", "OnlyFromIdle"}};
    return c;
}

}  // namespace

TEST(CurveTest, LinearBetweenKeysAndClampedOutside) {
    // The keys are unevenly spaced so that the interpolation must use the gap between them: at t =
    // 2 it is 10 + (2 - 1) / (3 - 1) * 20 = 20. Before the first key and after the last one, the
    // nearest key's value holds.
    const Curve curve{CurveProperty::X, {{0, 0}, {1, 10}, {3, 30}}};
    const struct {
        float t, value;
    } cases[] = {{-1, 0}, {0, 0}, {0.5f, 5}, {1, 10}, {2, 20}, {3, 30}, {5, 30}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.value) << c.t;
    // No keys gives 0, and a single key gives its value even at a time before it.
    EXPECT_EQ(Curve{}.Evaluate(1), 0);
    EXPECT_EQ((Curve{CurveProperty::Y, {{2, 7}}}).Evaluate(0), 7);
}

TEST_F(AnimatorTest, StartsInTheDefaultStateOrTheFirst) {
    Make(ThreeStates());
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    AnimatorController noDefault = ThreeStates();
    noDefault.defaultState = "";
    // Swapping puts B first, so the fallback to the first state gives a different answer from the
    // usual default, Idle.
    std::swap(noDefault.states[0], noDefault.states[2]);
    Make(std::move(noDefault));
    EXPECT_EQ(animator->CurrentStateName(), "B");
}

TEST_F(AnimatorTest, TriggerIsConsumedAndTheLastRequestInAFrameWins) {
    Make(ThreeStates());
    animator->SetTrigger("A");
    animator->SetTrigger("B");
    EXPECT_FALSE(animator->IsTriggerSet("A")) << "setting a trigger clears the others";
    Frames(1);
    EXPECT_TRUE(animator->IsInState("B"));
    EXPECT_FALSE(animator->IsTriggerSet("B")) << "consumed by the transition";

    // A was reset, and no transition names "Unknown", so the frame must leave B alone.
    animator->SetTrigger("A");
    animator->ResetTrigger("A");
    animator->SetTrigger("Unknown");
    Frames(1);
    EXPECT_TRUE(animator->IsInState("B"));

    // A trigger no transition from the current state names stays set.
    animator->SetTrigger("OnlyFromIdle");
    Frames(2);
    EXPECT_TRUE(animator->IsInState("B"));
    EXPECT_TRUE(animator->IsTriggerSet("OnlyFromIdle"));
    animator->ResetAllTriggers();
    EXPECT_FALSE(animator->IsTriggerSet("OnlyFromIdle"));
}

// The trigger is taken at the start of the first frame, so three frames give 0.3 s. Triggering A
// again resets the time before the frame is added, leaving 0.1 s instead of 0.4 s.
TEST_F(AnimatorTest, TransitionToTheCurrentStateRestartsIt) {
    Make(ThreeStates());
    animator->SetTrigger("A");
    Frames(3);
    EXPECT_NEAR(animator->CurrentStateTime(), 0.3f, 1e-5);
    animator->SetTrigger("A");
    Frames(1);
    EXPECT_TRUE(animator->IsInState("A"));
    EXPECT_NEAR(animator->CurrentStateTime(), 0.1f, 1e-5);
}

// At speed 0 neither time nor transitions move, but the trigger is kept. Once the speed is 2, a
// single frame takes the waiting trigger and adds 0.1 * 2 = 0.2 s to B.
TEST_F(AnimatorTest, SpeedZeroHoldsAndKeepsTheTriggerUntilSpeedReturns) {
    Make(ThreeStates());
    animator->SetTrigger("A");
    Frames(3);
    const float heldTime = animator->CurrentStateTime();
    animator->speed = 0;
    animator->SetTrigger("B");
    Frames(3);
    EXPECT_TRUE(animator->IsInState("A"));
    EXPECT_EQ(animator->CurrentStateTime(), heldTime);
    EXPECT_TRUE(animator->IsTriggerSet("B"));
    animator->speed = 2;
    Frames(1);
    EXPECT_TRUE(animator->IsInState("B"));
    EXPECT_NEAR(animator->CurrentStateTime(), 0.2f, 1e-5) << "time runs at the speed";
}

TEST_F(AnimatorTest, StopPlaybackHoldsUntilPlay) {
    Make(ThreeStates());
    animator->SetTrigger("A");
    Frames(2);
    animator->StopPlayback();
    const float heldTime = animator->CurrentStateTime();
    animator->SetTrigger("B");
    Frames(3);
    EXPECT_TRUE(animator->IsInState("A"));
    EXPECT_EQ(animator->CurrentStateTime(), heldTime);
    // Play both enters B and ends the hold, so the next frame counts again. It acts at once, hence
    // time 0 before a frame has run.
    animator->Play("B");
    EXPECT_TRUE(animator->IsInState("B"));
    EXPECT_EQ(animator->CurrentStateTime(), 0);
    Frames(1);
    EXPECT_NEAR(animator->CurrentStateTime(), 0.1f, 1e-5);
    // An unknown name is ignored and leaves the current state running.
    animator->Play("NoSuchState");
    EXPECT_TRUE(animator->IsInState("B"));
}

TEST_F(AnimatorTest, StatesMoveOnCarryingTimeLoopOrHold) {
    AnimatorController c;
    c.defaultState = "Show";
    c.states = {State("Show", 0.25f, "Shown"), State("Shown", 0.2f, "", true),
                State("Held", 0.15f)};
    c.transitions = {AnyTo("Held", "Hold")};
    Make(std::move(c));
    Frames(3);  // 0.3 s: Show ends at 0.25, Shown has 0.05
    EXPECT_TRUE(animator->IsInState("Shown"));
    EXPECT_NEAR(animator->CurrentStateTime(), 0.05f, 1e-5);
    // Shown goes from 0.05 s to 0.25 s and wraps by its length of 0.2 s, back to 0.05 s. The
    // remainder is kept; a reset to 0 would make loops drift.
    Frames(2);  // 0.25 in a 0.2 loop
    EXPECT_TRUE(animator->IsInState("Shown"));
    EXPECT_NEAR(animator->CurrentStateTime(), 0.05f, 1e-5);
    animator->SetTrigger("Hold");
    // Held has neither a successor nor a loop, so 0.5 s of frames stop at its length, 0.15 s.
    Frames(5);
    EXPECT_TRUE(animator->IsInState("Held"));
    EXPECT_FLOAT_EQ(animator->CurrentStateTime(), 0.15f);
}

// Both states end the moment they are entered, so following successors until time is used up would
// never finish. The test requires that the frame returns and leaves which state it stops in open.
TEST_F(AnimatorTest, ZeroLengthCycleDoesNotHang) {
    AnimatorController c;
    c.defaultState = "A";
    c.states = {State("A", 0, "B"), State("B", 0, "A")};
    Make(std::move(c));
    Frames(2);
    EXPECT_FALSE(animator->CurrentStateName().empty());
}

TEST_F(AnimatorTest, MarkersCallMatchingOperationsInTimeOrder) {
    AnimatorController c;
    c.defaultState = "Intro";
    AnimatorState intro = State("Intro", 0.35f, "Loop");
    // The markers are listed out of time order on purpose. Three of them share 0.2 s, and neither
    // the failing one nor the unknown name may keep "Say late" from running at 0.3 s.
    intro.markers = {{0.3f, "Say", Value{std::string("late")}},
                     {0, "Ping", {}},
                     {0.1f, "Count", Value{3}},
                     {0.2f, "Say", Value{std::string("early")}},
                     {0.2f, "Broken", {}},
                     {0.2f, "NoSuchOperation", {}}};
    AnimatorState loop = State("Loop", 0.2f, "", true);
    loop.markers = {{0, "Ping", {}}};
    c.states = {intro, loop};
    Make(std::move(c));
    auto* sayer = object->AddComponent<IntSayer>();

    Frames(1);  // entering fires the time-0 marker; 0.1 is reached in the same tick
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Ping", "Count 3"}));
    // The total is now 0.4 s: Intro ends at 0.35 s and Loop begins with the remaining 0.05 s,
    // which fires its time-0 marker on entry.
    Frames(3);  // 0.2, 0.3, then Loop entered at 0.05
    EXPECT_EQ(probe->calls,
              (std::vector<std::string>{"Ping", "Count 3", "Say early", "Say late", "Ping"}));
    EXPECT_EQ(sayer->said, 0) << "a string marker does not reach Say(int)";
    // The one error comes from Broken; a marker whose operation no component has is passed over
    // without a line.
    EXPECT_EQ(e.trace().Texts("error").size(), 1u) << "the failing marker call is reported once";
    probe->calls.clear();
    // Loop runs from 0.05 s to 0.45 s and wraps at 0.2 s and 0.4 s, so its time-0 marker fires
    // twice.
    Frames(4);  // 0.4 s more in a 0.2 s loop
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Ping", "Ping"}));
}

TEST_F(AnimatorTest, CurvesDrivePositionScaleRotationAndAlpha) {
    AnimatorController c;
    AnimatorState s = State("Move", 1);
    // Each curve starts at 0 and reaches its target after 1 s, so after five frames every property
    // should be at half its target. The single Scale curve drives both x and y.
    auto ramp = [](CurveProperty p, float to) { return Curve{p, {{0, 0}, {1, to}}}; };
    s.curves = {ramp(CurveProperty::X, 100), ramp(CurveProperty::Y, -50),
                ramp(CurveProperty::Scale, 4), ramp(CurveProperty::Rotation, 90),
                ramp(CurveProperty::Alpha, 1)};
    c.states = {s};
    Make(c);
    // Added after Make, so the target for the alpha has to be found after the animator has
    // started.
    auto* group = object->AddComponent<CanvasGroup>();
    auto* image = object->AddComponent<Image>();
    Frames(5);
    EXPECT_NEAR(object->localPosition.x, 50, 1e-3);
    EXPECT_NEAR(object->localPosition.y, -25, 1e-3);
    EXPECT_NEAR(object->scale.x, 2, 1e-5);
    EXPECT_NEAR(object->scale.y, 2, 1e-5);
    EXPECT_NEAR(object->rotation, 45, 1e-3);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5);
    EXPECT_EQ(image->color.a, 1) << "a CanvasGroup takes the alpha first";
}

// The fade falls from 1 to 0 over 1 s, which gives 0.7 after three frames. With Image and Text on
// one panel the Image takes it and the Text stays at 1; the second panel has just a Text, which
// then receives it.
TEST_F(AnimatorTest, AlphaFallsBackToImageThenText) {
    AnimatorController c;
    AnimatorState s = State("Fade", 1);
    s.curves = {{CurveProperty::Alpha, {{0, 1}, {1, 0}}}};
    c.states = {s};

    Make(c);
    auto* image = object->AddComponent<Image>();
    auto* text = object->AddComponent<Text>();
    Frames(3);
    EXPECT_NEAR(image->color.a, 0.7f, 1e-5);
    EXPECT_EQ(text->color.a, 1);

    Make(c);
    text = object->AddComponent<Text>();
    Frames(3);
    EXPECT_NEAR(text->color.a, 0.7f, 1e-5);
}

// The trigger set before tracing was switched on is not added later, so "Panel B" is the only
// line: the object's name, then the trigger.
TEST_F(AnimatorTest, TriggersAreTracedWhenAnimatorTracingIsOn) {
    Make(ThreeStates());
    animator->SetTrigger("A");
    EXPECT_TRUE(e.trace().Texts("anim").empty());
    e.trace().SetAnimatorTracing(true);
    animator->SetTrigger("B");
    EXPECT_EQ(e.trace().Texts("anim"), (std::vector<std::string>{"Panel B"}));
}

TEST_F(AnimatorTest, RegisteredForStoryEvents) {
    const TypeInfo* type = Registry().Find("Animator");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->FindField("controller"), nullptr);
    EXPECT_NE(type->FindField("speed"), nullptr);
    Make(ThreeStates());
    // Looks up the operation by name and argument kind and calls it with a plain Value, without
    // naming the C++ method. It still only sets the trigger, so a frame has to follow before the
    // state changes.
    type->Call(*animator, *type->FindOperation("SetTrigger", ArgKind::String),
               Value{std::string("A")});
    Frames(1);
    EXPECT_TRUE(animator->IsInState("A"));
}

// An animator held at the end of a state has no turns (the window may sleep) until a
// trigger or Play gives it work; a looping state keeps it at work.
TEST_F(AnimatorTest, AHeldAnimatorHasNoTurnsUntilItHasWork) {
    AnimatorController c;
    c.defaultState = "Idle";
    c.states = {State("Idle"), State("Show", 0.3f, "Shown"), State("Shown"),
                State("Spin", 1, "", true)};
    c.transitions = {AnyTo("Show", "Show")};
    Make(std::move(c));
    Frames(2);
    // Infinity means that nothing is waiting for a frame. Idle has no length, successor or loop,
    // so time could not change it.
    EXPECT_TRUE(std::isinf(e.SecondsUntilWork()));
    animator->SetTrigger("Show");
    // The trigger must count as work immediately, before a frame has run; otherwise a sleeping
    // window would never wake to take it.
    EXPECT_EQ(e.SecondsUntilWork(), 0);
    Frames(1);
    EXPECT_TRUE(animator->IsInState("Show"));
    // Show needs 0.3 s and then passes into the resting state Shown, so the six frames since the
    // trigger end with no work again.
    Frames(5);
    EXPECT_TRUE(animator->IsInState("Shown"));
    EXPECT_TRUE(std::isinf(e.SecondsUntilWork()));
    animator->Play("Spin");
    Frames(30);
    EXPECT_EQ(e.SecondsUntilWork(), 0);
    EXPECT_NEAR(animator->CurrentStateTime(), 0.0f, 1e-4) << "30 frames of 0.1 s: 3 loops";
}

TEST_F(AnimatorTest, AStateThatMovesOnLeavesItsEndPose) {
    // A fade that ends inside a frame and moves to a state without curves ends fully shown.
    AnimatorController c;
    AnimatorState show = State("Show", 0.3f, "Shown");
    // After two frames the alpha is 0.2 / 0.3, about 0.67. If Show were left without applying its
    // last key, the alpha would stay there, since Shown has no curve to correct it.
    show.curves = {Curve{CurveProperty::Alpha, {{0, 0}, {0.3f, 1}}}};
    c.states = {show, State("Shown", 1, "", true)};
    Make(c);
    auto* group = object->AddComponent<CanvasGroup>();
    Frames(30);
    EXPECT_TRUE(animator->IsInState("Shown"));
    EXPECT_FLOAT_EQ(group->alpha, 1);
}
