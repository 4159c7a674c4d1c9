#include "platform/story/StoryReadAhead.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/story/LoaderWorkers.h"
#include "platform/story/MediaHeaders.h"
#include "platform/story/MediaLimits.h"
#include "platform/story/StorySession.h"

namespace Platform {

namespace fs = std::filesystem;

namespace {
// A story naming more files than this has the rest read on the spot.
constexpr size_t kMostFiles = 1024;

// The pixels of an image with this header when the loader goes on to check its data.
std::optional<uint64_t> CheckedPixels(const StoryReadAhead::ImageHead& image) {
    if (!image.fileSize || !image.head || *image.fileSize > kMaxImageFileBytes) return std::nullopt;
    const auto size = ReadPngSize(*image.head, nullptr);
    if (!size) return std::nullopt;
    const auto width = static_cast<uint64_t>(size->first);
    const auto height = static_cast<uint64_t>(size->second);
    if (!ImageSizeProblem(width, height).empty()) return std::nullopt;
    return width * height;
}
}  // namespace

StoryReadAhead::StoryReadAhead(std::filesystem::path storyFolder, bool checkPixels)
    : folder_(std::move(storyFolder)),
      resolvedFolder_(ResolveStoryFolder(folder_)),
      checkPixels_(checkPixels) {}

void StoryReadAhead::Ask(const std::string& relative) {
#ifndef __EMSCRIPTEN__
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        queued = Queue(Kind::Json, relative);
    }
    StartJobs(queued ? 1 : 0);
#else
    (void)relative;
#endif
}

bool StoryReadAhead::Queue(Kind kind, const std::string& relative, uint64_t weight) {
    // A data check is asked for by its image's header, not named by a story file.
    const bool file = kind != Kind::ImageData;
    if (closing_ || (file && asked_ >= kMostFiles)) return false;
    bool added = false;
    switch (kind) {
        case Kind::Json:
            added = json_.try_emplace(relative).second;
            break;
        case Kind::ImageHead:
            added = images_.try_emplace(relative).second;
            break;
        case Kind::SoundHead:
            added = sounds_.try_emplace(relative).second;
            break;
        case Kind::ImageData: {
            const auto [slot, isNew] = imageData_.try_emplace(relative);
            if (!isNew) return false;
            slot->second.weight = weight;
            // Behind every larger image queued, ahead of every smaller one.
            auto& queue = queues_[static_cast<int>(kind)];
            const auto before = std::find_if(queue.begin(), queue.end(), [&](const auto& queued) {
                return imageData_.find(queued)->second.weight < weight;
            });
            queue.insert(before, relative);
            return true;
        }
    }
    if (!added) return false;
    if (file) ++asked_;
    queues_[static_cast<int>(kind)].push_back(relative);
    return true;
}

void StoryReadAhead::StartJobs(size_t count) {
    // One job a file: a worker reads whichever file is first in line by then. With no worker
    // the file waits to be read when it is taken.
    for (size_t i = 0; i < count; ++i)
        loader::RunOnWorker([self = shared_from_this()] { self->RunNext(); });
}

bool StoryReadAhead::Unqueue(Kind kind, const std::string& relative) {
    auto& queue = queues_[static_cast<int>(kind)];
    auto it = std::find(queue.begin(), queue.end(), relative);
    if (it == queue.end()) return false;
    queue.erase(it);
    return true;
}

template <class T>
std::optional<T> StoryReadAhead::TakeSlot(Slots<T>& slots, Kind kind, const std::string& relative) {
    std::unique_lock lock(mutex_);
    auto it = slots.find(relative);
    if (it == slots.end() || it->second.state == State::Taken) return std::nullopt;
    if (it->second.state == State::Queued) {
        if (!Unqueue(kind, relative)) return std::nullopt;  // dropped by Close
        Run(lock, kind, relative);
    }
    read_.wait(lock, [&] { return it->second.state == State::Read; });
    it->second.state = State::Taken;
    return std::exchange(it->second.result, std::nullopt);
}

std::optional<JsonFile> StoryReadAhead::Take(const std::string& relative) {
    return TakeSlot(json_, Kind::Json, relative);
}

std::optional<StoryReadAhead::ImageHead> StoryReadAhead::TakeImage(const std::string& relative) {
    return TakeSlot(images_, Kind::ImageHead, relative);
}

std::optional<StoryReadAhead::SoundHead> StoryReadAhead::TakeSound(const std::string& relative) {
    return TakeSlot(sounds_, Kind::SoundHead, relative);
}

std::optional<std::string> StoryReadAhead::ImageDataProblem(const std::string& relative) {
    return TakeSlot(imageData_, Kind::ImageData, relative);
}

std::optional<std::string> StoryReadAhead::ImageDataProblemIfChecked(const std::string& relative) {
    std::lock_guard lock(mutex_);
    auto it = imageData_.find(relative);
    if (it == imageData_.end() || it->second.state != State::Read) return std::nullopt;
    return it->second.result;
}

void StoryReadAhead::Close() {
    std::unique_lock lock(mutex_);
    closing_ = true;
    queues_[static_cast<int>(Kind::Json)].clear();
    queues_[static_cast<int>(Kind::ImageHead)].clear();
    queues_[static_cast<int>(Kind::SoundHead)].clear();
    // Image data the load never asked about is not checked; what it took is, for
    // ImageDataProblem, here when no worker has begun it.
    auto& data = queues_[static_cast<int>(Kind::ImageData)];
    data.erase(std::remove_if(data.begin(), data.end(),
                              [this](const std::string& relative) {
                                  return images_.find(relative)->second.state != State::Taken;
                              }),
               data.end());
    while (RunQueuedImage(lock)) {
    }
    read_.wait(lock, [this] { return reading_ == 0; });
}

bool StoryReadAhead::CheckQueuedImage() {
    std::unique_lock lock(mutex_);
    return RunQueuedImage(lock);
}

bool StoryReadAhead::RunQueuedImage(std::unique_lock<std::mutex>& lock) {
    auto& data = queues_[static_cast<int>(Kind::ImageData)];
    if (data.empty()) return false;
    const std::string next = std::move(data.front());
    data.pop_front();
    Run(lock, Kind::ImageData, next);
    return true;
}

void StoryReadAhead::RunNext() {
    std::unique_lock lock(mutex_);
    for (int k = 0; k < 4; ++k) {
        if (queues_[k].empty()) continue;
        const std::string next = std::move(queues_[k].front());
        queues_[k].pop_front();
        Run(lock, static_cast<Kind>(k), next);
        return;
    }
}

template <class T, class Work>
void StoryReadAhead::RunSlot(std::unique_lock<std::mutex>& lock, Slots<T>& slots,
                             const std::string& relative, const Work& work) {
    slots.find(relative)->second.state = State::Reading;
    ++reading_;
    lock.unlock();
    std::optional<T> result;
    Asks asks;
    try {
        result = work(asks);
    } catch (...) {
        result.reset();  // done again on the spot, where a failure is reported as it comes
    }
    lock.lock();
    // What it names is asked for before it is told read, so that a load taking it finds the
    // data check of an image already asked for.
    size_t queued = 0;
    for (const Asked& ask : asks) queued += Queue(ask.kind, ask.relative, ask.weight) ? 1 : 0;
    Slot<T>& slot = slots.find(relative)->second;
    slot.result = std::move(result);
    slot.state = State::Read;
    --reading_;
    read_.notify_all();
    if (queued > 0) {
        lock.unlock();
        StartJobs(queued);
        lock.lock();
    }
}

void StoryReadAhead::Run(std::unique_lock<std::mutex>& lock, Kind kind,
                         const std::string& relative) {
    switch (kind) {
        case Kind::Json:
            return RunSlot(lock, json_, relative,
                           [&](Asks& asks) { return ReadJson(relative, asks); });
        case Kind::ImageHead:
            return RunSlot(lock, images_, relative,
                           [&](Asks& asks) { return ReadImageHead(relative, asks); });
        case Kind::SoundHead:
            return RunSlot(lock, sounds_, relative, [&](Asks&) { return ReadSoundHead(relative); });
        case Kind::ImageData:
            return RunSlot(lock, imageData_, relative,
                           [&](Asks&) { return CheckImageData(relative); });
    }
}

std::optional<JsonFile> StoryReadAhead::ReadJson(const std::string& relative, Asks& asks) const {
    JsonFile file = ReadStoryJson(folder_, relative, resolvedFolder_ ? &*resolvedFolder_ : nullptr);
    // In the order the file names them, which is about the order the load comes to them.
    if (file.value)
        for (const std::string& s : file.fileNames) {
            if (HasSuffix(s, ".json"))
                asks.push_back({Kind::Json, s});
            else if (HasSuffix(s, ".png"))
                asks.push_back({Kind::ImageHead, s});
            else
                asks.push_back({Kind::SoundHead, s});
        }
    return file;
}

std::optional<fs::path> StoryReadAhead::LocatedFile(const std::string& relative) const {
    auto located =
        ResolveStoryPath(folder_, relative, nullptr, resolvedFolder_ ? &*resolvedFolder_ : nullptr);
    std::error_code error;
    if (!located || !fs::is_regular_file(fs::status(*located, error)) || error) return std::nullopt;
    return located;
}

std::optional<StoryReadAhead::ImageHead> StoryReadAhead::ReadImageHead(const std::string& relative,
                                                                       Asks& asks) const {
    auto located = LocatedFile(relative);
    if (!located) return std::nullopt;
    ImageHead found;
    found.located = std::move(*located);
    std::error_code error;
    const uint64_t size = fs::file_size(found.located, error);
    if (!error) found.fileSize = size;
    found.head = loader::ReadBytes(found.located, 4096);
    // The load checks the data of an image whose header it accepts.
    if (const auto pixels = CheckedPixels(found))
        asks.push_back({Kind::ImageData, relative, *pixels});
    return found;
}

std::optional<StoryReadAhead::SoundHead> StoryReadAhead::ReadSoundHead(
    const std::string& relative) const {
    auto located = LocatedFile(relative);
    if (!located) return std::nullopt;
    SoundHead found;
    found.located = std::move(*located);
    std::error_code error;
    found.fileSize = fs::file_size(found.located, error);
    if (found.fileSize <= kMaxAudioFileBytes) {
        // Read and looked at as the load does, and let go: only what it found is kept.
        const auto bytes = loader::ReadBytes(found.located, kMaxAudioFileBytes);
        found.read = bytes.has_value();
        if (bytes) found.format = ReadAudioFormat(*bytes, &found.why);
    }
    return found;
}

std::optional<std::string> StoryReadAhead::CheckImageData(const std::string& relative) const {
    auto located = LocatedFile(relative);
    if (!located) return std::nullopt;
    return loader::ImageDataProblem(*located, relative, checkPixels_);
}

}  // namespace Platform
