#pragma once

#include <cstdint>
#include <string>

namespace App {

// zlib levels for PNG files: the fast one by default (pictures of a run are written often and
// looked at once), 9 for the smallest files.
inline constexpr int kPngFastLevel = 1;
inline constexpr int kPngMaxLevel = 9;

// Encodes 32-bit pixels (bytes B, G, R, A in memory: SDL's ARGB8888 on a little-endian
// machine) as an RGBA PNG into *out. Level 0..9 is zlib's; at the fast levels (0..2) rows are
// written unfiltered, above them libpng chooses a filter per row. False with *error set when
// libpng fails.
bool EncodePng(const uint8_t* pixels, int width, int height, int pitch, int level, std::string* out,
               std::string* error);

}  // namespace App
