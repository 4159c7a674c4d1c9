// Story folders for loader tests: written to a fresh temp folder from inline strings, with
// small generated PNG, WAV and font files.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace story_test {

// A PNG's signature and IHDR chunk: enough for its size to be read.
inline std::string PngBytes(uint32_t width, uint32_t height) {
    std::string b("\x89PNG\r\n\x1A\n", 8);
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xFF);
    };
    be32(13);
    b += "IHDR";
    be32(width);
    be32(height);
    b += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    be32(0);                                      // checksum (not checked)
    return b;
}

// A mono 8-bit PCM WAV of `samples` samples at 1000 Hz.
inline std::string WavBytes(uint32_t samples) {
    std::string b;
    auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b += "RIFF";
    le(36 + samples, 4);
    b += "WAVEfmt ";
    le(16, 4);
    le(1, 2);     // PCM
    le(1, 2);     // mono
    le(1000, 4);  // sample rate
    le(1000, 4);  // byte rate
    le(1, 2);     // block size
    le(8, 2);     // bits
    b += "data";
    le(samples, 4);
    b += std::string(samples, '\x80');
    return b;
}

inline std::string FontBytes() {
    return std::string("\0\1\0\0 font", 9);
}

// A story folder that removes itself.
class TempStory {
  public:
    TempStory() {
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("comicstage-story-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~TempStory() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TempStory(const TempStory&) = delete;
    TempStory& operator=(const TempStory&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    void Write(const std::string& relative, const std::string& bytes) const {
        const auto path = dir_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void WriteAll(const std::map<std::string, std::string>& files) const {
        for (const auto& [name, bytes] : files) Write(name, bytes);
    }

  private:
    std::filesystem::path dir_;
};

}  // namespace story_test
