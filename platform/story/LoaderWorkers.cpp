#include "platform/story/LoaderWorkers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace Platform::loader {

namespace {
constexpr unsigned kMostWorkers = 4;

struct Workers {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    unsigned started = 0, idle = 0;

    void Work() {
        std::unique_lock lock(mutex);
        while (true) {
            ++idle;
            wake.wait(lock, [this] { return !jobs.empty(); });
            --idle;
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            job();  // jobs catch what they throw
            job = nullptr;
            lock.lock();
        }
    }
};

// Never destroyed: the workers wait on it until the process ends.
Workers& Pool() {
    static Workers& workers = *new Workers;
    return workers;
}
}  // namespace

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
    if (w.idle <= w.jobs.size() && w.started < most) {
        try {
            std::thread([&w] { w.Work(); }).detach();
            ++w.started;
        } catch (const std::system_error&) {
            if (w.started == 0) return false;  // no thread to be had: the caller does it
        }
    }
    w.jobs.push_back(std::move(job));
    w.wake.notify_one();
    return true;
#endif
}

}  // namespace Platform::loader
