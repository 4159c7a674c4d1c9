#include "platform/story/StoryReadAhead.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <utility>

namespace Platform {

namespace {
// A few workers; a story naming more files than this has the rest read on the spot.
constexpr unsigned kMostWorkers = 3;
constexpr size_t kMostFiles = 1024;

bool NamesJsonFile(const std::string& s) {
    constexpr std::string_view kEnd = ".json";
    return s.size() > kEnd.size() && s.compare(s.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
}

template <class F>
void ForEachString(const nlohmann::json& value, const F& f) {
    if (value.is_string()) {
        f(value.get_ref<const std::string&>());
    } else if (value.is_structured()) {
        for (const auto& item : value) ForEachString(item, f);
    }
}
}  // namespace

StoryReadAhead::StoryReadAhead(std::filesystem::path storyFolder)
    : folder_(std::move(storyFolder)), resolvedFolder_(ResolveStoryFolder(folder_)) {}

StoryReadAhead::~StoryReadAhead() {
    Stop();
}

void StoryReadAhead::Ask(const std::string& relative) {
#ifndef __EMSCRIPTEN__
    std::unique_lock lock(mutex_);
    AskLocked(relative);
#else
    (void)relative;
#endif
}

void StoryReadAhead::AskLocked(const std::string& relative) {
    if (closing_ || asked_ >= kMostFiles || entries_.count(relative)) return;
    entries_.emplace(relative, Entry{});
    queue_.push_back(relative);
    ++asked_;
    const unsigned most = std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers + 1) - 1;
    if (workers_.size() < most && workers_.size() < queue_.size()) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // No thread to be had: the file is read when it is taken.
        }
    }
    wake_.notify_one();
}

std::optional<JsonFile> StoryReadAhead::Take(const std::string& relative) {
    std::unique_lock lock(mutex_);
    auto it = entries_.find(relative);
    if (it == entries_.end() || it->second.state == State::Taken) return std::nullopt;
    if (it->second.state == State::Queued) {
        // Not begun: read here rather than wait for a worker to come to it.
        queue_.erase(std::find(queue_.begin(), queue_.end(), relative));
        Read(lock, relative);
    }
    read_.wait(lock, [&] { return it->second.state == State::Read; });
    it->second.state = State::Taken;
    return std::exchange(it->second.file, std::nullopt);
}

void StoryReadAhead::Work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        if (closing_) return;
        const std::string next = std::move(queue_.front());
        queue_.pop_front();
        Read(lock, next);
    }
}

void StoryReadAhead::Read(std::unique_lock<std::mutex>& lock, const std::string& relative) {
    entries_.find(relative)->second.state = State::Reading;
    lock.unlock();
    std::optional<JsonFile> file;
    std::vector<std::string> named;
    try {
        file = ReadStoryJson(folder_, relative, resolvedFolder_ ? &*resolvedFolder_ : nullptr);
        if (file->value)
            ForEachString(*file->value, [&](const std::string& s) {
                if (NamesJsonFile(s)) named.push_back(s);
            });
    } catch (const std::exception&) {
        file.reset();  // read again on the spot, where the failure is reported as it comes
    }
    lock.lock();
    for (const std::string& s : named) AskLocked(s);
    Entry& entry = entries_.find(relative)->second;
    entry.file = std::move(file);
    entry.state = State::Read;
    read_.notify_all();
}

void StoryReadAhead::Stop() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

}  // namespace Platform
