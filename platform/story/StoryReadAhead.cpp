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

bool EndsWith(const std::string& s, std::string_view end) {
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

template <class F>
void ForEachString(const nlohmann::json& value, const F& f) {
    if (value.is_string()) {
        f(value.get_ref<const std::string&>());
    } else if (value.is_structured()) {
        for (const auto& item : value) ForEachString(item, f);
    }
}

// Whether the loader goes on to check the data of an image with this header.
bool DataChecked(const StoryReadAhead::ImageHead& image) {
    if (!image.fileSize || !image.head || *image.fileSize > kMaxImageFileBytes) return false;
    const auto size = ReadPngSize(*image.head, nullptr);
    return size &&
           ImageSizeProblem(static_cast<uint64_t>(size->first), static_cast<uint64_t>(size->second))
               .empty();
}
}  // namespace

StoryReadAhead::StoryReadAhead(std::filesystem::path storyFolder, bool checkPixels)
    : folder_(std::move(storyFolder)),
      resolvedFolder_(ResolveStoryFolder(folder_)),
      checkPixels_(checkPixels) {}

void StoryReadAhead::Ask(const std::string& relative) {
#ifndef __EMSCRIPTEN__
    std::unique_lock lock(mutex_);
    AskJson(relative);
#else
    (void)relative;
#endif
}

void StoryReadAhead::AskJson(const std::string& relative) {
    if (closing_ || asked_ >= kMostFiles || entries_.count(relative)) return;
    entries_.emplace(relative, Entry{});
    ++asked_;
    Enqueue(Kind::Json, relative);
}

void StoryReadAhead::AskImage(const std::string& relative) {
    if (closing_ || asked_ >= kMostFiles || images_.count(relative)) return;
    images_.emplace(relative, Image{});
    ++asked_;
    Enqueue(Kind::ImageHead, relative);
}

void StoryReadAhead::AskSound(const std::string& relative) {
    if (closing_ || asked_ >= kMostFiles || sounds_.count(relative)) return;
    sounds_.emplace(relative, Sound{});
    ++asked_;
    Enqueue(Kind::SoundHead, relative);
}

void StoryReadAhead::Enqueue(Kind kind, const std::string& relative) {
    queues_[static_cast<int>(kind)].push_back(relative);
    // One job a file: a worker reads whichever file is first in line by then. With no worker
    // the file waits to be read when it is taken.
    loader::RunOnWorker([self = shared_from_this()] { self->RunNext(); });
}

bool StoryReadAhead::Unqueue(Kind kind, const std::string& relative) {
    auto& queue = queues_[static_cast<int>(kind)];
    auto it = std::find(queue.begin(), queue.end(), relative);
    if (it == queue.end()) return false;
    queue.erase(it);
    return true;
}

std::optional<JsonFile> StoryReadAhead::Take(const std::string& relative) {
    std::unique_lock lock(mutex_);
    auto it = entries_.find(relative);
    if (it == entries_.end() || it->second.state == State::Taken) return std::nullopt;
    // Not begun: read here rather than wait for a worker to come to it (and after Close,
    // the caller reads it).
    if (it->second.state == State::Queued) {
        if (!Unqueue(Kind::Json, relative)) return std::nullopt;
        ReadJson(lock, relative);
    }
    read_.wait(lock, [&] { return it->second.state == State::Read; });
    it->second.state = State::Taken;
    return std::exchange(it->second.file, std::nullopt);
}

std::optional<StoryReadAhead::ImageHead> StoryReadAhead::TakeImage(const std::string& relative) {
    std::unique_lock lock(mutex_);
    auto it = images_.find(relative);
    if (it == images_.end() || it->second.head == State::Taken) return std::nullopt;
    if (it->second.head == State::Queued) {
        if (!Unqueue(Kind::ImageHead, relative)) return std::nullopt;
        ReadImageHead(lock, relative);
    }
    read_.wait(lock, [&] { return it->second.head == State::Read; });
    it->second.head = State::Taken;
    return it->second.found;
}

std::optional<StoryReadAhead::SoundHead> StoryReadAhead::TakeSound(const std::string& relative) {
    std::unique_lock lock(mutex_);
    auto it = sounds_.find(relative);
    if (it == sounds_.end() || it->second.state == State::Taken) return std::nullopt;
    if (it->second.state == State::Queued) {
        if (!Unqueue(Kind::SoundHead, relative)) return std::nullopt;
        ReadSoundHead(lock, relative);
    }
    read_.wait(lock, [&] { return it->second.state == State::Read; });
    it->second.state = State::Taken;
    return std::exchange(it->second.found, std::nullopt);
}

std::optional<std::string> StoryReadAhead::ImageDataProblem(const std::string& relative) {
    std::unique_lock lock(mutex_);
    auto it = images_.find(relative);
    if (it == images_.end() || it->second.head != State::Taken) return std::nullopt;
    if (it->second.data == State::Queued && Unqueue(Kind::ImageData, relative))
        CheckImageData(lock, relative);
    if (it->second.data != State::Reading && it->second.data != State::Read)
        return std::nullopt;  // not checked ahead
    read_.wait(lock, [&] { return it->second.data == State::Read; });
    return it->second.problem;
}

std::optional<std::string> StoryReadAhead::ImageDataProblemIfChecked(const std::string& relative) {
    std::lock_guard lock(mutex_);
    auto it = images_.find(relative);
    if (it == images_.end() || it->second.data != State::Read) return std::nullopt;
    return it->second.problem;
}

void StoryReadAhead::Close() {
    std::unique_lock lock(mutex_);
    closing_ = true;
    queues_[static_cast<int>(Kind::Json)].clear();
    queues_[static_cast<int>(Kind::ImageHead)].clear();
    queues_[static_cast<int>(Kind::SoundHead)].clear();
    // Image data the load never asked about is not checked; what it took is, for
    // ImageDataProblem.
    auto& data = queues_[static_cast<int>(Kind::ImageData)];
    data.erase(std::remove_if(data.begin(), data.end(),
                              [this](const std::string& relative) {
                                  return images_.find(relative)->second.head != State::Taken;
                              }),
               data.end());
    read_.wait(lock, [this] { return reading_ == 0; });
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

void StoryReadAhead::Run(std::unique_lock<std::mutex>& lock, Kind kind,
                         const std::string& relative) {
    switch (kind) {
        case Kind::Json:
            return ReadJson(lock, relative);
        case Kind::ImageHead:
            return ReadImageHead(lock, relative);
        case Kind::SoundHead:
            return ReadSoundHead(lock, relative);
        case Kind::ImageData:
            return CheckImageData(lock, relative);
    }
}

void StoryReadAhead::ReadJson(std::unique_lock<std::mutex>& lock, const std::string& relative) {
    entries_.find(relative)->second.state = State::Reading;
    ++reading_;
    lock.unlock();
    std::optional<JsonFile> file;
    std::vector<std::string> json, images, sounds;
    try {
        file = ReadStoryJson(folder_, relative, resolvedFolder_ ? &*resolvedFolder_ : nullptr);
        if (file->value)
            ForEachString(*file->value, [&](const std::string& s) {
                if (EndsWith(s, ".json"))
                    json.push_back(s);
                else if (EndsWith(s, ".png"))
                    images.push_back(s);
                else if (EndsWith(s, ".wav") || EndsWith(s, ".ogg"))
                    sounds.push_back(s);
            });
    } catch (...) {
        file.reset();  // read again on the spot, where the failure is reported as it comes
    }
    lock.lock();
    for (const std::string& s : json) AskJson(s);
    for (const std::string& s : images) AskImage(s);
    for (const std::string& s : sounds) AskSound(s);
    Entry& entry = entries_.find(relative)->second;
    entry.file = std::move(file);
    entry.state = State::Read;
    --reading_;
    read_.notify_all();
}

std::optional<fs::path> StoryReadAhead::LocatedFile(const std::string& relative) const {
    auto located =
        ResolveStoryPath(folder_, relative, nullptr, resolvedFolder_ ? &*resolvedFolder_ : nullptr);
    std::error_code error;
    if (!located || !fs::is_regular_file(fs::status(*located, error)) || error) return std::nullopt;
    return located;
}

void StoryReadAhead::ReadImageHead(std::unique_lock<std::mutex>& lock,
                                   const std::string& relative) {
    images_.find(relative)->second.head = State::Reading;
    ++reading_;
    lock.unlock();
    std::optional<ImageHead> found;
    try {
        if (auto located = LocatedFile(relative)) {
            found.emplace();
            found->located = std::move(*located);
            std::error_code error;
            const uint64_t size = fs::file_size(found->located, error);
            if (!error) found->fileSize = size;
            found->head = loader::ReadBytes(found->located, 4096);
        }
    } catch (...) {
        found.reset();  // found out again on the spot
    }
    lock.lock();
    Image& image = images_.find(relative)->second;
    image.found = std::move(found);
    if (image.found && DataChecked(*image.found))
        Enqueue(Kind::ImageData, relative);
    else
        image.data = State::Taken;  // nothing to check: the load checks what it must itself
    image.head = State::Read;
    --reading_;
    read_.notify_all();
}

void StoryReadAhead::ReadSoundHead(std::unique_lock<std::mutex>& lock,
                                   const std::string& relative) {
    sounds_.find(relative)->second.state = State::Reading;
    ++reading_;
    lock.unlock();
    std::optional<SoundHead> found;
    try {
        if (auto located = LocatedFile(relative)) {
            found.emplace();
            found->located = std::move(*located);
            std::error_code error;
            found->fileSize = fs::file_size(found->located, error);
            if (found->fileSize <= kMaxAudioFileBytes) {
                // Read and looked at as the load does, and let go: only what it found is kept.
                const auto bytes = loader::ReadBytes(found->located, kMaxAudioFileBytes);
                found->read = bytes.has_value();
                if (bytes) found->format = ReadAudioFormat(*bytes, &found->why);
            }
        }
    } catch (...) {
        found.reset();  // found out again on the spot
    }
    lock.lock();
    Sound& sound = sounds_.find(relative)->second;
    sound.found = std::move(found);
    sound.state = State::Read;
    --reading_;
    read_.notify_all();
}

void StoryReadAhead::CheckImageData(std::unique_lock<std::mutex>& lock,
                                    const std::string& relative) {
    Image& image = images_.find(relative)->second;
    image.data = State::Reading;
    ++reading_;
    const fs::path located = image.found->located;
    lock.unlock();
    std::optional<std::string> problem;
    try {
        problem = loader::ImageDataProblem(located, relative, checkPixels_);
    } catch (...) {
        problem.reset();  // checked again by the load
    }
    lock.lock();
    image.problem = std::move(problem);
    image.data = State::Read;
    --reading_;
    read_.notify_all();
}

}  // namespace Platform
