#include "platform/story/MediaLimits.h"

#include <fstream>

#include "platform/story/MediaHeaders.h"

namespace Platform {

std::string ImageSizeProblem(uint64_t width, uint64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width > static_cast<uint64_t>(kMaxImageSide) ||
        height > static_cast<uint64_t>(kMaxImageSide))
        return "an image of " + size + " is too large: at most " + std::to_string(kMaxImageSide) +
               " pixels on each side";
    if (width * height > kMaxImagePixels)
        return "an image of " + size + " is too large: at most " + std::to_string(kMaxImagePixels) +
               " pixels in all (4096 x 4096)";
    return {};
}

std::optional<std::pair<int, int>> DecodableImageSize(const std::filesystem::path& path,
                                                      std::string* why) {
    std::ifstream in(path, std::ios::binary);
    std::string header(64, '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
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
