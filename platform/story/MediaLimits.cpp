/*
 * Decides whether a story's images and sound clips may be decoded, from their headers and sizes.
 * ImageSizeProblem and ClipFormatProblem hold the numeric limits, and the other functions get
 * their numbers from MediaHeaders and pass them on. The string results are empty when the media is
 * acceptable. Images held in memory are also verified in full, while DecodableImageSize reads only
 * the start of a file.
 */
#include "platform/story/MediaLimits.h"

#include <fstream>

#include "platform/story/MediaHeaders.h"
#include "platform/story/StoryLoader.h"

namespace Platform {

std::string ImageSizeProblem(uint64_t width, uint64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width > static_cast<uint64_t>(kMaxImageSide) ||
        height > static_cast<uint64_t>(kMaxImageSide))
        return "an image of " + size + " is too large: at most " + std::to_string(kMaxImageSide) +
               " pixels on each side";
    // Both sides are at most 8192 here, so the product cannot overflow. 8192 x 2048 is exactly the
    // limit and passes; 8192 x 2049 does not.
    if (width * height > kMaxImagePixels)
        return "an image of " + size + " is too large: at most " + std::to_string(kMaxImagePixels) +
               " pixels in all (4096 x 4096)";
    return {};
}

std::string ClipFormatProblem(uint64_t sampleRate, uint64_t channels, double seconds) {
    if (sampleRate < kMinClipRate || sampleRate > kMaxClipRate)
        return "a sample rate of " + std::to_string(sampleRate) + " Hz: expected " +
               std::to_string(kMinClipRate) + " to " + std::to_string(kMaxClipRate) + " Hz";
    if (channels < 1 || channels > kMaxClipChannels)
        return std::to_string(channels) + " channels: expected 1 to " +
               std::to_string(kMaxClipChannels);
    // Each second counts as 48000 * 4 = 192000 bytes whatever the clip's own rate, so 268435456
    // bytes allow 1398 whole seconds. The negated <= also catches a NaN length, which a plain >
    // would let through.
    if (!(seconds * 48000.0 * 4.0 <= static_cast<double>(kMaxDecodedClipBytes)))
        return "a length of " + std::to_string(static_cast<long long>(seconds)) +
               " seconds: expected at most " + std::to_string(kMaxDecodedClipBytes / (48000 * 4)) +
               " seconds";
    return {};
}

std::string ImageBytesProblem(std::string_view bytes) {
    std::string why;
    const auto size = ReadPngSize(bytes, &why);
    if (!size) return why;
    why = ImageSizeProblem(static_cast<uint64_t>(size->first), static_cast<uint64_t>(size->second));
    if (!why.empty()) return why;
    if (bytes.size() > kMaxImageFileBytes) return "the file is larger than 64 MiB";
    // Comes last because it inflates the pixels; the checks above bound that work first.
    if (!VerifyPngData(bytes, &why)) return why;
    return {};
}

std::string ClipBytesProblem(std::string_view bytes) {
    std::string why;
    if (bytes.size() > kMaxAudioFileBytes) return "the file is larger than 64 MiB";
    const auto format = ReadAudioFormat(bytes, &why);
    if (!format) return why;
    return ClipFormatProblem(format->sampleRate, format->channels, format->length);
}

bool DecodableClip(const std::filesystem::path& path, std::string* why) {
    std::error_code error;
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    const uint64_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxAudioFileBytes) {
        if (why) *why = error ? "cannot be read" : "the file is larger than 64 MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        if (why) *why = "cannot be read";
        return false;
    }
    // Drops the zero padding left if the file shrank after its size was taken.
    bytes.resize(static_cast<size_t>(in.gcount()));
    const auto format = ReadAudioFormat(bytes, why);
    if (!format) return false;
    const std::string problem =
        ClipFormatProblem(format->sampleRate, format->channels, format->length);
    if (!problem.empty() && why) *why = problem;
    return problem.empty();
}

std::optional<std::pair<int, int>> DecodableImageSize(const std::filesystem::path& path,
                                                      std::string* why) {
    std::ifstream in(path, std::ios::binary);
    std::string header(64, '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    // A file shorter than 64 bytes also sets the fail bit, so a short read counts as failure only
    // when nothing arrived.
    if (in.bad() || (!in && in.gcount() == 0)) {
        if (why) *why = "cannot be read";
        return std::nullopt;
    }
    header.resize(static_cast<size_t>(in.gcount()));
    auto size = ReadPngSize(header, why);
    if (!size) return std::nullopt;
    const std::string problem =
        ImageSizeProblem(static_cast<uint64_t>(size->first), static_cast<uint64_t>(size->second));
    if (!problem.empty()) {
        if (why) *why = problem;
        return std::nullopt;
    }
    return size;
}

}  // namespace Platform
