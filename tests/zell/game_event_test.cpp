/*
 * Checks how a raised event reaches its listeners, through a real engine rather than mocks.
 * Enabling a listener registers it with its event and disabling takes it out, so the tests mostly
 * steer registration by switching objects on and off. A raise calls the responses from the latest
 * registration back to the earliest, and each response writes a name to a shared log whose order
 * and length the tests compare. Responses that raise again form a chain, which ends at a bound on
 * nesting, depth or total responses and leaves one error line in the engine's trace.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "zell/GameEvent.h"
#include "zell/GameEventListener.h"
#include "zell/ZellTypes.h"

using namespace Platform;
using ZELL::Events::GameEvent;
using ZELL::Events::GameEventListener;

namespace {

const TypeRegistry& Registry() {
    return TestKit::SharedRegistry<RegisterPlatformTypes, RegisterZellTypes>();
}

// One game event and listeners on objects "A", "B", ... whose responses log their name.
struct Events {
    // Declared before the driver, which is built on it, and so also destroyed after it.
    Engine e{Registry()};
    HeadlessDriver driver{e};
    // The event that the next Listener() call attaches to. The engine owns it through AddAsset; a
    // test may point this at another event to wire up later listeners.
    GameEvent* event = nullptr;
    std::vector<std::string> heard;

    Events() {
        e.trace().SetKeepLines(true);
        e.MakeCurrent();
        e.NewScene("Test");
        event = static_cast<GameEvent*>(e.AddAsset(std::make_unique<GameEvent>()));
    }
    // The component is added and filled in between BeginBuild and EndBuild, so it enables with
    // Event already set. Added outside such a pair, as on "Lost" below, it enables with a null
    // Event and reports an error.
    GameEventListener* Listener(const std::string& name, bool active = true) {
        GameObject* o = e.CreateObject(name);
        o->SetActive(active);
        e.BeginBuild();
        auto* l = o->AddComponent<GameEventListener>();
        l->Event = event;
        // Captures this, so the fixture must stay where it was built. This response is added
        // first: a test's own response runs after the name is logged.
        l->Response.AddListener([this, name] { heard.push_back(name); });
        e.EndBuild();
        return l;
    }
};

TEST(GameEventTest, TheLastRegisteredListenerAnswersFirst) {
    Events t;
    t.Listener("A");
    t.Listener("B");
    t.Listener("C", false);  // not enabled: not registered
    t.event->Raise();
    EXPECT_EQ(t.heard, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(t.event->ListenerCount(), 2u);

    t.heard.clear();
    // Off and on again moves A behind B, giving B, A; enabling C makes it B, A, C, which is
    // answered backwards as C, A, B.
    t.e.FindByPath("A")->SetActive(false);
    t.e.FindByPath("A")->SetActive(true);  // enabled again: now the most recent
    t.e.FindByPath("C")->SetActive(true);
    t.event->Raise();
    EXPECT_EQ(t.heard, (std::vector<std::string>{"C", "A", "B"}));
}

TEST(GameEventTest, RegisteringTwiceKeepsOneEntryAndUnknownUnregistersChangeNothing) {
    Events t;
    GameEventListener* a = t.Listener("A");
    GameEventListener* b = t.Listener("B", false);
    // A registered when it was enabled, so this is the second registration. B is inactive and
    // never got in, which makes its removal below an unknown one.
    t.event->RegisterListener(a);
    EXPECT_EQ(t.event->ListenerCount(), 1u);
    t.event->UnregisterListener(b);
    t.event->UnregisterListener(nullptr);
    EXPECT_EQ(t.event->ListenerCount(), 1u);
    t.event->Raise();
    EXPECT_EQ(t.heard, std::vector<std::string>{"A"});
}

TEST(GameEventTest, AListenerDisablingItselfOrOthersDuringARaise) {
    Events t;
    t.Listener("A");
    t.Listener("B");
    GameEventListener* c = t.Listener("C");
    const Ref<GameEventListener> self(c);
    // C answers first and drops out while B and A are still waiting; both must still be told, and
    // only once.
    c->Response.AddListener([self] { self->SetEnabled(false); });
    t.event->Raise();
    EXPECT_EQ(t.heard, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(t.event->ListenerCount(), 2u);

    // A listener that removes all the others while being told: the gone entries are skipped.
    Events u;
    u.Listener("A");
    u.Listener("B");
    GameEventListener* d = u.Listener("D");
    Engine* engine = &u.e;
    // D registered last, so it answers before A and B have been told. Their removal leaves D the
    // only entry, and the single "D" expected also shows that it is not told twice.
    d->Response.AddListener([engine] {
        engine->FindByPath("A")->SetActive(false);
        engine->FindByPath("B")->SetActive(false);
    });
    u.event->Raise();
    EXPECT_EQ(u.heard, std::vector<std::string>{"D"});
    EXPECT_EQ(u.e.trace().Texts("error"), std::vector<std::string>{});
}

TEST(GameEventTest, ADestroyedListenerLeavesTheEvent) {
    Events t;
    t.Listener("A");
    t.Listener("B");
    t.e.Destroy(t.e.FindByPath("B"));
    t.driver.Step();
    t.event->Raise();
    EXPECT_EQ(t.heard, std::vector<std::string>{"A"});
    EXPECT_EQ(t.event->ListenerCount(), 1u);
}

TEST(GameEventTest, ARaiseInsideItsOwnResponsesEndsAtTheNestingLimit) {
    Events t;
    GameEventListener* a = t.Listener("A");
    GameEvent* event = t.event;
    // Each level logs one "A" before raising again, so the log's length equals the number of
    // nested raises that were let through.
    a->Response.AddListener([event] { event->Raise(); });
    t.event->Raise();
    EXPECT_EQ(t.heard.size(), static_cast<size_t>(GameEvent::kMaxNesting));
    EXPECT_EQ(t.e.trace().Texts("error").size(), 1u);
}

// Listeners that each raise the event again: the depth bound alone let 3^16 responses through
// with three (and with four, more than a run could ever finish). The first bound reached ends
// the whole chain, with one error line.
TEST(GameEventTest, AChainOfRaisesEndsAtItsFirstBoundWithOneErrorLine) {
    Events t;
    GameEvent* event = t.event;
    for (const char* name : {"A", "B", "C", "D"})
        t.Listener(name)->Response.AddListener([event] { event->Raise(); });
    t.event->Raise();
    // D answers first at every level and raises again before C, B or A get a turn. One entry per
    // level means that the unwinding raises do not go on to those three once the bound is hit.
    EXPECT_EQ(t.heard.size(), static_cast<size_t>(GameEvent::kMaxNesting));
    EXPECT_EQ(t.e.trace().Texts("error").size(), 1u);

    // The next raise from outside is a chain of its own, bounded the same way.
    t.heard.clear();
    t.event->Raise();
    EXPECT_EQ(t.heard.size(), static_cast<size_t>(GameEvent::kMaxNesting));
    // The log was cleared but the trace was not, so this counts one error from each chain.
    EXPECT_EQ(t.e.trace().Texts("error").size(), 2u);
}

// A wide fan-out never nests deep: 150 listeners each raising an event with 100 more.
TEST(GameEventTest, AChainOfRaisesIsBoundedInBreadth) {
    Events t;
    GameEvent* first = t.event;
    auto* second = static_cast<GameEvent*>(t.e.AddAsset(std::make_unique<GameEvent>()));
    for (int i = 0; i < 150; ++i)
        t.Listener("A" + std::to_string(i))->Response.AddListener([second] { second->Raise(); });
    // Listeners made from here on join the second event; the 150 above stay on the first.
    // Unbounded, that would be 150 + 150 * 100 = 15150 responses. Each "A" costs 101, so 99 of
    // them use 9999 and the hundredth "A" is the 10000th and last.
    t.event = second;
    for (int i = 0; i < 100; ++i) t.Listener("B" + std::to_string(i));
    first->Raise();
    EXPECT_EQ(t.heard.size(), static_cast<size_t>(GameEvent::kMaxChainResponses));
    const std::vector<std::string> errors = t.e.trace().Texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("more than 10000 responses"), std::string::npos) << errors[0];
}

// Two events whose responses raise each other: the per-event nesting bound is reached by
// neither before the chain's own depth bound.
TEST(GameEventTest, RaisesAcrossEventsAreBoundedInDepth) {
    Events t;
    GameEvent* first = t.event;
    std::vector<GameEvent*> events{first};
    for (int i = 1; i < 100; ++i)
        events.push_back(static_cast<GameEvent*>(t.e.AddAsset(std::make_unique<GameEvent>())));
    for (size_t i = 0; i < events.size(); ++i) {
        t.event = events[i];
        // Links the 100 events in a ring, the last one raising the first. The chain stops at 64,
        // before it gets round, so no event is ever raised inside itself.
        GameEvent* next = events[(i + 1) % events.size()];
        t.Listener("L" + std::to_string(i))->Response.AddListener([next] { next->Raise(); });
    }
    first->Raise();
    EXPECT_EQ(t.heard.size(), static_cast<size_t>(GameEvent::kMaxChainDepth));
    const std::vector<std::string> errors = t.e.trace().Texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nested more than 64 deep"), std::string::npos) << errors[0];
}

TEST(GameEventTest, AListenerWithoutAnEventReportsTheFieldAndTheRunGoesOn) {
    Events t;
    GameObject* o = t.e.CreateObject("Lost");
    // No build bracket here: the component enables at once without an Event, the first error.
    // Deactivating the object gives the second.
    o->AddComponent<GameEventListener>();
    o->SetActive(false);
    t.driver.Step();
    const auto errors = t.e.trace().Texts("error");
    ASSERT_EQ(errors.size(), 2u);  // enabling and disabling
    EXPECT_NE(errors[0].find("Event"), std::string::npos) << errors[0];
}

TEST(GameEventTest, Registration) {
    const TypeInfo* event = Registry().Find("ZELL.Events.GameEvent");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->category, TypeCategory::Asset);
    EXPECT_EQ(event->menuPath, "ZELL/Events/GameEvent");
    EXPECT_NE(event->FindOperation("Raise"), nullptr);
    EXPECT_EQ(event->FindOperation("RegisterListener")->arg, ArgKind::Component);
    const TypeInfo* listener = Registry().Find("ZELL.Events.GameEventListener");
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->menuPath, "ZELL/Events/GameEventListener");
    // Stops the test here on a wrong count, since the checks below index the fields by position.
    ASSERT_EQ(listener->fields.size(), 2u);
    EXPECT_EQ(listener->fields[0].name, "Event");
    EXPECT_EQ(listener->fields[0].description, "Event to register with");
    EXPECT_EQ(listener->fields[1].name, "Response");
    EXPECT_EQ(listener->fields[1].description, "Event responses");
}

}  // namespace
