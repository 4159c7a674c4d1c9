#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/story/HelperThread.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace Platform {
namespace {

// The wait ends with the work: what the work did is seen, what it threw is given back, and a
// helper nobody waited for is waited for as it goes.
TEST(HelperThread, WaitsForTheWorkAndGivesBackWhatItThrew) {
    int result = 0;
    HelperThread sums([&result] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        result = 42;
    });
    EXPECT_EQ(sums.Wait(), nullptr);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(sums.Wait(), nullptr) << "waiting again returns at once";

    HelperThread fails([] { throw std::runtime_error("no types"); });
    const std::exception_ptr failed = fails.Wait();
    ASSERT_NE(failed, nullptr);
    try {
        std::rethrow_exception(failed);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no types");
    }

    std::atomic<bool> ran{false};
    {
        HelperThread unwaited([&ran] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ran = true;
        });
    }
    EXPECT_TRUE(ran);
}

#if defined(__linux__)
// A thread on its creator's core moves off it and is left with the cores it may use.
TEST(HelperThread, LeavingTheCreatorsCoreKeepsTheCoresAThreadMayUse) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    const int here = CurrentCore();
    ASSERT_GE(here, 0);
    LeaveCore(here);
    cpu_set_t after;
    ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
    LeaveCore(-1);  // a creator whose core is not known: nothing to do
    EXPECT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
}
#endif

}  // namespace
}  // namespace Platform
