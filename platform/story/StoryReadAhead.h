// Inside the story loader: story JSON files read and parsed ahead on worker threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/story/StoryJson.h"

namespace Platform {

// Reads story files before the load asks for them: each file asked for, and each further
// ".json" file its strings name, is read and parsed by ReadStoryJson on a few workers, so the
// load finds it parsed. Reading ahead changes nothing a load reports: a file is taken with its
// problems exactly as a read on the spot gives them, and one never asked for is read on the
// spot. Without threads (the browser build) nothing is read ahead.
class StoryReadAhead {
  public:
    explicit StoryReadAhead(std::filesystem::path storyFolder);
    ~StoryReadAhead();
    StoryReadAhead(const StoryReadAhead&) = delete;
    StoryReadAhead& operator=(const StoryReadAhead&) = delete;

    // Starts reading `relative` (a path inside the story folder) unless it was asked for
    // before; once read, the ".json" files its strings name are asked for too.
    void Ask(const std::string& relative);
    // The read of `relative`: waited for, or done here when no worker has begun it; nothing
    // when it was never asked for or was taken already.
    std::optional<JsonFile> Take(const std::string& relative);

  private:
    enum class State { Queued, Reading, Read, Taken };
    struct Entry {
        State state = State::Queued;
        std::optional<JsonFile> file;  // none: the read failed, and is done again on the spot
    };

    void Work();
    // Reads `relative` with the lock let go (held on entry and exit) and asks for what it names.
    void Read(std::unique_lock<std::mutex>& lock, const std::string& relative);
    void AskLocked(const std::string& relative);
    void Stop();

    std::filesystem::path folder_;
    std::optional<std::filesystem::path> resolvedFolder_;
    std::mutex mutex_;
    std::condition_variable wake_, read_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::deque<std::string> queue_;
    size_t asked_ = 0;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace Platform
