#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Platform::loader {

// Checks of a load that need nothing from it once queued (inflating an image's pixels is the
// costly one), done on the loader's workers while the load goes on. Without them (the browser
// build, one core) each check is done when it is queued or when the load finishes.
class BackgroundChecks {
  public:
    BackgroundChecks();
    // Checks not begun are dropped; one under way is waited for.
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
    // Shared with the jobs given to the workers, which may start after the checks are gone.
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        struct Queued {
            size_t index;
            std::function<std::string()> check;
        };
        // Checks are taken out of the queue under the lock; results are written under it.
        std::deque<Queued> queue;
        std::vector<std::string> results;
        std::vector<char> finished;  // by number: the result is in
        size_t running = 0;

        // Takes the first queued check and runs it with the lock let go (held on entry and
        // exit).
        void RunNext(std::unique_lock<std::mutex>& lock);
    };
    std::shared_ptr<State> state_;
};

}  // namespace Platform::loader
