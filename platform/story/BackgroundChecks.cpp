#include "platform/story/BackgroundChecks.h"

#include <utility>

#include "platform/story/LoaderWorkers.h"

namespace Platform::loader {

namespace {
std::string Run(const std::function<std::string()>& check) {
    try {
        return check();
    } catch (const std::exception& e) {
        return std::string("it could not be checked: ") + e.what();
    } catch (...) {
        return "it could not be checked";
    }
}
}  // namespace

BackgroundChecks::BackgroundChecks() : state_(std::make_shared<State>()) {}

BackgroundChecks::~BackgroundChecks() {
    std::unique_lock lock(state_->mutex);
    state_->queue.clear();  // a load given up: what has not begun is not needed
    state_->done.wait(lock, [this] { return state_->running == 0; });
}

size_t BackgroundChecks::Add(std::function<std::string()> check) {
    size_t index = 0;
    {
        std::lock_guard lock(state_->mutex);
        index = state_->results.size();
        state_->results.emplace_back();
        state_->finished.push_back(0);
        state_->queue.push_back({index, std::move(check)});
    }
    // One job a check: a worker runs whichever check is first in line by then.
    if (RunOnWorker([state = state_] {
            std::unique_lock lock(state->mutex);
            if (!state->queue.empty()) state->RunNext(lock);
        }))
        return index;
    std::unique_lock lock(state_->mutex);  // no worker: checked now
    state_->RunNext(lock);
    return index;
}

std::vector<std::string> BackgroundChecks::Finish() {
    std::unique_lock lock(state_->mutex);
    // The caller takes what is still queued rather than waiting idle.
    while (!state_->queue.empty()) state_->RunNext(lock);
    state_->done.wait(lock, [this] { return state_->running == 0; });
    state_->finished.clear();
    return std::exchange(state_->results, {});
}

bool BackgroundChecks::Passed(size_t index) {
    std::lock_guard lock(state_->mutex);
    return index < state_->finished.size() && state_->finished[index] &&
           state_->results[index].empty();
}

void BackgroundChecks::State::RunNext(std::unique_lock<std::mutex>& lock) {
    Queued next = std::move(queue.front());
    queue.pop_front();
    ++running;
    lock.unlock();
    std::string result = Run(next.check);
    next.check = nullptr;  // what it holds goes before the load is told it has ended
    lock.lock();
    results[next.index] = std::move(result);
    finished[next.index] = 1;
    if (--running == 0) done.notify_all();
}

}  // namespace Platform::loader
