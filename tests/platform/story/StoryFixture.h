// Story folders for loader tests: written to a fresh temp folder from inline strings, with
// small generated PNG, WAV and font files.
#pragma once

#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace story_test {

// A whole PNG file: 8-bit RGBA (or `colorType` at 8 bits), every pixel `fill`, with
// checksums, so that it reads as a decoder reads it.
inline std::string PngBytes(uint32_t width, uint32_t height, uint8_t fill = 0x80,
                            uint8_t colorType = 6) {
    std::string b("\x89PNG\r\n\x1A\n", 8);
    auto be32 = [](std::string& out, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
    };
    auto chunk = [&](const char* type, const std::string& body) {
        be32(b, static_cast<uint32_t>(body.size()));
        const std::string typed = type + body;
        b += typed;
        be32(b, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                            static_cast<uInt>(typed.size()))));
    };
    std::string header;
    be32(header, width);
    be32(header, height);
    header += std::string("\x08", 1) + static_cast<char>(colorType) + std::string(3, '\0');
    chunk("IHDR", header);
    if (colorType == 3) chunk("PLTE", std::string(3 * 256, static_cast<char>(fill)));
    const size_t channels = colorType == 6 ? 4 : colorType == 2 ? 3 : colorType == 4 ? 2 : 1;
    std::string raw;
    for (uint32_t y = 0; y < height; ++y)
        raw += '\0' + std::string(width * channels, static_cast<char>(fill));
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    chunk("IDAT", packed);
    chunk("IEND", "");
    return b;
}

// A mono 8-bit PCM WAV of `samples` samples at 8000 Hz.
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
    le(8000, 4);  // sample rate
    le(8000, 4);  // byte rate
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
