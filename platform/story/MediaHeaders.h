#pragma once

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

// Length in seconds of a WAV (RIFF/WAVE) or Ogg Vorbis sound.
std::optional<float> ReadAudioLength(std::string_view bytes, std::string* why);

}  // namespace Platform
