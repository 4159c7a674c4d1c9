#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace Platform {

// What a story's images may ask of a phone once decoded. `check` holds every PNG to these
// from its header; the renderer holds each file to them again before it decodes it.
inline constexpr int kMaxImageSide = 8192;                         // pixels on each side
inline constexpr uint64_t kMaxImagePixels = 16u * 1024 * 1024;     // 64 MiB decoded, as RGBA
inline constexpr uint64_t kMaxImageFileBytes = 64u * 1024 * 1024;  // the PNG file itself
// Decoded sprites the renderer holds at once; past it, images not drawn lately are let go.
inline constexpr uint64_t kMaxDecodedImageBytes = 512u * 1024 * 1024;

// Why an image of this size may not be decoded ("... 23200 x 23200 pixels ..."), or empty.
std::string ImageSizeProblem(uint64_t width, uint64_t height);

// Reads the header of the PNG file at path and holds it to the limits: its width and height,
// or nothing with the reason in *why.
std::optional<std::pair<int, int>> DecodableImageSize(const std::filesystem::path& path,
                                                      std::string* why);

}  // namespace Platform
