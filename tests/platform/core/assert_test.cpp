// The internal checks fire on a broken invariant (they exist in debug and sanitizer builds).
#include "platform/core/Assert.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using namespace Platform;

namespace {

#if defined(COMICSTAGE_ASSERTS)

struct Plain : Component {};

// The root has one child and one component, so 0 is the only valid index and 1, equal to the
// count, is the smallest that must die.
TEST(AssertDeathTest, IndexPastTheChildrenOrComponents) {
    Engine engine;
    engine.MakeCurrent();
    GameObject* root = engine.CreateObject("Root");
    engine.CreateObject("Child", root);
    root->AddComponent<Plain>();
    EXPECT_DEATH(root->Child(1), "child index in range");
    EXPECT_DEATH(root->ComponentAt(1), "component index in range");
}

TEST(AssertDeathTest, HandleSlotOutsideTheTable) {
    EXPECT_DEATH(HandleTable::Get().Resolve(UINT32_MAX, 1), "handle slot in range");
}

// EXPECT_DEATH runs its block in a child process, so clearing the current engine there leaves this
// process as it was.
TEST(AssertDeathTest, NoCurrentEngine) {
    EXPECT_DEATH(
        {
            detail::currentEngine = nullptr;
            Engine::Current();
        },
        "an engine is current");
}

// A new engine has no open build, so EndBuild without BeginBuild must die.
TEST(AssertDeathTest, BuildEndedThatWasNotBegun) {
    Engine engine;
    EXPECT_DEATH(engine.EndBuild(), "a build was begun");
}

#else

TEST(AssertDeathTest, CompiledOutInThisBuild) {
    GTEST_SKIP() << "internal checks are compiled out of release builds";
}

#endif

}  // namespace
