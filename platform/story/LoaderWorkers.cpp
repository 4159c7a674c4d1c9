#include "platform/story/LoaderWorkers.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/story/HelperThread.h"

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

}  // namespace Platform::loader
