/*
 * Checks that a component added to an object has its Update called once per engine frame: two
 * frames, two updates.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

using namespace Platform;

namespace {
struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};
}  // namespace

TEST(Smoke, UpdateRuns) {
    Engine e;
    auto* o = e.CreateObject("A");
    auto* c = o->AddComponent<Counter>();
    e.Frame(1.0f / 60);
    e.Frame(1.0f / 60);
    EXPECT_EQ(c->updates, 2);
}
