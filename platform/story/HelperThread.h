// Threads of their own for one piece of work each, as the loader and the program start them
// (the builds for a load's checks, parts of the type registration).
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace Platform {

// The core the calling thread runs on; -1 where that is not known.
int CurrentCore();
// Called first by a new thread, with the core its creator ran on when it started
// it. A new thread may be put on its creator's core and take it over, and the creator then
// waits until the scheduler moves one of them (about a millisecond on some machines): a thread
// that finds itself there moves to another of the cores it may use.
void LeaveCore(int creatorCore);

// One piece of work on a thread of its own, waited for by the thread that started it. The wait
// is for the work, not for the thread: a join would also wait for the thread to wind down
// (a quarter of a millisecond at times), so the thread is let go as it starts.
class HelperThread {
  public:
    // Starts `work` (away from this thread's core, as LeaveCore says); throws
    // std::system_error when no thread can be had. The browser build has none to start.
    explicit HelperThread(std::function<void()> work);
    // Waits for the work when nobody did.
    ~HelperThread();
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;

    // Waits for the work to end; what it threw, if anything (nullptr otherwise).
    std::exception_ptr Wait();
    // Whether the work has ended, without waiting for it.
    bool Done();

  private:
    // Shared with the thread, which may still be on its way out when the waiter has gone.
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::exception_ptr failed;
    };
    std::shared_ptr<State> state_;
};

}  // namespace Platform
