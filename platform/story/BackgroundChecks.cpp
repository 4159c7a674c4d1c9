#include "platform/story/BackgroundChecks.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace Platform::loader {

namespace {
// A few workers: each holds one file's bytes (up to 64 MiB) while it checks them.
constexpr unsigned kMostWorkers = 4;

std::string Run(const std::function<std::string()>& check) {
    try {
        return check();
    } catch (const std::exception& e) {
        return std::string("it could not be checked: ") + e.what();
    }
}
}  // namespace

BackgroundChecks::~BackgroundChecks() {
    Stop();
}

size_t BackgroundChecks::Add(std::function<std::string()> check) {
#ifdef __EMSCRIPTEN__
    results_.push_back(Run(check));
    finished_.push_back(1);
    return results_.size() - 1;
#else
    bool another = false;
    size_t index = 0;
    {
        std::lock_guard lock(mutex_);
        index = results_.size();
        results_.emplace_back();
        finished_.push_back(0);
        queue_.push_back({index, std::move(check)});
        const unsigned most = std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers);
        another = workers_.size() < most && workers_.size() < queue_.size() + running_;
    }
    if (another) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // No thread to be had: what is queued runs in Finish().
        }
    }
    wake_.notify_one();
    return index;
#endif
}

std::vector<std::string> BackgroundChecks::Finish() {
#ifndef __EMSCRIPTEN__
    std::unique_lock lock(mutex_);
    // The caller takes what is still queued rather than waiting idle.
    while (!queue_.empty()) RunNext(lock);
    done_.wait(lock, [this] { return running_ == 0; });
    lock.unlock();
    Stop();
#endif
    finished_.clear();
    return std::exchange(results_, {});
}

bool BackgroundChecks::Passed(size_t index) {
    std::lock_guard lock(mutex_);
    return index < finished_.size() && finished_[index] && results_[index].empty();
}

void BackgroundChecks::Work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) return;  // closing
        RunNext(lock);
    }
}

void BackgroundChecks::RunNext(std::unique_lock<std::mutex>& lock) {
    Queued next = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    std::string result = Run(next.check);
    lock.lock();
    results_[next.index] = std::move(result);
    finished_[next.index] = 1;
    if (--running_ == 0) done_.notify_all();
}

void BackgroundChecks::Stop() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        queue_.clear();  // a load given up: what has not begun is not needed
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    closing_ = false;
}

}  // namespace Platform::loader
