#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Platform {

// What a story's images may ask of a phone once decoded. `check` holds every PNG to these
// from its header; the renderer holds each file to them again before it decodes it.
inline constexpr int kMaxImageSide = 8192;                         // pixels on each side
inline constexpr uint64_t kMaxImagePixels = 16u * 1024 * 1024;     // 64 MiB decoded, as RGBA
inline constexpr uint64_t kMaxImageFileBytes = 64u * 1024 * 1024;  // the PNG file itself
// Decoded sprites the renderer holds at once; past it, images not drawn lately are let go.
inline constexpr uint64_t kMaxDecodedImageBytes = 512u * 1024 * 1024;

// What a sound clip may ask of the mixer, which resamples every clip to its own rate and
// decodes it whole: rates and channel counts it plays sensibly, and a bound on the decoded
// size (the clip's length at 48000 Hz, 16-bit stereo: about 23 minutes).
inline constexpr uint64_t kMinClipRate = 8000;
inline constexpr uint64_t kMaxClipRate = 192000;
inline constexpr uint64_t kMaxClipChannels = 8;
inline constexpr uint64_t kMaxDecodedClipBytes = 256u * 1024 * 1024;

// Why a clip of this rate, channel count and length may not be decoded, or empty.
std::string ClipFormatProblem(uint64_t sampleRate, uint64_t channels, double seconds);

// Reads the WAV or Ogg file at path (at most the story's audio file limit) and holds it to
// the clip limits: true, or false with the reason in *why.
bool DecodableClip(const std::filesystem::path& path, std::string* why);

// Why an image of this size may not be decoded ("... 23200 x 23200 pixels ..."), or empty.
std::string ImageSizeProblem(uint64_t width, uint64_t height);

// The bytes of a PNG or a sound file held as `check` holds the story's files: empty when they
// may be decoded, else why not.
std::string ImageBytesProblem(std::string_view bytes);
std::string ClipBytesProblem(std::string_view bytes);

// Reads the header of the PNG file at path and holds it to the limits: its width and height,
// or nothing with the reason in *why.
std::optional<std::pair<int, int>> DecodableImageSize(const std::filesystem::path& path,
                                                      std::string* why);

}  // namespace Platform
