// Inside the story loader: story files read ahead on worker threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/story/MediaHeaders.h"
#include "platform/story/StoryJson.h"

namespace Platform {

// An image file found where a load finds one: a regular file inside the folder.
struct ReadAheadImage {
    std::filesystem::path located;
    std::optional<uint64_t> fileSize;  // none: its size could not be read
    std::optional<std::string> head;   // its first 4096 bytes; none: they could not be read
};

// A sound file found where a load finds one, read as the load reads it.
struct ReadAheadSound {
    std::filesystem::path located;
    uint64_t fileSize = 0;  // as std::filesystem::file_size gives it
    bool read = false;      // its bytes were read (only when within the size limit)
    std::optional<AudioFormat> format;
    std::string why;  // when there is no format
};

// Reads story files before the load asks for them, on the loader's workers: each JSON file asked
// for, and each further ".json" file its strings name, is read and parsed by ReadStoryJson;
// each ".png" file they name has its header read and, when pixels are checked, its data
// checked as the loader would; each ".wav" and ".ogg" file has its format read. Reading ahead
// changes nothing a load reports: a file is taken exactly as a read on the spot gives it, and what
// was not read ahead (or could not be) is read on the spot by the load itself. Without threads (the
// browser build) nothing is read ahead. Always held by a shared_ptr: the jobs it gives the workers
// hold it too.
class StoryReadAhead : public std::enable_shared_from_this<StoryReadAhead> {
  public:
    // `checkPixels`: the load inflates its images' pixels (ImageCheck::Pixels); else the data
    // checks ahead read only chunks and checksums (ImageCheck::Chunks).
    StoryReadAhead(std::filesystem::path storyFolder, bool checkPixels);
    bool ChecksPixels() const { return checkPixels_; }
    StoryReadAhead(const StoryReadAhead&) = delete;
    StoryReadAhead& operator=(const StoryReadAhead&) = delete;

    // The load has read what it reads: files not begun are not read, and those under way are
    // waited for. The data checks of images it took are done: those still queued here, by
    // the caller, rather than waiting idle for the workers.
    void Close();
    // Checks the data of the first image queued (the largest), here: for a thread of the load
    // that would otherwise wait idle. False when none is queued.
    bool CheckQueuedImage();

    // Starts reading the JSON file `relative` (a path inside the story folder) unless it was
    // asked for before.
    void Ask(const std::string& relative);
    // The read of `relative`: waited for, or done here when no worker has begun it; nothing
    // when it was never asked for or was taken already.
    std::optional<JsonFile> Take(const std::string& relative);

    using ImageHead = ReadAheadImage;
    // The image `relative` as read ahead: nothing when it was not, or is not such a file
    // (the load then finds out why itself). Waited for like Take.
    std::optional<ImageHead> TakeImage(const std::string& relative);
    // The loader's check of the image's data (its pixels inflated as ChecksPixels says), once
    // the image was taken: waited for, or done here; nothing when it was not read ahead.
    std::optional<std::string> ImageDataProblem(const std::string& relative);
    // The same check's result when it has ended already (without waiting for it).
    std::optional<std::string> ImageDataProblemIfChecked(const std::string& relative);

    using SoundHead = ReadAheadSound;
    // The sound `relative` as read ahead: nothing when it was not, or is not such a file.
    // Waited for like Take.
    std::optional<SoundHead> TakeSound(const std::string& relative);

  private:
    enum class State { Queued, Reading, Read, Taken };
    enum class Kind { Json, ImageHead, SoundHead, ImageData };
    // One file of one kind: its result none when the read failed, or found nothing the load
    // can use, so that the load reads it on the spot.
    template <class T>
    struct Slot {
        State state = State::Queued;
        std::optional<T> result;
        uint64_t weight = 0;  // image data: the pixels it inflates
    };
    template <class T>
    using Slots = std::map<std::string, Slot<T>, std::less<>>;
    struct Asked {
        Kind kind;
        std::string relative;
        uint64_t weight = 0;  // image data: the pixels it inflates
    };
    using Asks = std::vector<Asked>;

    // A worker's job: the first file queued (JSON files first), read with the lock let go.
    void RunNext();
    // Does the job of `kind` for `relative` with the lock let go (held on entry and exit).
    void Run(std::unique_lock<std::mutex>& lock, Kind kind, const std::string& relative);
    template <class T, class Work>
    void RunSlot(std::unique_lock<std::mutex>& lock, Slots<T>& slots, const std::string& relative,
                 const Work& work);
    // The result of `relative` in `slots`: waited for, or worked out here when no worker has
    // begun it; nothing when it was never asked for, was taken already, or was dropped by
    // Close.
    template <class T>
    std::optional<T> TakeSlot(Slots<T>& slots, Kind kind, const std::string& relative);
    // What each kind's job works out, and the files it names that are worth reading next.
    std::optional<JsonFile> ReadJson(const std::string& relative, Asks& asks) const;
    std::optional<ImageHead> ReadImageHead(const std::string& relative, Asks& asks) const;
    std::optional<SoundHead> ReadSoundHead(const std::string& relative) const;
    std::optional<std::string> CheckImageData(const std::string& relative) const;
    // Queues the job of `kind` for `relative` (lock held); whether it was queued. Its worker is
    // started by StartJobs once the lock is let go: starting a thread takes long enough to
    // hold up the load, which takes what it needs under the same lock.
    bool Queue(Kind kind, const std::string& relative, uint64_t weight = 0);
    void StartJobs(size_t count);
    // Checks the first image data queued with the lock let go (held on entry and exit); false
    // when none is queued.
    bool RunQueuedImage(std::unique_lock<std::mutex>& lock);
    // Takes a queued job of `kind` for `relative` out of its queue: false when none is queued.
    bool Unqueue(Kind kind, const std::string& relative);
    // The file `relative` names where a load finds one: a regular file inside the folder.
    std::optional<std::filesystem::path> LocatedFile(const std::string& relative) const;

    std::filesystem::path folder_;
    std::optional<std::filesystem::path> resolvedFolder_;
    bool checkPixels_;
    std::mutex mutex_;
    std::condition_variable read_;
    Slots<JsonFile> json_;
    Slots<ImageHead> images_;
    Slots<SoundHead> sounds_;
    Slots<std::string> imageData_;  // the data checks' results
    // JSON files first (the load waits on them soonest), then image and sound headers, then
    // image data, the largest images first: the last check to end is what the load waits for,
    // and one large image checked last would hold it up alone.
    std::deque<std::string> queues_[4];
    size_t asked_ = 0;
    size_t reading_ = 0;  // files being read or checked
    bool closing_ = false;
};

}  // namespace Platform
