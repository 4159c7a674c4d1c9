#include "platform/story/LoaderWorkers.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

namespace Platform::loader {

#ifndef __EMSCRIPTEN__  // the browser build runs its loader's jobs on the spot
namespace {
constexpr unsigned kMostWorkers = 4;

// Workers that leave once nothing is queued: waking a sleeping thread only to end it (a
// join, the process's end) costs more than starting a new one for the next burst of jobs.
struct Workers {
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
    unsigned running = 0;

    void Work() {
        std::unique_lock lock(mutex);
        while (!jobs.empty()) {
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            job();  // jobs catch what they throw
            job = nullptr;
            lock.lock();
        }
        --running;
    }
};

// Never destroyed: a worker may still be on its way out when the process ends.
Workers& Pool() {
    static Workers& workers = *new Workers;
    return workers;
}
}  // namespace
#endif

bool RunOnWorker(std::function<void()> job) {
#ifdef __EMSCRIPTEN__
    (void)job;
    return false;
#else
    static const unsigned most =
        std::min(std::max(std::thread::hardware_concurrency(), 1u) - 1, kMostWorkers);
    if (most == 0) return false;
    Workers& w = Pool();
    std::lock_guard lock(w.mutex);
    w.jobs.push_back(std::move(job));
    if (w.running < most && w.running < w.jobs.size()) {
        try {
            std::thread([&w, core = CurrentCore()] {
                LeaveCore(core);
                w.Work();
            }).detach();
            ++w.running;
        } catch (const std::system_error&) {
            // No thread to be had: a running worker takes the job, else the caller does it.
            if (w.running == 0) {
                w.jobs.pop_back();
                return false;
            }
        }
    }
    return true;
#endif
}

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

}  // namespace Platform::loader
