#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform::loader {

// Checks of a load that need nothing from it once queued (inflating an image's pixels is the
// costly one), done on a few worker threads while the load goes on. Without threads (the
// browser build) each check is done when it is queued.
class BackgroundChecks {
  public:
    BackgroundChecks() = default;
    ~BackgroundChecks();
    BackgroundChecks(const BackgroundChecks&) = delete;
    BackgroundChecks& operator=(const BackgroundChecks&) = delete;

    // Queues a check; it gives "" when what it checks is sound, else what is wrong. The
    // number returned picks its result out of Finish().
    size_t Add(std::function<std::string()> check);
    // Whether check `index` has ended and found nothing wrong (without waiting for it).
    bool Passed(size_t index);
    // Waits for every queued check; their results by number.
    std::vector<std::string> Finish();

  private:
    void Work();
    // Takes the first queued check and runs it with the lock let go (held on entry and exit).
    void RunNext(std::unique_lock<std::mutex>& lock);
    void Stop();

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    struct Queued {
        size_t index;
        std::function<std::string()> check;
    };
    // Checks are taken out of the queue under the lock; results are written under it.
    std::deque<Queued> queue_;
    std::vector<std::string> results_;
    std::vector<char> finished_;  // by number: the result is in
    size_t running_ = 0;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace Platform::loader
