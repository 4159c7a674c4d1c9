#include "platform/story/HelperThread.h"

#include <thread>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

namespace Platform {

#ifndef __EMSCRIPTEN__  // the browser build starts no thread of its own
HelperThread::HelperThread(std::function<void()> work) : state_(std::make_shared<State>()) {
    std::thread([state = state_, work = std::move(work), core = CurrentCore()]() mutable {
        LeaveCore(core);
        std::exception_ptr failed;
        try {
            work();
        } catch (...) {
            failed = std::current_exception();
        }
        work = nullptr;  // what it holds goes before the waiter is told the work is done
        std::lock_guard lock(state->mutex);
        state->failed = std::move(failed);
        state->done = true;
        state->ended.notify_all();
    }).detach();
}
#endif

HelperThread::~HelperThread() {
    Wait();
}

bool HelperThread::Done() {
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

std::exception_ptr HelperThread::Wait() {
    std::unique_lock lock(state_->mutex);
    state_->ended.wait(lock, [this] { return state_->done; });
    return state_->failed;
}

int CurrentCore() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    return sched_getcpu();
#else
    return -1;
#endif
}

void LeaveCore(int creatorCore) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (creatorCore < 0 || sched_getcpu() != creatorCore) return;
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2 ||
        !CPU_ISSET(creatorCore, &allowed))
        return;
    // Taking this core out of the thread's set moves it at once; the set given back after
    // does not move it again.
    cpu_set_t others = allowed;
    CPU_CLR(creatorCore, &others);
    if (sched_setaffinity(0, sizeof others, &others) == 0)
        sched_setaffinity(0, sizeof allowed, &allowed);
#else
    (void)creatorCore;
#endif
}

}  // namespace Platform
