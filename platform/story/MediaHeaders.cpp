#include "platform/story/MediaHeaders.h"

#include <cstdint>

namespace Platform {

namespace {

// Whether `count` bytes starting at `offset` lie inside the buffer (without overflowing).
bool Has(std::string_view bytes, uint64_t offset, uint64_t count) {
    return offset <= bytes.size() && count <= bytes.size() - offset;
}

uint64_t Byte(std::string_view bytes, size_t offset) {
    return static_cast<unsigned char>(bytes[offset]);
}

// Little- and big-endian unsigned integers of `width` bytes; the caller checks the range.
uint64_t Little(std::string_view bytes, size_t offset, int width) {
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | Byte(bytes, offset + i);
    return value;
}

uint64_t Big(std::string_view bytes, size_t offset, int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) value = (value << 8) | Byte(bytes, offset + i);
    return value;
}

template <class T>
std::optional<T> Refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}

bool ValidPngDepth(uint64_t colorType, uint64_t bitDepth) {
    switch (colorType) {
        case 0:  // greyscale
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ||
                   bitDepth == 16;
        case 3:  // palette
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
        case 2:  // RGB
        case 4:  // greyscale + alpha
        case 6:  // RGBA
            return bitDepth == 8 || bitDepth == 16;
        default:
            return false;
    }
}

std::optional<float> ReadWavLength(std::string_view bytes, std::string* why) {
    if (!Has(bytes, 0, 12) || bytes.substr(8, 4) != "WAVE") {
        return Refuse<float>(why, "not a WAV file: expected 'WAVE' after 'RIFF'");
    }
    bool haveFormat = false, haveData = false;
    uint64_t format = 0, channels = 0, sampleRate = 0, byteRate = 0, blockAlign = 0;
    uint64_t dataSize = 0;
    uint64_t offset = 12;
    while (Has(bytes, offset, 8) && !(haveFormat && haveData)) {
        const std::string_view id = bytes.substr(offset, 4);
        const uint64_t size = Little(bytes, offset + 4, 4);
        offset += 8;
        if (!Has(bytes, offset, size)) {
            if (id == "data") {
                return Refuse<float>(
                    why, "truncated WAV file: the data chunk holds " + std::to_string(size) +
                             " bytes, " + std::to_string(bytes.size() - offset) + " are present");
            }
            return Refuse<float>(why, "truncated WAV file: a chunk runs past the end");
        }
        if (id == "fmt ") {
            if (size < 16) return Refuse<float>(why, "invalid WAV file: the fmt chunk is short");
            format = Little(bytes, offset, 2);
            channels = Little(bytes, offset + 2, 2);
            sampleRate = Little(bytes, offset + 4, 4);
            byteRate = Little(bytes, offset + 8, 4);
            blockAlign = Little(bytes, offset + 12, 2);
            haveFormat = true;
        } else if (id == "data") {
            dataSize = size;
            haveData = true;
        }
        offset += size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFormat) return Refuse<float>(why, "invalid WAV file: expected a fmt chunk");
    if (!haveData) return Refuse<float>(why, "invalid WAV file: expected a data chunk");
    if (channels == 0 || sampleRate == 0) {
        return Refuse<float>(why, "invalid WAV file: no channels or a sample rate of 0");
    }
    constexpr uint64_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
    if (format == kPcm || format == kFloat || format == kExtensible) {
        if (blockAlign == 0) return Refuse<float>(why, "invalid WAV file: a block size of 0");
        const uint64_t frames = dataSize / blockAlign;
        return static_cast<float>(static_cast<double>(frames) / static_cast<double>(sampleRate));
    }
    // Compressed formats: the average byte rate gives the length.
    if (byteRate == 0) return Refuse<float>(why, "invalid WAV file: a byte rate of 0");
    return static_cast<float>(static_cast<double>(dataSize) / static_cast<double>(byteRate));
}

// Ogg Vorbis: the first page holds the identification header (with the sample rate); the
// granule position of the stream's last page is its length in samples (0 on header pages).
std::optional<float> ReadOggLength(std::string_view bytes, std::string* why) {
    constexpr uint64_t kNoGranule = ~uint64_t{0};  // no packet ends on the page
    bool first = true;
    uint64_t serial = 0, sampleRate = 0;
    bool haveGranule = false;
    uint64_t granule = 0;
    uint64_t offset = 0;
    while (offset < bytes.size()) {
        auto refuseAt = [&](const char* reason) {
            return Refuse<float>(why, reason + (" at byte " + std::to_string(offset)));
        };
        if (Has(bytes, offset, 4) && bytes.substr(offset, 4) != "OggS") {
            return refuseAt("invalid Ogg file: expected a page");
        }
        if (!Has(bytes, offset, 27)) {
            return refuseAt("truncated Ogg file: incomplete page header");
        }
        if (Byte(bytes, offset + 4) != 0) {
            return refuseAt("unsupported Ogg version");
        }
        const uint64_t pageGranule = Little(bytes, offset + 6, 8);
        const uint64_t pageSerial = Little(bytes, offset + 14, 4);
        const uint64_t segments = Byte(bytes, offset + 26);
        const uint64_t table = offset + 27;
        if (!Has(bytes, table, segments)) {
            return refuseAt("truncated Ogg file: incomplete segment table");
        }
        uint64_t bodySize = 0;
        for (uint64_t i = 0; i < segments; ++i) bodySize += Byte(bytes, table + i);
        const uint64_t body = table + segments;
        if (!Has(bytes, body, bodySize)) {
            return refuseAt("truncated Ogg file: incomplete page");
        }
        if (first) {
            if (bytes.substr(body, 8) == "OpusHead") {
                return Refuse<float>(why, "unsupported Ogg file: Opus, expected Vorbis");
            }
            if (bodySize < 30 || bytes.substr(body, 7) != "\x01vorbis") {
                return Refuse<float>(why, "invalid Ogg file: expected a Vorbis header first");
            }
            if (Little(bytes, body + 7, 4) != 0) {
                return Refuse<float>(why, "unsupported Vorbis version");
            }
            sampleRate = Little(bytes, body + 12, 4);
            if (Byte(bytes, body + 11) == 0 || sampleRate == 0) {
                return Refuse<float>(why, "invalid Vorbis header: no channels or a rate of 0");
            }
            serial = pageSerial;
            first = false;
        } else if (pageSerial == serial && pageGranule != kNoGranule) {
            granule = pageGranule;
            haveGranule = true;
        }
        offset = body + bodySize;
    }
    if (!haveGranule) {
        return Refuse<float>(why, "invalid Ogg file: expected more pages after the header");
    }
    if (granule > static_cast<uint64_t>(INT64_MAX)) {
        return Refuse<float>(why, "invalid Ogg file: a negative granule position");
    }
    return static_cast<float>(static_cast<double>(granule) / static_cast<double>(sampleRate));
}

}  // namespace

std::optional<std::pair<int, int>> ReadPngSize(std::string_view bytes, std::string* why) {
    using Size = std::pair<int, int>;
    if (bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1A\n", 8)) {
        return Refuse<Size>(why, "not a PNG file: expected the PNG signature");
    }
    // The IHDR chunk comes first: length 13, "IHDR", width, height, bit depth, colour type,
    // compression, filter, interlace, then the checksum.
    if (!Has(bytes, 0, 8 + 8 + 13 + 4)) {
        return Refuse<Size>(why, "truncated PNG file: the IHDR header is incomplete");
    }
    if (Big(bytes, 8, 4) != 13 || bytes.substr(12, 4) != "IHDR") {
        return Refuse<Size>(why, "invalid PNG file: expected the IHDR chunk first");
    }
    const uint64_t width = Big(bytes, 16, 4), height = Big(bytes, 20, 4);
    constexpr uint64_t kLargest = 0x7FFFFFFF;
    if (width == 0 || height == 0 || width > kLargest || height > kLargest) {
        return Refuse<Size>(why, "invalid PNG file: a size of " + std::to_string(width) + "x" +
                                     std::to_string(height));
    }
    if (!ValidPngDepth(Byte(bytes, 25), Byte(bytes, 24))) {
        return Refuse<Size>(why, "invalid PNG file: colour type " +
                                     std::to_string(Byte(bytes, 25)) + " with bit depth " +
                                     std::to_string(Byte(bytes, 24)));
    }
    if (Byte(bytes, 26) != 0 || Byte(bytes, 27) != 0 || Byte(bytes, 28) > 1) {
        return Refuse<Size>(why, "invalid PNG file: unknown compression, filter or interlace");
    }
    return Size{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<float> ReadAudioLength(std::string_view bytes, std::string* why) {
    if (bytes.substr(0, 4) == "RIFF") return ReadWavLength(bytes, why);
    if (bytes.substr(0, 4) == "OggS") return ReadOggLength(bytes, why);
    return Refuse<float>(why, "not a WAV or OGG file: expected 'RIFF' or 'OggS' at the start");
}

}  // namespace Platform
