#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Platform {

// Reads the headers of media files named by a story, without decoding them. Bad or
// truncated data gives nothing and the reason in *why (when given); nothing is read past
// the buffer.

// Width and height of a PNG image, from its IHDR chunk.
std::optional<std::pair<int, int>> ReadPngSize(std::string_view bytes, std::string* why);

// Reads a whole PNG file the way a decoder would, without keeping its pixels: every chunk
// inside the file with a correct checksum, IHDR first and IEND last, a palette where the
// colour type needs one, and compressed image data that inflates to every row of every
// pass, each with a known filter. False with the reason in *why otherwise. With `inflatePixels`
// false only the chunks are read (their order, lengths and checksums): the cheap part, for
// runs that never decode the pixels.
bool VerifyPngData(std::string_view bytes, std::string* why, bool inflatePixels = true);
// zlib's Adler-32 check value of `size` bytes following `adler` (1 to start).
uint32_t Adler32(uint32_t adler, const unsigned char* data, size_t size);

// What the header of a WAV (RIFF/WAVE) or Ogg Vorbis sound says of it.
struct AudioFormat {
    float length = 0;  // seconds
    uint64_t sampleRate = 0;
    uint64_t channels = 0;
};
std::optional<AudioFormat> ReadAudioFormat(std::string_view bytes, std::string* why);

// Length in seconds of a WAV (RIFF/WAVE) or Ogg Vorbis sound.
std::optional<float> ReadAudioLength(std::string_view bytes, std::string* why);

}  // namespace Platform
